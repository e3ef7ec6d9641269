// The mix itself, rendered without a device: pitch and the file's rate through one resampling,
// gain and fades, loop seams and the end of a voice, checked sample by sample against the ideal
// waveform.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "platform/audio_mixer.h"

namespace zb {
namespace {

constexpr int source_rate = 44100;
constexpr double tone_hz = 441;  // 100 samples a cycle at 44.1 kHz, so whole cycles loop cleanly
constexpr double amplitude = 0.5;

double ideal(double source_frame) {
  return amplitude * std::sin(2 * std::numbers::pi * tone_hz * source_frame / source_rate);
}

// A mono sine of `cycles` whole cycles at the source rate.
audio_pcm sine_pcm(int cycles) {
  std::vector<std::int16_t> samples(static_cast<std::size_t>(cycles) * 100);
  for (std::size_t i = 0; i < samples.size(); ++i)
    samples[i] = static_cast<std::int16_t>(std::lround(ideal(static_cast<double>(i)) * 32767));
  return audio_pcm(source_rate, 1, std::move(samples));
}

struct audio_mix : ::testing::Test {
  sound_asset tone;
  audio_mixer mixer;
  std::vector<float> out;

  void render(int frames) {
    out.assign(static_cast<std::size_t>(frames) * 2, 99.0f);
    mixer.render(out.data(), frames);
  }
  float left(int i) const { return out[2 * static_cast<std::size_t>(i)]; }
  float right(int i) const { return out[2 * static_cast<std::size_t>(i) + 1]; }
};

TEST_F(audio_mix, pitch_resamples_cleanly) {
  for (double pitch : {1.0, 1.5, 2.0, 3.0}) {
    SCOPED_TRACE(pitch);
    mixer.reset();
    audio_pcm pcm = sine_pcm(200);
    const voice_id v = mixer.play(&tone, &pcm, 0, 0, false);
    mixer.set_pitch(v, pitch);
    render(4000);
    double worst = 0;
    for (int i = 0; i < 4000; ++i) {
      const double expected = ideal(i * pitch * source_rate / audio_mix_rate);
      worst = std::max(worst, std::abs(left(i) - expected));
      ASSERT_EQ(left(i), right(i)) << "mono plays on both sides";
    }
    // Linear interpolation of a 441 Hz tone stays within a few 16-bit steps of the ideal.
    EXPECT_LT(worst, 1e-3);
  }
}

TEST_F(audio_mix, sound_pitch_multiplies_voice_pitch) {
  audio_pcm pcm = sine_pcm(200);
  mixer.set_pitch(&tone, 1.5);
  const voice_id v = mixer.play(&tone, &pcm, 0, 0, false);
  mixer.set_pitch(v, 2);
  render(1000);
  EXPECT_NEAR(mixer.position_seconds(v), 1000.0 / audio_mix_rate * 3, 1e-9);
  for (int i = 0; i < 1000; ++i) ASSERT_NEAR(left(i), ideal(i * 3.0 * source_rate / audio_mix_rate), 1e-3);
}

TEST_F(audio_mix, gain_scales_and_fades_linearly) {
  audio_pcm pcm = sine_pcm(400);
  const voice_id v = mixer.play(&tone, &pcm, 0, 0, true);
  mixer.set_gain(v, 2, 0);
  mixer.set_gain(&tone, 0.25, 0);  // the sound's gain multiplies the voice's
  render(2000);
  for (int i = 0; i < 2000; ++i)
    ASSERT_NEAR(left(i), 0.5 * ideal(i * double(source_rate) / audio_mix_rate), 1e-3);

  // From 0.5 to 0 over 100 ms: a quarter at 50 ms, silent after 100 ms, and the voice plays on.
  const double start = mixer.position_seconds(v) * source_rate;
  mixer.set_gain(&tone, 1, 0);
  mixer.set_gain(v, 0.5, 0);
  mixer.set_gain(v, 0, 100);
  render(audio_mix_rate / 5);
  for (int i : {0, 1200, 2400, 3600}) {
    const double g = 0.5 - 0.5 * i / (audio_mix_rate * 0.1);
    EXPECT_NEAR(left(i), g * ideal(start + i * double(source_rate) / audio_mix_rate), 1e-3) << i;
  }
  for (int i = audio_mix_rate / 10; i < audio_mix_rate / 5; ++i) ASSERT_NEAR(left(i), 0.0f, 1e-6);
  EXPECT_TRUE(mixer.playing(v));
  EXPECT_DOUBLE_EQ(mixer.gain(v), 0);
}

// A sound's own fade moves with the mix's frames whether or not it plays, stops at its target,
// and one started later (or on another sound meanwhile) starts from where the gain stands.
TEST_F(audio_mix, a_sounds_fade_runs_to_its_target_and_the_next_starts_there) {
  sound_asset other;
  const double ms = audio_mix_rate / 1000.0;
  mixer.set_gain(&tone, 0, 100);
  mixer.advance(50 * ms);
  EXPECT_NEAR(mixer.gain(&tone), 0.5, 1e-9);
  mixer.set_gain(&other, 0.5, 50);  // joins while the first still fades
  mixer.advance(50 * ms);
  EXPECT_NEAR(mixer.gain(&tone), 0, 1e-9);
  EXPECT_NEAR(mixer.gain(&other), 0.5, 1e-9);
  mixer.advance(1000 * ms);
  EXPECT_EQ(mixer.gain(&tone), 0) << "no further than the target";
  EXPECT_EQ(mixer.gain(&other), 0.5);
  mixer.set_gain(&tone, 1, 100);
  mixer.advance(25 * ms);
  EXPECT_NEAR(mixer.gain(&tone), 0.25, 1e-9);
  mixer.reset();
  EXPECT_EQ(mixer.gain(&tone), 1) << "a reset forgets the fade";
  mixer.advance(100 * ms);
  EXPECT_EQ(mixer.gain(&tone), 1);
}

TEST_F(audio_mix, loop_is_seamless_and_once_ends_in_silence) {
  audio_pcm pcm = sine_pcm(10);  // 1000 source frames, about 1088 output frames
  const voice_id looped = mixer.play(&tone, &pcm, 0, 0, true);
  render(5000);
  for (int i = 0; i < 5000; ++i)
    ASSERT_NEAR(left(i), ideal(i * double(source_rate) / audio_mix_rate), 1e-3) << i;
  EXPECT_TRUE(mixer.playing(looped));

  mixer.stop(looped);
  const voice_id once = mixer.play(&tone, &pcm, 0, 0, false);
  render(2000);
  const int end = static_cast<int>(std::ceil(1000.0 * audio_mix_rate / source_rate));
  for (int i = end; i < 2000; ++i) ASSERT_EQ(left(i), 0.0f) << i;
  EXPECT_FALSE(mixer.playing(once));
}

TEST_F(audio_mix, stereo_keeps_its_sides_and_the_sum_is_limited) {
  std::vector<std::int16_t> samples;
  for (int i = 0; i < 1000; ++i) {
    samples.push_back(30000);  // left: loud and constant
    samples.push_back(0);      // right: silent
  }
  audio_pcm pcm(audio_mix_rate, 2, std::move(samples));
  mixer.play(&tone, &pcm, 0, 0, false);
  mixer.play(&tone, &pcm, 0, 0, false);
  render(500);
  for (int i = 0; i < 500; ++i) {
    ASSERT_NEAR(left(i), audio_limiter_ceiling, 1e-6) << "two loud voices are limited, not wrapped";
    ASSERT_EQ(right(i), 0.0f);
  }
}

// Every voice at once, each a loud tone at its own pitch: the sum would reach many times full
// scale. The limiter keeps every sample within the ceiling without flattening the waves (a clamp
// would hold most samples at the rail), and the mix comes back to full level once the burst ends.
TEST_F(audio_mix, limiter_keeps_a_burst_of_loud_effects_within_full_scale) {
  audio_pcm pcm = sine_pcm(2000);
  for (int i = 0; i < audio_max_voices; ++i) {
    const voice_id v = mixer.play(&tone, &pcm, 0, 0, true);
    mixer.set_pitch(v, 1 + 0.137 * i);
    mixer.set_gain(v, 1.8, 0);  // each voice alone close to full scale
  }
  int at_rail = 0;
  const int frames = audio_mix_rate / 2;
  render(frames);
  for (float x : out) {
    ASSERT_LE(std::abs(x), audio_limiter_ceiling + 1e-6f);
    at_rail += std::abs(x) > audio_limiter_ceiling - 1e-4f;
  }
  EXPECT_LT(at_rail, static_cast<int>(out.size()) / 20) << "the waves keep their shape";
  EXPECT_LT(mixer.limiter_gain(), 0.5);

  mixer.stop_all();
  render(audio_mix_rate / 2);
  EXPECT_GT(mixer.limiter_gain(), 0.99);
  mixer.play(&tone, &pcm, 0, 0, false);
  render(2000);
  for (int i = 0; i < 2000; ++i)
    ASSERT_NEAR(left(i), ideal(i * double(source_rate) / audio_mix_rate), 0.01) << i;
}

TEST_F(audio_mix, paused_voice_is_silent_and_keeps_its_place) {
  audio_pcm pcm = sine_pcm(100);
  const voice_id v = mixer.play(&tone, &pcm, 0, 0, false);
  render(480);
  const double at = mixer.position_seconds(v);
  mixer.pause_all();
  render(4800);
  for (float x : out) ASSERT_EQ(x, 0.0f);
  EXPECT_DOUBLE_EQ(mixer.position_seconds(v), at);
  mixer.resume_all();
  render(480);
  for (int i = 0; i < 480; ++i)
    ASSERT_NEAR(left(i), ideal((480 + i) * double(source_rate) / audio_mix_rate), 1e-3) << i;
}

TEST_F(audio_mix, voices_behind_freed_slots_keep_playing_and_new_ones_fill_the_gaps) {
  // Slots free up in the middle and at the end; the voices after a gap must still be found,
  // advanced and mixed, and a new voice takes the first free slot.
  sound_asset other;
  audio_pcm pcm = sine_pcm(200);
  const voice_id a = mixer.play(&tone, &pcm, 0, 0, true);
  const voice_id b = mixer.play(&other, &pcm, 0, 0, true);
  const voice_id c = mixer.play(&tone, &pcm, 0, 0, true);
  mixer.stop(c);
  mixer.stop(a);
  EXPECT_TRUE(mixer.playing(b));
  EXPECT_FALSE(mixer.playing(&tone));
  EXPECT_EQ(mixer.voices(), 1);
  render(480);
  EXPECT_NEAR(left(479), ideal(479 * double(source_rate) / audio_mix_rate), 1e-3) << "the voice after the gap";
  EXPECT_NEAR(mixer.position_seconds(b), 480.0 / audio_mix_rate, 1e-9);
  const voice_id d = mixer.play(&tone, &pcm, 0, 0, false);
  mixer.pause_all();
  EXPECT_TRUE(mixer.paused(b) && mixer.paused(d));
  mixer.resume_all();
  mixer.stop(b);
  EXPECT_TRUE(mixer.playing(d));
  mixer.set_gain(d, 0.5, 0);
  render(10);
  EXPECT_NEAR(left(9), 0.5 * ideal(9 * double(source_rate) / audio_mix_rate), 1e-3) << "the voice in the gap";
  mixer.stop_all();
  EXPECT_EQ(mixer.voices(), 0);
  EXPECT_NE(mixer.play(&other, &pcm, 0, 0, false), 0);
  EXPECT_EQ(mixer.voices(), 1);
}

}  // namespace
}  // namespace zb
