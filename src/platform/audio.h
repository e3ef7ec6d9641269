// Audio: a small mixer of our own over SDL's audio device, because the game needs per-voice pitch,
// gain, priority and pause/resume of everything, which SDL_mixer does not give.
//
// With the headless backend no device opens and every call still behaves: voices advance with
// the frame clock (audio_advance), so "is playing" reports what would be playing.
//
// Priority: a higher number is more important. A sound's own pitch and gain multiply those of
// each of its voices, the playing ones and those started later. Pause all pauses the voices that
// exist then; a sound started while they are paused plays normally. Paused voices still count as
// playing. A sound whose file is missing or damaged is logged once and plays silently for its
// `seconds`, so the game behaves the same.
#pragma once
#include <cstdint>
#include <string>

#include "platform/assets.h"

namespace zb {

using voice_id = std::int64_t;  // 0 is no voice

// Opens the device (float stereo at 48 kHz), or none when headless. Returns false with a logged
// reason when the device cannot open; the audio functions then run on the frame clock as headless.
bool audio_init(bool headless);
// The same on a thread of its own, so the first frame does not wait for the sound system (which
// takes about 100 ms when no card answers); until the device is open the sounds keep time on the
// frame clock, and audio_advance moves them onto the device once it is. Unlike audio_init it
// keeps the voices already playing (the window opens the device after its first picture).
void audio_init_in_background();
// True while the background open is still under way.
bool audio_opening_in_background();
void audio_shutdown();
void audio_advance(double seconds);  // headless clock; the device backend ignores it

// Plays a sound once or looped. When all voices are busy the lowest priority voice below the new
// one's priority gives way; if none is lower the sound does not play and 0 is returned.
voice_id audio_play_sound(sound_ref sound, int priority, bool loop);
void audio_sound_pitch(voice_id voice, double pitch);
void audio_sound_gain(voice_id voice, double gain, double milliseconds = 0);
void audio_sound_pitch(sound_ref sound, double pitch);  // every voice of the sound, and later plays
void audio_sound_gain(sound_ref sound, double gain, double milliseconds = 0);  // likewise
void audio_stop_sound(voice_id voice);
void audio_stop_sound(sound_ref sound);  // every voice of the sound
void audio_stop_all();
void audio_pause_all();
void audio_resume_all();
bool audio_is_playing(voice_id voice);
bool audio_is_playing(sound_ref sound);  // any voice of the sound, paused ones included
bool audio_is_paused(voice_id voice);
bool audio_is_paused(sound_ref sound);

// What is set now: a voice's own pitch and gain (0 for no voice), a sound's own (1 by default).
double audio_sound_get_pitch(voice_id voice);
double audio_sound_get_gain(voice_id voice);
double audio_sound_get_pitch(sound_ref sound);
double audio_sound_get_gain(sound_ref sound);
double audio_sound_get_track_position(voice_id voice);  // seconds into the sound
// Files that were missing may have arrived (the browser fetches the music after the first frame):
// sounds whose file could not be opened are tried again, and a voice of one that plays silently
// starts its sound from the beginning. Returns how many voices started.
int audio_retry_missing_files();
// "headless", or the SDL driver that plays ("pulseaudio", "disk", ...).
std::string audio_driver();

}  // namespace zb
