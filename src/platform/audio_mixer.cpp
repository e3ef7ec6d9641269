// The voice table and the mix: linear interpolation between neighbouring source frames serves
// both the file's own rate and the voice's pitch.
#include "platform/audio_mixer.h"

#include <algorithm>
#include <cmath>

namespace zb {
namespace {

// A pitch that is not finite falls back to normal speed. The lower bound keeps the pitch above
// zero, so an unpaused voice always moves forward.
double clean_pitch(double pitch) {
  if (!std::isfinite(pitch)) return 1;
  return std::clamp(pitch, 0.01, 100.0);
}

// Infinity counts as silence here, like NaN, and not as the upper bound.
double clean_gain(double gain) {
  if (!std::isfinite(gain)) return 0;
  return std::clamp(gain, 0.0, 16.0);
}

}  // namespace

// The ramp starts from the present value, so a fade set during another one goes on without a jump.
// From 1 to 0 over 4800 frames gives a step of 1/4800. A duration of zero, below zero or NaN takes
// effect at once.
void audio_gain_ramp::set(double gain, double frames) {
  gain = clean_gain(gain);
  target = gain;
  if (frames > 0 && gain != value) {
    step = std::abs(gain - value) / frames;
  } else {
    value = gain;
    step = 0;
  }
}

// The step has no sign; the side on which the target lies gives the direction. Stopping exactly on
// the target lets callers detect the end of a fade with a plain comparison.
double audio_gain_ramp::at(double frames) const {
  if (value < target) return std::min(target, value + step * frames);
  if (value > target) return std::max(target, value - step * frames);
  return value;
}

// Free slots carry id 0, so without the first check a search for 0 could return one of them.
audio_mixer::voice* audio_mixer::find(voice_id id) {
  if (id <= 0) return nullptr;
  for (voice& v : used_slots())
    if (v.id == id) return &v;
  return nullptr;
}

const audio_mixer::voice* audio_mixer::find(voice_id id) const {
  return const_cast<audio_mixer*>(this)->find(id);
}

// Creates the entry at pitch 1 and gain 1 on first use; the const getters search instead, so
// asking adds nothing.
audio_mixer::sound_state& audio_mixer::settings(sound_ref sound) { return sounds_[sound]; }

// A 24000 Hz sound at voice pitch 2 and sound pitch 1 gives 24000 * 2 / 48000 = 1 source frame per
// output frame.
double audio_mixer::step(const voice& v) const {
  return v.pitch * v.settings->pitch * v.rate / audio_mix_rate;
}

voice_id audio_mixer::play(sound_ref sound, audio_pcm* pcm, double silent_seconds, int priority, bool loop) {
  if (!sound) return 0;
  voice* slot = nullptr;
  for (voice& v : voices_) {
    if (v.id == 0) {
      slot = &v;
      break;
    }
  }
  if (!slot) {
    for (voice& v : voices_) {
      if (v.priority >= priority) continue;
      // Ids only grow, so the smaller id is the older voice. With priorities 5, 3 and 3 taken and
      // a new sound at 4, the older of the 3s gives way.
      if (!slot || v.priority < slot->priority || (v.priority == slot->priority && v.id < slot->id))
        slot = &v;
    }
    if (!slot) return 0;
  }
  *slot = voice{};
  slots_used_ = std::max(slots_used_, static_cast<std::size_t>(slot - voices_.data()) + 1);
  // Ids are not reused, so an id kept from a replaced voice finds nothing.
  slot->id = next_id_++;
  slot->sound = sound;
  slot->settings = &settings(sound);
  slot->pcm = pcm;
  if (pcm) {
    slot->rate = pcm->rate();
    slot->length = static_cast<double>(pcm->frames());
  } else {
    // Silent voices keep the default rate, so their length counts output frames: 2 seconds are
    // 96000.
    slot->length = std::max(0.0, silent_seconds) * audio_mix_rate;
  }
  slot->priority = priority;
  slot->loop = loop;
  return slot->id;
}

int audio_mixer::attach(sound_ref sound, audio_pcm* pcm) {
  if (!pcm) return 0;
  int n = 0;
  for (voice& v : used_slots()) {
    if (v.id == 0 || v.sound != sound || v.pcm) continue;
    v.pcm = pcm;
    v.rate = pcm->rate();
    v.length = static_cast<double>(pcm->frames());
    // The old position counted frames at the mix rate and means nothing in the new samples.
    v.position = 0;
    ++n;
  }
  return n;
}

std::vector<sound_ref> audio_mixer::silent_sounds() const {
  std::vector<sound_ref> out;
  for (const voice& v : used_slots())
    if (v.id != 0 && !v.pcm && std::find(out.begin(), out.end(), v.sound) == out.end()) out.push_back(v.sound);
  return out;
}

void audio_mixer::stop(voice_id id) {
  if (voice* v = find(id)) *v = voice{};
  // Only free slots at the end are dropped; a gap between used ones stays until play fills it.
  trim_slots();
}

void audio_mixer::stop(sound_ref sound) {
  for (voice& v : used_slots())
    if (v.id != 0 && v.sound == sound) v = voice{};
  trim_slots();
}

void audio_mixer::stop_all() {
  voices_.fill(voice{});
  slots_used_ = 0;
}

void audio_mixer::pause_all() {
  for (voice& v : used_slots()) v.paused = v.id != 0;
}

void audio_mixer::resume_all() {
  for (voice& v : used_slots()) v.paused = false;
}

void audio_mixer::reset() {
  // Voices and the ramping list point into the sound table, so all three are emptied together. The
  // id counter runs on, which keeps old ids dead.
  stop_all();
  sounds_.clear();
  ramping_.clear();
  limiter_gain_ = 1;
}

void audio_mixer::set_pitch(voice_id id, double pitch) {
  if (voice* v = find(id)) v->pitch = clean_pitch(pitch);
}

void audio_mixer::set_pitch(sound_ref sound, double pitch) {
  if (sound) settings(sound).pitch = clean_pitch(pitch);
}

void audio_mixer::set_gain(voice_id id, double gain, double milliseconds) {
  if (voice* v = find(id)) v->gain.set(gain, milliseconds / 1000 * audio_mix_rate);
}

void audio_mixer::set_gain(sound_ref sound, double gain, double milliseconds) {
  if (!sound) return;
  sound_state& s = settings(sound);
  s.gain.set(gain, milliseconds / 1000 * audio_mix_rate);
  // A sound listed twice would be advanced twice per step and fade at double speed.
  if (s.gain.value != s.gain.target && std::find(ramping_.begin(), ramping_.end(), &s) == ramping_.end())
    ramping_.push_back(&s);
}

bool audio_mixer::playing(voice_id id) const { return find(id) != nullptr; }

bool audio_mixer::playing(sound_ref sound) const {
  const auto used = used_slots();
  return std::any_of(used.begin(), used.end(), [&](const voice& v) { return v.id != 0 && v.sound == sound; });
}

bool audio_mixer::paused(voice_id id) const {
  const voice* v = find(id);
  return v && v->paused;
}

bool audio_mixer::paused(sound_ref sound) const {
  const auto used = used_slots();
  return std::any_of(used.begin(), used.end(),
                     [&](const voice& v) { return v.id != 0 && v.sound == sound && v.paused; });
}

double audio_mixer::pitch(voice_id id) const {
  const voice* v = find(id);
  return v ? v->pitch : 0;
}

double audio_mixer::pitch(sound_ref sound) const {
  auto it = sounds_.find(sound);
  return it == sounds_.end() ? 1 : it->second.pitch;
}

double audio_mixer::gain(voice_id id) const {
  const voice* v = find(id);
  return v ? v->gain.value : 0;
}

double audio_mixer::gain(sound_ref sound) const {
  auto it = sounds_.find(sound);
  return it == sounds_.end() ? 1 : it->second.gain.value;
}

double audio_mixer::position_seconds(voice_id id) const {
  const voice* v = find(id);
  return v ? v->position / v->rate : 0;
}

int audio_mixer::voices() const {
  const auto used = used_slots();
  return static_cast<int>(std::count_if(used.begin(), used.end(), [](const voice& v) { return v.id != 0; }));
}

bool audio_mixer::uses(const audio_pcm* pcm) const {
  const auto used = used_slots();
  return std::any_of(used.begin(), used.end(), [&](const voice& v) { return v.id != 0 && v.pcm == pcm; });
}

void audio_mixer::advance(double frames) {
  // Written this way round, the test also turns away NaN.
  if (!(frames > 0)) return;
  // Sound fades run once per step however many voices share them, even while those are paused; a
  // paused voice's own fade stands still.
  for (sound_state* s : ramping_) s->gain.advance(frames);
  std::erase_if(ramping_, [](const sound_state* s) { return s->gain.value == s->gain.target; });
  for (voice& v : used_slots()) {
    if (v.id == 0 || v.paused) continue;
    v.position += step(v) * frames;
    v.gain.advance(frames);
    if (v.position < v.length) continue;
    // A loop keeps its overshoot: position 1010 in a length of 1000 goes on at 10.
    if (!v.loop)
      v = voice{};
    else if (v.length > 0)
      v.position = std::fmod(v.position, v.length);
    else
      v.position = 0;  // a looped silent sound of unknown length plays until stopped
  }
  trim_slots();
}

// Adds to the buffer and leaves position and gain as they are; advance moves them afterwards.
void audio_mixer::mix_voice(voice& v, float* out, int frames) {
  if (!v.pcm) return;
  const double s = step(v);
  const std::int64_t total = v.pcm->frames();
  const int right = v.pcm->channels() > 1 ? 1 : 0;
  // Read at once: a streamed sound's next frame may move its window.
  auto read = [&](std::int64_t frame, double& l, double& r) {
    const std::int16_t* f = v.pcm->frame(frame);
    l = f ? f[0] : 0;
    r = f ? f[right] : 0;
  };
  const audio_gain_ramp& sound_gain = v.settings->gain;
  for (int i = 0; i < frames; ++i) {
    double p = v.position + s * i;
    if (p >= v.length) {
      if (!v.loop) break;
      p = std::fmod(p, v.length);
    }
    const auto k = static_cast<std::int64_t>(p);
    const double t = p - static_cast<double>(k);
    std::int64_t next = k + 1;
    // The last frame blends into frame 0 in a loop, otherwise into silence, since frame -1 reads
    // as null.
    if (next >= total) next = v.loop ? 0 : -1;
    const double g = v.gain.at(i) * sound_gain.at(i) / 32768.0;
    double l0, r0, l1, r1;
    read(k, l0, r0);
    read(next, l1, r1);
    // At p = 10.25 the result is three quarters of frame 10 and one quarter of frame 11.
    out[2 * i] += static_cast<float>((l0 + (l1 - l0) * t) * g);
    out[2 * i + 1] += static_cast<float>((r0 + (r1 - r0) * t) * g);
  }
}

void audio_mixer::render(float* out, int frames) {
  if (frames <= 0) return;
  std::fill(out, out + 2 * frames, 0.0f);
  for (voice& v : used_slots())
    if (v.id != 0 && !v.paused) mix_voice(v, out, frames);
  limit(out, frames);
  // Must follow the mixing, which reads each voice's position and gain as they stood at the
  // buffer's start.
  advance(frames);
}

void audio_mixer::limit(float* out, int frames) {
  // Exponential recovery toward 1; reaches 63 % of the way in audio_limiter_release_seconds.
  static const double release = std::exp(-1.0 / (audio_limiter_release_seconds * audio_mix_rate));
  for (int i = 0; i < frames; ++i) {
    float& l = out[2 * i];
    float& r = out[2 * i + 1];
    // One gain for both channels, taken from the louder, keeps the stereo balance.
    const double peak = std::max(std::abs(l), std::abs(r));
    double g = 1 - (1 - limiter_gain_) * release;
    // Recovery comes first and the cap second, so the frame that causes a peak is already held
    // down: a peak of 1.78 gives a gain of 0.5.
    if (peak * g > audio_limiter_ceiling) g = audio_limiter_ceiling / peak;
    limiter_gain_ = g;
    // The clamp only guards against a non-finite sample; the gain already keeps the mix in range.
    l = std::clamp(static_cast<float>(l * g), -1.0f, 1.0f);
    r = std::clamp(static_cast<float>(r * g), -1.0f, 1.0f);
  }
}

}  // namespace zb
