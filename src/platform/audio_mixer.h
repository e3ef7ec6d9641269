// The voice table behind the audio functions, with no device of its own: the SDL callback calls
// render() for each buffer it needs, the headless backend calls advance() with the frame clock.
// Both reach the same bookkeeping (advance), so positions, fades, loop ends and the end of a
// non-looped voice follow the same rules with or without a device.
//
// Priority: a higher number is more important. When every voice is taken, the lowest-priority
// voice strictly below the new sound's priority gives way (the oldest of equals); otherwise the
// new sound is refused.
//
// A sound's own pitch and gain multiply those of each of its voices, now and for later plays, so
// "set the sound's pitch, then play it" gives the new voice that pitch.
//
// The master bus ends in a limiter: when the sum of the voices would pass `audio_limiter_ceiling`
// the whole mix is turned down at once for that frame and comes back up over about a tenth of a
// second, so a burst of many effects stays clean instead of being clipped, and a mix that stays
// below the ceiling passes untouched. It adds no delay, so a sound starts on its frame.
//
// Pause all pauses the voices that exist at that moment; a sound started afterwards plays
// normally, and resume all resumes every paused voice where it stood.
#pragma once
#include <array>
#include <span>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/assets.h"
#include "platform/audio.h"
#include "platform/audio_pcm.h"

namespace zb {

constexpr int audio_mix_rate = 48000;  // output frames per second, stereo
constexpr int audio_max_voices = 32;
constexpr float audio_limiter_ceiling = 0.89f;  // about -1 dBFS
constexpr double audio_limiter_release_seconds = 0.1;

// A gain that moves linearly toward a target; `step` is the change per output frame.
struct audio_gain_ramp {
  double value = 1;
  double target = 1;
  double step = 0;

  void set(double gain, double frames);
  double at(double frames) const;  // the value after that many frames, without moving
  void advance(double frames) { value = at(frames); }
};

class audio_mixer {
 public:
  // A null pcm plays silence for `silent_seconds` (a sound whose file failed to load).
  voice_id play(sound_ref sound, audio_pcm* pcm, double silent_seconds, int priority, bool loop);
  void stop(voice_id voice);
  void stop(sound_ref sound);
  void stop_all();
  void pause_all();
  void resume_all();
  void reset();  // no voices, every sound back to pitch 1 and gain 1

  void set_pitch(voice_id voice, double pitch);
  void set_pitch(sound_ref sound, double pitch);
  void set_gain(voice_id voice, double gain, double milliseconds);
  void set_gain(sound_ref sound, double gain, double milliseconds);

  bool playing(voice_id voice) const;
  bool playing(sound_ref sound) const;
  bool paused(voice_id voice) const;
  bool paused(sound_ref sound) const;
  double pitch(voice_id voice) const;  // the voice's own, 0 for no voice
  double pitch(sound_ref sound) const;
  double gain(voice_id voice) const;  // the voice's own, 0 for no voice
  double gain(sound_ref sound) const;
  double position_seconds(voice_id voice) const;  // into the sound, 0 for no voice
  int voices() const;
  bool uses(const audio_pcm* pcm) const;  // some voice reads these samples
  // Gives the sound's silent voices (its file was missing when they started) these samples, from
  // the start; the voices keep their loop, priority, pitch and gain. Returns how many changed.
  int attach(sound_ref sound, audio_pcm* pcm);
  std::vector<sound_ref> silent_sounds() const;  // sounds with a voice that plays without samples

  // Moves every unpaused voice on by `frames` output frames (fractions allowed).
  void advance(double frames);
  // Mixes `frames` stereo frames into `out` (overwriting it), then advances by as much.
  void render(float* out, int frames);
  double limiter_gain() const { return limiter_gain_; }  // 1 while the mix stays below the ceiling

 private:
  struct sound_state {
    double pitch = 1;
    audio_gain_ramp gain;
  };
  struct voice {
    // What a pass over all the slots reads of each first, in its first cache line.
    voice_id id = 0;  // 0: the slot is free
    bool paused = false;
    sound_ref sound = nullptr;
    const sound_state* settings = nullptr;
    audio_pcm* pcm = nullptr;      // decodes on demand while rendering
    double rate = audio_mix_rate;  // source frames per second
    double length = 0;             // in source frames
    double position = 0;           // in source frames
    double pitch = 1;
    audio_gain_ramp gain;
    int priority = 0;
    bool loop = false;
  };

  voice* find(voice_id id);
  const voice* find(voice_id id) const;
  sound_state& settings(sound_ref sound);
  double step(const voice& v) const;  // source frames per output frame
  void mix_voice(voice& v, float* out, int frames);
  void limit(float* out, int frames);

  std::array<voice, audio_max_voices> voices_{};
  // The slots from this one on are free: a new voice takes the first free slot, so those in use
  // gather at the front and the passes over the voices (one every step) stop here.
  std::size_t slots_used_ = 0;
  std::span<voice> used_slots() { return {voices_.data(), slots_used_}; }
  std::span<const voice> used_slots() const { return {voices_.data(), slots_used_}; }
  void trim_slots() {
    while (slots_used_ > 0 && voices_[slots_used_ - 1].id == 0) --slots_used_;
  }
  std::unordered_map<sound_ref, sound_state> sounds_;  // nodes stay put, voices point at them
  // The sounds whose gain is on its way to a new one: a step advances only these, not every
  // sound ever played.
  std::vector<sound_state*> ramping_;
  voice_id next_id_ = 1;
  double limiter_gain_ = 1;
};

}  // namespace zb
