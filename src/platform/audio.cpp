// The audio functions of the game over one mixer: with a device, SDL's callback renders the mixer
// (state changes take the device lock); headless, audio_advance moves it on with the frame clock.
//
// A sound's file is opened on its first play and kept for the rest of the process; the asset's
// `samples` points at the cache entry, which also remembers a failed open so that it is tried and
// logged once per revision of the asset.
#include "platform/audio.h"

#include <SDL.h>

#include <atomic>
#include <memory>
#include <vector>

#include "platform/audio_mixer.h"
#include "platform/log.h"

namespace zb {
namespace {

struct pcm_entry {
  std::unique_ptr<audio_pcm> pcm;  // null: the file could not be opened, the sound plays silently
  int revision = 0;                // of the asset when its file was opened
  int generation = 0;              // of files_generation then: a failed open is tried again after a bump
};

int files_generation = 0;

// Declared before the device state so that it is destroyed after the device has closed. An entry
// made stale by a reload stays while a voice still plays it.
std::vector<std::unique_ptr<pcm_entry>> opened_files;

struct audio_state {
  audio_mixer mixer;
  SDL_AudioDeviceID device = 0;
  bool sdl_audio = false;  // the SDL audio subsystem was initialised by us
  std::string driver = "headless";

  // A program that leaves without audio_shutdown must not have the callback outlive the mixer.
  ~audio_state() { close(); }

  void close() {
    if (device) SDL_CloseAudioDevice(device);
    device = 0;
    if (sdl_audio) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    sdl_audio = false;
    driver = "headless";
  }
};

audio_state state;

// Holds the callback off while the main thread changes the voice table.
class mixer_lock {
 public:
  mixer_lock() : device_(state.device) {
    if (device_) SDL_LockAudioDevice(device_);
  }
  ~mixer_lock() {
    if (device_) SDL_UnlockAudioDevice(device_);
  }
  mixer_lock(const mixer_lock&) = delete;
  mixer_lock& operator=(const mixer_lock&) = delete;

 private:
  SDL_AudioDeviceID device_;
};

void fill_device(void*, Uint8* stream, int bytes) {
  state.mixer.render(reinterpret_cast<float*>(stream), bytes / static_cast<int>(2 * sizeof(float)));
}

// Opens the sound's file on its first play, and again after the asset store has reloaded it (a
// new revision). A placeholder has no file to open: the asset store has already said why.
audio_pcm* pcm_for(sound_ref sound) {
  // `samples` belongs to this module; the asset store hands out const views of its sounds.
  auto* asset = const_cast<sound_asset*>(sound);
  auto* entry = static_cast<pcm_entry*>(asset->samples);
  if (entry && entry->revision == asset->revision && (entry->pcm || entry->generation == files_generation))
    return entry->pcm.get();
  if (entry) {
    mixer_lock lock;
    if (!entry->pcm || !state.mixer.uses(entry->pcm.get()))
      std::erase_if(opened_files, [&](const auto& e) { return e.get() == entry; });
  }
  auto fresh = std::make_unique<pcm_entry>();
  fresh->revision = asset->revision;
  fresh->generation = files_generation;
  if (!asset->placeholder) {
    const std::filesystem::path file = assets_folder() / asset->file;
    std::string error = "no file named";
    if (!asset->file.empty()) fresh->pcm = audio_pcm::open(file, &error);
    if (!fresh->pcm)
      debug_log_once("audio:" + file.string(), "audio: sound " + asset->name + " (" + file.string() +
                                                   "): " + error + "; it plays silently");
  }
  asset->samples = fresh.get();
  opened_files.push_back(std::move(fresh));
  return static_cast<pcm_entry*>(asset->samples)->pcm.get();
}

}  // namespace

namespace {

// Starts SDL audio and opens the device, paused; 0 (logged) when there is none.
SDL_AudioDeviceID open_device(bool& sdl_audio, std::string& driver) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    debug_log(std::string("audio: no audio, the sounds keep time silently: ") + SDL_GetError());
    return 0;
  }
  sdl_audio = true;
  SDL_AudioSpec want{};
  want.freq = audio_mix_rate;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 1024;  // about 21 ms: short enough for sound effects to start on their frame
  want.callback = fill_device;
  SDL_AudioSpec have{};
  // No changes allowed: SDL converts to whatever the hardware wants, the mixer keeps one format.
  SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (!device) {
    debug_log(std::string("audio: cannot open the audio device, the sounds keep time silently: ") +
              SDL_GetError());
    return 0;
  }
  const char* name = SDL_GetCurrentAudioDriver();
  driver = name ? name : "unknown";
  debug_log("audio: driver " + driver);
  return device;
}

// The device being opened in the background, handed to the main thread when it is ready.
struct background_open {
  // An SDL thread, not a std::thread: SDL frees what it keeps per thread (its error text) only
  // for threads it started.
  SDL_Thread* thread = nullptr;
  std::atomic<bool> done{false};
  SDL_AudioDeviceID device = 0;
  bool sdl_audio = false;
  std::string driver;
} opening;

// The mixer plays on the open device from now on. Sounds opened before there was one were not
// sized for it; the callback, which never allocates, reads them from the moment it runs.
void start_device() {
  for (const auto& entry : opened_files)
    if (entry->pcm) entry->pcm->reserve();
  SDL_PauseAudioDevice(state.device, 0);
}

// Takes the device over once the opener is done (or, waiting, at once); the mixer then plays on it.
void adopt_opened_device(bool wait) {
  if (!opening.thread || (!wait && !opening.done.load(std::memory_order_acquire))) return;
  SDL_WaitThread(opening.thread, nullptr);
  opening.thread = nullptr;
  state.sdl_audio = opening.sdl_audio;
  state.device = opening.device;
  if (state.device) {
    state.driver = opening.driver;
    start_device();
  } else {
    state.close();
  }
}

// Opens the device on this thread; the voices playing go on, onto it.
bool open_device_now() {
  adopt_opened_device(true);
  state.close();
  state.device = open_device(state.sdl_audio, state.driver);
  if (!state.device) {
    state.close();
    return false;
  }
  start_device();
  return true;
}

}  // namespace

bool audio_init(bool headless) {
  audio_shutdown();
  return headless || open_device_now();
}

void audio_init_in_background() {
#ifdef __EMSCRIPTEN__
  // The page has no threads of ours (a std::thread there stops the boot); its audio context
  // opens at once anyway.
  open_device_now();
#else
  // A device opened before is closed; the voices playing go on, onto the new one.
  adopt_opened_device(true);
  state.close();
  opening.done = false;
  opening.device = 0;
  opening.sdl_audio = false;
  opening.thread = SDL_CreateThread(
      [](void*) -> int {
        opening.device = open_device(opening.sdl_audio, opening.driver);
        // Stopping SDL's audio waits for its device-watching thread, up to a tenth of a second
        // when no card answers: done here, the frames go on meanwhile.
        if (!opening.device && opening.sdl_audio) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        if (!opening.device) opening.sdl_audio = false;
        opening.done.store(true, std::memory_order_release);
        return 0;
      },
      "zb_audio_open", nullptr);
  if (!opening.thread) open_device_now();
#endif
}

bool audio_opening_in_background() {
  return opening.thread && !opening.done.load(std::memory_order_acquire);
}

void audio_shutdown() {
  adopt_opened_device(true);
  state.close();
  state.mixer.reset();
}

void audio_advance(double seconds) {
  adopt_opened_device(false);
  if (state.device) return;
  state.mixer.advance(seconds * audio_mix_rate);
}

voice_id audio_play_sound(sound_ref sound, int priority, bool loop) {
  if (!sound) {
    debug_log_once("audio:no sound", "audio: asked to play no sound");
    return 0;
  }
  audio_pcm* pcm = pcm_for(sound);
  // Sized here, not in the callback: the audio thread never allocates.
  if (pcm && (state.device || opening.thread)) pcm->reserve();
  mixer_lock lock;
  return state.mixer.play(sound, pcm, sound->seconds, priority, loop);
}

void audio_sound_pitch(voice_id voice, double pitch) {
  mixer_lock lock;
  state.mixer.set_pitch(voice, pitch);
}

void audio_sound_gain(voice_id voice, double gain, double milliseconds) {
  mixer_lock lock;
  state.mixer.set_gain(voice, gain, milliseconds);
}

void audio_sound_pitch(sound_ref sound, double pitch) {
  mixer_lock lock;
  state.mixer.set_pitch(sound, pitch);
}

void audio_sound_gain(sound_ref sound, double gain, double milliseconds) {
  mixer_lock lock;
  state.mixer.set_gain(sound, gain, milliseconds);
}

void audio_stop_sound(voice_id voice) {
  mixer_lock lock;
  state.mixer.stop(voice);
}

void audio_stop_sound(sound_ref sound) {
  mixer_lock lock;
  state.mixer.stop(sound);
}

void audio_stop_all() {
  mixer_lock lock;
  state.mixer.stop_all();
}

void audio_pause_all() {
  mixer_lock lock;
  state.mixer.pause_all();
}

void audio_resume_all() {
  mixer_lock lock;
  state.mixer.resume_all();
}

bool audio_is_playing(voice_id voice) {
  mixer_lock lock;
  return state.mixer.playing(voice);
}

bool audio_is_playing(sound_ref sound) {
  mixer_lock lock;
  return state.mixer.playing(sound);
}

bool audio_is_paused(voice_id voice) {
  mixer_lock lock;
  return state.mixer.paused(voice);
}

bool audio_is_paused(sound_ref sound) {
  mixer_lock lock;
  return state.mixer.paused(sound);
}

double audio_sound_get_pitch(voice_id voice) {
  mixer_lock lock;
  return state.mixer.pitch(voice);
}

double audio_sound_get_gain(voice_id voice) {
  mixer_lock lock;
  return state.mixer.gain(voice);
}

double audio_sound_get_pitch(sound_ref sound) {
  mixer_lock lock;
  return state.mixer.pitch(sound);
}

double audio_sound_get_gain(sound_ref sound) {
  mixer_lock lock;
  return state.mixer.gain(sound);
}

double audio_sound_get_track_position(voice_id voice) {
  mixer_lock lock;
  return state.mixer.position_seconds(voice);
}

int audio_retry_missing_files() {
  // Every failed open is stale now; sounds that are not playing try again on their next play.
  ++files_generation;
  std::vector<sound_ref> silent;
  {
    mixer_lock lock;
    silent = state.mixer.silent_sounds();
  }
  int started = 0;
  for (sound_ref s : silent) {
    audio_pcm* pcm = pcm_for(s);
    if (!pcm) continue;
    if (state.device) pcm->reserve();
    mixer_lock lock;
    started += state.mixer.attach(s, pcm);
  }
  return started;
}

std::string audio_driver() { return state.driver; }

}  // namespace zb
