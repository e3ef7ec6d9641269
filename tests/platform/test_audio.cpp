// The audio functions as the game calls them: headless on the frame clock for the rules (voice
// limit and priority, loops, pause, stops, fades, pitch, missing files), then the real device
// path through SDL's disk driver, which writes what the mixer played to a file.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/app.h"
#include "platform/audio.h"
#include "platform/audio_mixer.h"
#include "platform/audio_pcm.h"
#include "platform/log.h"
#include "platform/runtime.h"
#include "platform/save_folder.h"
#include "support/scoped_env.h"

namespace zb {
namespace {

std::string fixture(const char* name) { return std::string(ZB_TEST_DATA) + "/audio/" + name; }

// tone440.wav: 0.5 s of a 440 Hz sine at half scale, mono 44.1 kHz.
sound_asset make_sound(std::string name, std::string file, double seconds) {
  sound_asset sound;
  sound.name = std::move(name);
  sound.file = std::move(file);
  sound.seconds = seconds;
  return sound;
}

sound_asset tone_asset(std::string name = "snd_tone") {
  return make_sound(std::move(name), fixture("tone440.wav"), 0.5);
}

struct audio_headless : ::testing::Test {
  void SetUp() override { ASSERT_TRUE(audio_init(true)); }
  void TearDown() override { audio_shutdown(); }
};

TEST_F(audio_headless, full_voice_table_gives_way_by_priority) {
  struct row {
    const char* name;
    int others;  // priority of 31 voices
    int low;     // priority of the voice in slot 20
    int incoming;
    int victim;  // slot that gives way, -1: the new sound is refused
  };
  const row rows[] = {
      {"a higher number replaces the lowest voice", 5, 0, 3, 20},
      {"the oldest of the lowest gives way", 1, 1, 2, 0},
      {"an equal priority is refused", 2, 2, 2, -1},
      {"a lower priority is refused", 2, 2, 1, -1},
  };
  sound_asset sound = tone_asset();
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    audio_stop_all();
    std::vector<voice_id> voices;
    for (int i = 0; i < audio_max_voices; ++i)
      voices.push_back(audio_play_sound(&sound, i == 20 ? r.low : r.others, true));
    for (voice_id v : voices) ASSERT_NE(v, 0);

    const voice_id incoming = audio_play_sound(&sound, r.incoming, false);
    EXPECT_EQ(incoming != 0, r.victim >= 0);
    for (int i = 0; i < audio_max_voices; ++i)
      EXPECT_EQ(audio_is_playing(voices[i]), i != r.victim) << "slot " << i;
    if (incoming) {
      EXPECT_TRUE(audio_is_playing(incoming));
    }
  }
}

TEST_F(audio_headless, once_ends_after_its_length_and_a_loop_goes_round) {
  sound_asset sound = tone_asset();
  sound.seconds = 9;  // the file's own length (0.5 s) rules once it has opened
  const voice_id once = audio_play_sound(&sound, 0, false);
  const voice_id looped = audio_play_sound(&sound, 0, true);
  audio_advance(0.45);
  EXPECT_TRUE(audio_is_playing(once));
  audio_advance(0.1);
  EXPECT_FALSE(audio_is_playing(once));
  EXPECT_TRUE(audio_is_playing(looped));
  audio_advance(0.75);  // 1.3 s in all
  EXPECT_TRUE(audio_is_playing(looped));
  EXPECT_NEAR(audio_sound_get_track_position(looped), 0.3, 1e-6);
}

TEST_F(audio_headless, pause_all_keeps_positions_and_new_sounds_play) {
  sound_asset music = tone_asset("snd_music");
  sound_asset effect = tone_asset("snd_effect");
  const voice_id v = audio_play_sound(&music, 0, false);
  audio_advance(0.2);
  audio_pause_all();
  audio_advance(5);
  EXPECT_TRUE(audio_is_playing(v)) << "a paused voice still counts as playing";
  EXPECT_TRUE(audio_is_paused(v));
  EXPECT_TRUE(audio_is_paused(&music));
  EXPECT_NEAR(audio_sound_get_track_position(v), 0.2, 1e-9);

  const voice_id during = audio_play_sound(&effect, 0, false);
  EXPECT_FALSE(audio_is_paused(during));
  audio_advance(0.1);
  EXPECT_NEAR(audio_sound_get_track_position(during), 0.1, 1e-9);

  audio_resume_all();
  EXPECT_FALSE(audio_is_paused(&music));
  audio_advance(0.25);
  EXPECT_NEAR(audio_sound_get_track_position(v), 0.45, 1e-9);
  audio_advance(0.1);
  EXPECT_FALSE(audio_is_playing(v));
}

TEST_F(audio_headless, stopping_a_sound_stops_every_voice_of_it) {
  sound_asset a = tone_asset("snd_a");
  sound_asset b = tone_asset("snd_b");
  const voice_id a1 = audio_play_sound(&a, 0, true);
  const voice_id a2 = audio_play_sound(&a, 0, true);
  const voice_id a3 = audio_play_sound(&a, 0, true);
  const voice_id b1 = audio_play_sound(&b, 0, true);

  audio_stop_sound(a1);
  EXPECT_FALSE(audio_is_playing(a1));
  EXPECT_TRUE(audio_is_playing(a2));

  audio_stop_sound(&a);
  EXPECT_FALSE(audio_is_playing(a2));
  EXPECT_FALSE(audio_is_playing(a3));
  EXPECT_FALSE(audio_is_playing(&a));
  EXPECT_TRUE(audio_is_playing(b1));

  audio_stop_all();
  EXPECT_FALSE(audio_is_playing(&b));
  // Ids are never handed out again, so a stale one cannot stop a newer voice.
  const voice_id again = audio_play_sound(&a, 0, false);
  EXPECT_NE(again, a1);
  audio_stop_sound(a1);
  EXPECT_TRUE(audio_is_playing(again));
}

TEST_F(audio_headless, gain_fades_over_milliseconds) {
  sound_asset sound = tone_asset();
  const voice_id v = audio_play_sound(&sound, 0, true);
  EXPECT_DOUBLE_EQ(audio_sound_get_gain(v), 1);
  audio_sound_gain(v, 0.2, 400);
  audio_advance(0.1);
  EXPECT_NEAR(audio_sound_get_gain(v), 0.8, 1e-9);
  audio_advance(1);
  EXPECT_NEAR(audio_sound_get_gain(v), 0.2, 1e-9) << "a fade stops at its target";
  audio_sound_gain(v, 0.7);
  EXPECT_DOUBLE_EQ(audio_sound_get_gain(v), 0.7) << "no time: at once";

  // A sound's gain set before it plays (the gift's opening sound) holds for the new voice, and
  // fades on the sound's own clock.
  audio_sound_gain(&sound, 0.5, 0);
  audio_play_sound(&sound, 0, false);
  EXPECT_DOUBLE_EQ(audio_sound_get_gain(&sound), 0.5);
  audio_sound_gain(&sound, 1, 1000);
  audio_advance(0.5);
  EXPECT_NEAR(audio_sound_get_gain(&sound), 0.75, 1e-9);
}

TEST_F(audio_headless, pitch_shortens_the_playing_time) {
  struct row {
    double sound_pitch, voice_pitch;
    bool sound_pitch_first;  // as the coin does before each play; otherwise on the playing voice
    double seconds;
  };
  const row rows[] = {{1, 1, true, 0.5},         {1, 2, true, 0.25},         {1, 0.5, true, 1.0},
                      {1.4, 1, true, 0.5 / 1.4}, {1.4, 1, false, 0.5 / 1.4}, {2, 1.5, false, 0.5 / 3}};
  for (const row& r : rows) {
    SCOPED_TRACE(::testing::Message() << r.sound_pitch << " x " << r.voice_pitch);
    sound_asset sound = tone_asset();
    if (r.sound_pitch_first) audio_sound_pitch(&sound, r.sound_pitch);
    const voice_id v = audio_play_sound(&sound, 4, false);
    if (!r.sound_pitch_first) audio_sound_pitch(&sound, r.sound_pitch);
    audio_sound_pitch(v, r.voice_pitch);
    audio_advance(r.seconds * 0.95);
    EXPECT_TRUE(audio_is_playing(v));
    audio_advance(r.seconds * 0.1);
    EXPECT_FALSE(audio_is_playing(v));
  }
}

TEST_F(audio_headless, unplayable_file_is_logged_once_and_keeps_time_silently) {
  struct row {
    const char* name;
    std::string file;
    const char* reason;
  };
  const row rows[] = {
      {"missing", fixture("no_such_sound.ogg"), "file not found"},
      {"damaged WAV", fixture("broken.wav"), "damaged WAV"},
      {"damaged OGG", fixture("broken.ogg"), "damaged OGG"},
      {"not audio", fixture("not_audio.ogg"), "neither a WAV nor an OGG file"},
      {"no file", "", "no file named"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    debug_log_capture(true);
    sound_asset sound = make_sound("snd_broken", r.file, 0.3);
    voice_id v = 0;
    for (int i = 0; i < 3; ++i) v = audio_play_sound(&sound, 0, false);
    ASSERT_NE(v, 0);
    const std::string log(debug_log_captured());
    debug_log_capture(false);
    EXPECT_NE(log.find("snd_broken"), std::string::npos) << log;
    EXPECT_NE(log.find(r.reason), std::string::npos) << log;
    EXPECT_EQ(log.find("snd_broken"), log.rfind("snd_broken")) << "logged once: " << log;
    audio_advance(0.25);
    EXPECT_TRUE(audio_is_playing(&sound));
    audio_advance(0.1);
    EXPECT_FALSE(audio_is_playing(&sound));
  }
}

TEST_F(audio_headless, placeholder_is_silent_and_a_reload_opens_the_new_file) {
  debug_log_capture(true);
  sound_asset sound = make_sound("snd_later", fixture("no_such_sound.wav"), 0.2);
  sound.placeholder = true;  // the asset store has already reported the missing file
  const voice_id silent = audio_play_sound(&sound, 0, false);
  EXPECT_EQ(debug_log_captured().find("snd_later"), std::string::npos);
  debug_log_capture(false);
  audio_advance(0.25);
  EXPECT_FALSE(audio_is_playing(silent)) << "plays for the manifest's seconds";

  sound.file = fixture("tone440.wav");
  sound.placeholder = false;
  ++sound.revision;
  const voice_id played = audio_play_sound(&sound, 0, false);
  audio_advance(0.45);
  EXPECT_TRUE(audio_is_playing(played)) << "the file's own 0.5 s now";
}

TEST_F(audio_headless, a_file_that_arrives_late_starts_its_silent_voice_and_later_plays) {
  // The browser's music comes after the first frame: the track may already be "playing".
  const auto dir = std::filesystem::temp_directory_path() / ("zb_late_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  sound_asset track = make_sound("snd_late_track", (dir / "track.wav").string(), 3);
  sound_asset effect = make_sound("snd_late_effect", (dir / "effect.wav").string(), 3);
  debug_log_capture(true);
  const voice_id v = audio_play_sound(&track, 0, false);
  EXPECT_EQ(audio_play_sound(&effect, 0, false) != 0, true);
  audio_stop_sound(&effect);  // not playing when its file comes
  audio_advance(1);
  EXPECT_EQ(audio_retry_missing_files(), 0) << "still missing";
  const std::string log(debug_log_captured());
  debug_log_capture(false);
  EXPECT_EQ(log.find("snd_late_track"), log.rfind("snd_late_track")) << "logged once: " << log;

  std::filesystem::copy_file(fixture("tone440.wav"), dir / "track.wav");
  std::filesystem::copy_file(fixture("tone440.wav"), dir / "effect.wav");
  EXPECT_EQ(audio_retry_missing_files(), 1);
  EXPECT_NEAR(audio_sound_get_track_position(v), 0, 1e-9) << "from the beginning";
  audio_advance(0.45);
  EXPECT_TRUE(audio_is_playing(v));
  audio_advance(0.1);
  EXPECT_FALSE(audio_is_playing(v)) << "the file's 0.5 s, not the 3 s of silence";
  // The other sound opens its file on its next play.
  const voice_id e = audio_play_sound(&effect, 0, false);
  audio_advance(0.55);
  EXPECT_FALSE(audio_is_playing(e));
  std::filesystem::remove_all(dir);
}

TEST(audio_files, decode_to_the_files_rate_and_channels) {
  struct row {
    const char* file;
    int rate, channels;
    std::int64_t frames;
  };
  const row rows[] = {{"tone440.wav", 44100, 1, 22050}, {"tone440_stereo.ogg", 44100, 2, 11025}};
  for (const row& r : rows) {
    SCOPED_TRACE(r.file);
    std::string error;
    auto pcm = audio_pcm::open(fixture(r.file), &error);
    ASSERT_TRUE(pcm) << error;
    EXPECT_EQ(pcm->rate(), r.rate);
    EXPECT_EQ(pcm->channels(), r.channels);
    EXPECT_NEAR(static_cast<double>(pcm->frames()), static_cast<double>(r.frames), 64);
    ASSERT_FALSE(pcm->streamed()) << "a short sound is decoded whole";
    for (int c = 0; c < r.channels; ++c) {
      int peak = 0, crossings = 0;
      for (std::int64_t i = 0; i < pcm->frames(); ++i) {
        const int s = pcm->frame(i)[c];
        peak = std::max(peak, std::abs(s));
        if (i > 0 && (pcm->frame(i - 1)[c] < 0) != (s < 0)) ++crossings;
      }
      EXPECT_NEAR(peak, 16384, 16384 * 0.05) << "channel " << c;
      EXPECT_NEAR(crossings / 2.0 / pcm->seconds(), 440, 440 * 0.02) << "channel " << c;
    }
    EXPECT_EQ(pcm->frame(-1), nullptr);
    EXPECT_EQ(pcm->frame(pcm->frames()), nullptr);
  }
}

// The samples of a streamed sound, read the way voices read them (straight through, round a
// loop's turn, jumping, two voices taking turns), are the samples of the whole decode, through a
// window far smaller than the sound, and with its file gone: nothing reads the file once it is
// open.
TEST(audio_files, a_streamed_sound_decodes_while_it_plays_without_its_file) {
  auto whole = audio_pcm::open(fixture("tone440_stereo.ogg"), nullptr);
  ASSERT_TRUE(whole);
  const std::int64_t n = whole->frames();
  const int ch = whole->channels();
  const auto copy = std::filesystem::temp_directory_path() / ("zb_stream_" + std::to_string(getpid()) + ".ogg");
  std::filesystem::copy_file(fixture("tone440_stereo.ogg"), copy, std::filesystem::copy_options::overwrite_existing);
  std::string error;
  auto stream = audio_pcm::open(copy, &error, 0);
  ASSERT_TRUE(stream) << error;
  std::filesystem::remove(copy);
  ASSERT_TRUE(stream->streamed());
  EXPECT_EQ(stream->frames(), n);
  EXPECT_EQ(stream->frame(0), nullptr) << "no window before it is sized";
  stream->reserve(1024);

  auto same = [&](std::int64_t i) {
    const std::int16_t* a = whole->frame(i);
    const std::int16_t* b = stream->frame(i);
    return a && b && std::equal(a, a + ch, b);
  };
  std::vector<std::int64_t> order;
  for (int turn = 0; turn < 2; ++turn)  // a loop: the end, then the start again
    for (std::int64_t i = 0; i < n; i += turn ? 1 : 3) order.push_back(i);
  for (std::int64_t i : {n / 2, std::int64_t{5}, n - 1, std::int64_t{0}, n / 3}) order.push_back(i);  // jumps
  for (std::int64_t i = 2000; i < 4000; ++i) {  // two voices 3000 frames apart
    order.push_back(i);
    order.push_back(i + 3000);
  }
  for (std::int64_t i : order) ASSERT_TRUE(same(i)) << "frame " << i;
  EXPECT_EQ(stream->frame(n), nullptr);
}

// Mixed, a looped streamed sound sounds exactly like the same sound decoded whole, turn after turn.
TEST(audio_files, a_streamed_loop_mixes_like_the_whole_sound) {
  auto whole = audio_pcm::open(fixture("tone440_stereo.ogg"), nullptr);
  auto stream = audio_pcm::open(fixture("tone440_stereo.ogg"), nullptr, 0);
  ASSERT_TRUE(whole && stream && stream->streamed());
  stream->reserve(2048);
  sound_asset a, b;
  audio_mixer with_whole, with_stream;
  const voice_id va = with_whole.play(&a, whole.get(), 0, 0, true);
  const voice_id vb = with_stream.play(&b, stream.get(), 0, 0, true);
  with_whole.set_pitch(va, 1.37);
  with_stream.set_pitch(vb, 1.37);
  const int frames = audio_mix_rate;  // about five turns of the loop
  std::vector<float> x(2 * frames), y(2 * frames);
  for (int at = 0; at < frames; at += 1024) {
    const int block = std::min(1024, frames - at);
    with_whole.render(x.data() + 2 * at, block);
    with_stream.render(y.data() + 2 * at, block);
  }
  EXPECT_EQ(x, y);
  EXPECT_GT(*std::max_element(x.begin(), x.end()), 0.3f) << "it sounds";
}

using test::scoped_env;

// Plays the tone looped at pitch 2 and the given gain through the disk driver and returns the
// left channel of what the device wrote.
std::vector<float> play_through_disk(double gain) {
  const auto file =
      std::filesystem::temp_directory_path() / ("zb_audio_disk_" + std::to_string(getpid()) + ".raw");
  std::vector<float> left;
  {
    scoped_env driver("SDL_AUDIODRIVER", "disk");
    scoped_env path("SDL_DISKAUDIOFILE", file.string());
    if (!audio_init(false)) {
      ADD_FAILURE() << "the disk audio driver did not open";
      return left;
    }
    EXPECT_EQ(audio_driver(), "disk");
    sound_asset tone = tone_asset();
    audio_sound_pitch(&tone, 2);
    audio_sound_gain(&tone, gain);
    EXPECT_NE(audio_play_sound(&tone, 0, true), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    audio_shutdown();
  }
  std::ifstream in(file, std::ios::binary);
  std::vector<float> frame(2);
  while (in.read(reinterpret_cast<char*>(frame.data()), 2 * sizeof(float))) left.push_back(frame[0]);
  std::filesystem::remove(file);
  // The device may have started a buffer or two before the voice did.
  auto sounding = [](float x) { return std::abs(x) >= 1e-4f; };
  const auto first = std::find_if(left.begin(), left.end(), sounding);
  const auto last = std::find_if(left.rbegin(), left.rend(), sounding).base();
  return first < last ? std::vector<float>(first, last) : std::vector<float>{};
}

TEST(audio_device, without_a_device_sounds_keep_time_on_the_frame_clock) {
  {
    scoped_env driver("SDL_AUDIODRIVER", "no_such_driver");
    debug_log_capture(true);
    EXPECT_FALSE(audio_init(false));
    EXPECT_NE(debug_log_captured().find("audio:"), std::string::npos);
    debug_log_capture(false);
  }
  EXPECT_EQ(audio_driver(), "headless");
  sound_asset tone = tone_asset();
  const voice_id v = audio_play_sound(&tone, 0, false);
  audio_advance(0.45);
  EXPECT_TRUE(audio_is_playing(v));
  audio_advance(0.1);
  EXPECT_FALSE(audio_is_playing(v));
  audio_shutdown();
}

// Opened in the background, a sound started before the device is there keeps time on the frame
// clock, and goes on playing on the device once audio_advance has taken it over.
TEST(audio_device, a_device_opened_in_the_background_takes_over_the_playing_voices) {
  const auto file =
      std::filesystem::temp_directory_path() / ("zb_audio_background_" + std::to_string(getpid()) + ".raw");
  {
    scoped_env driver("SDL_AUDIODRIVER", "disk");
    scoped_env path("SDL_DISKAUDIOFILE", file.string());
    audio_init_in_background();
    sound_asset tone = tone_asset();
    const voice_id v = audio_play_sound(&tone, 0, true);
    EXPECT_NE(v, 0);
    for (int i = 0; i < 200 && audio_driver() != "disk"; ++i) {
      audio_advance(0.02);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(audio_driver(), "disk");
    EXPECT_TRUE(audio_is_playing(v));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    audio_shutdown();
  }
  std::ifstream in(file, std::ios::binary);
  float sample = 0, peak = 0;
  while (in.read(reinterpret_cast<char*>(&sample), sizeof sample)) peak = std::max(peak, std::abs(sample));
  std::filesystem::remove(file);
  EXPECT_GT(peak, 0.05f) << "the voice started before the device sounds on it";

  // Shut down while still opening, nothing is left running.
  {
    scoped_env driver("SDL_AUDIODRIVER", "no_such_driver");
    audio_init_in_background();
    audio_shutdown();
  }
  EXPECT_EQ(audio_driver(), "headless");
}

// The window opens the device after its first picture, when the first room's music has already
// started: a streamed sound opened before then is sized for the device when it takes over.
TEST(audio_device, music_started_before_the_device_opens_sounds_on_it) {
  const auto file =
      std::filesystem::temp_directory_path() / ("zb_audio_late_" + std::to_string(getpid()) + ".raw");
  {
    scoped_env driver("SDL_AUDIODRIVER", "disk");
    scoped_env path("SDL_DISKAUDIOFILE", file.string());
    sound_asset music = make_sound("snd_music", ZB_SOURCE_ASSETS "/sounds/snd_music_0.ogg", 30);
    const voice_id v = audio_play_sound(&music, 0, true);
    ASSERT_NE(v, 0);
    audio_advance(0.02);
    audio_init_in_background();
    for (int i = 0; i < 200 && audio_driver() != "disk"; ++i) {
      audio_advance(0.02);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_EQ(audio_driver(), "disk");
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    audio_shutdown();
  }
  std::ifstream in(file, std::ios::binary);
  float sample = 0, peak = 0;
  while (in.read(reinterpret_cast<char*>(&sample), sizeof sample)) peak = std::max(peak, std::abs(sample));
  std::filesystem::remove(file);
  EXPECT_GT(peak, 0.01f) << "the music went silent when the device took it over";
}

// A driver that starts but whose device does not open is stopped again on the opening thread:
// stopping one can wait a tenth of a second, which no frame may spend. The sounds keep time.
TEST(audio_device, a_device_that_fails_to_open_in_the_background_is_stopped_off_the_frames) {
  scoped_env driver("SDL_AUDIODRIVER", "disk");
  scoped_env path("SDL_DISKAUDIOFILE", "/no/such/folder/zb_audio.raw");
  audio_init_in_background();
  sound_asset tone = tone_asset();
  const voice_id v = audio_play_sound(&tone, 0, false);
  for (int i = 0; i < 500 && audio_opening_in_background(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_FALSE(audio_opening_in_background());
  EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "the failed driver waits for the frame loop to stop it";
  audio_advance(0.45);
  EXPECT_EQ(audio_driver(), "headless");
  EXPECT_TRUE(audio_is_playing(v));
  audio_advance(0.1);
  EXPECT_FALSE(audio_is_playing(v));
  audio_shutdown();
}

TEST(audio_device, disk_driver_plays_the_pitch_and_the_gain) {
  const std::vector<float> full = play_through_disk(1);
  const std::vector<float> half = play_through_disk(0.5);
  float peaks[2] = {0, 0};
  const std::vector<float>* runs[2] = {&full, &half};
  for (int r = 0; r < 2; ++r) {
    const std::vector<float>& samples = *runs[r];
    SCOPED_TRACE(r == 0 ? "gain 1" : "gain 0.5");
    // At least 0.1 s of sound, whatever the driver's pace.
    ASSERT_GT(samples.size(), static_cast<std::size_t>(audio_mix_rate / 10));
    int crossings = 0;
    for (std::size_t i = 1; i < samples.size(); ++i) {
      if ((samples[i - 1] < 0) != (samples[i] < 0)) ++crossings;
      peaks[r] = std::max(peaks[r], std::abs(samples[i]));
    }
    const double seconds = static_cast<double>(samples.size()) / audio_mix_rate;
    EXPECT_NEAR(crossings / 2.0 / seconds, 880, 880 * 0.05) << "440 Hz at pitch 2";
  }
  EXPECT_NEAR(peaks[0], 0.5, 0.05);
  EXPECT_NEAR(peaks[1] / peaks[0], 0.5, 0.05);
}

// Starts a looped tone when it is made: the first room's music, in small.
class rt_singer : public instance {
  ZB_KIND(rt_singer, instance)
 public:
  static inline sound_asset tone = tone_asset("snd_singer");
  static inline voice_id voice = 0;
  void on_create() override { voice = audio_play_sound(&tone, 0, true); }
};

// A window on SDL's dummy driver whose sound goes to a disk file, in a room where the singer
// starts its tone: what a player's first room does, with nothing real to wait for.
struct singing_window {
  explicit singing_window(const char* name)
      : file(std::filesystem::temp_directory_path() / (name + std::to_string(getpid()) + ".raw")),
        video("SDL_VIDEODRIVER", "dummy"),
        driver("SDL_AUDIODRIVER", "disk"),
        path("SDL_DISKAUDIOFILE", file.string()) {
    options.seed = 1;
    options.save_dir = saves.path();
    hooks.rooms = [] {
      return std::vector<room_def>{room_def{"ro_sing", 1280, 720, 50, [] { instance_create<rt_singer>(0, 0); }}};
    };
  }
  ~singing_window() { std::filesystem::remove(file); }
  std::filesystem::path file;
  scoped_env video, driver, path;
  testing::save_folder saves;
  app_options options;
  game_hooks hooks;
};

// A window's first step and picture come before the sound device is even asked for; the tone
// its first step started then plays on the device.
TEST(window_start, the_sound_device_opens_after_the_first_picture_and_plays_what_the_first_step_started) {
  singing_window w("zb_audio_start_");
  {
    session s(w.options, w.hooks);
    std::string error;
    ASSERT_TRUE(s.init(&error)) << error;
    s.run_frame();  // the first step: no picture yet
    ASSERT_EQ(s.frame(), 1);
    EXPECT_NE(rt_singer::voice, 0);
    EXPECT_FALSE(audio_opening_in_background());
    EXPECT_EQ(audio_driver(), "headless") << "the device was asked for before the first picture";
    for (int i = 0; i < 200 && audio_driver() != "disk"; ++i) s.run_frame();
    ASSERT_EQ(audio_driver(), "disk");
    EXPECT_TRUE(audio_is_playing(rt_singer::voice));
    s.run_frames(15);
  }
  std::ifstream in(w.file, std::ios::binary);
  float sample = 0, peak = 0;
  while (in.read(reinterpret_cast<char*>(&sample), sizeof sample)) peak = std::max(peak, std::abs(sample));
  EXPECT_GT(peak, 0.05f) << "the tone of the first step sounds on the device";
}

// Quitting takes the window away before the sound device closes, which on a real card can
// take a tenth of a second.
TEST(window_quit, the_window_is_gone_before_the_sound_device_closes) {
  singing_window w("zb_audio_quit_");
  static std::optional<std::string> driver_when_hidden;
  driver_when_hidden.reset();
  const SDL_EventFilter watch = [](void*, SDL_Event* e) {
    if (e->type == SDL_WINDOWEVENT && e->window.event == SDL_WINDOWEVENT_HIDDEN) driver_when_hidden = audio_driver();
    return 0;
  };
  {
    session s(w.options, w.hooks);
    std::string error;
    ASSERT_TRUE(s.init(&error)) << error;
    for (int i = 0; i < 200 && audio_driver() != "disk"; ++i) s.run_frame();
    ASSERT_EQ(audio_driver(), "disk");
    SDL_AddEventWatch(watch, nullptr);
  }
  SDL_DelEventWatch(watch, nullptr);
  ASSERT_TRUE(driver_when_hidden.has_value()) << "the window never went away";
  EXPECT_EQ(*driver_when_hidden, "disk") << "the sound device was closed while the window still stood";
  EXPECT_EQ(audio_driver(), "headless");
}

}  // namespace
}  // namespace zb
