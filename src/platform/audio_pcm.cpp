// Opening WAV files through SDL and OGG files through stb_vorbis (the library part of stb is
// linked, so the header is used in its header-only mode).
#include "platform/audio_pcm.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <fstream>

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

namespace zb {
namespace {

// A damaged header can claim any length; past this a file is refused rather than allocated.
constexpr double longest_sound_seconds = 20 * 60;

bool plausible_format(int rate, int channels, std::int64_t frames, std::string* error) {
  if (rate < 1000 || rate > 384000 || channels < 1) {
    *error = "unusable format (" + std::to_string(rate) + " Hz, " + std::to_string(channels) + " channels)";
    return false;
  }
  if (static_cast<double>(frames) / rate > longest_sound_seconds) {
    *error = "longer than " + std::to_string(static_cast<int>(longest_sound_seconds)) + " seconds";
    return false;
  }
  return true;
}

}  // namespace

audio_pcm::audio_pcm(int rate, int channels, std::vector<std::int16_t> samples)
    : rate_(rate), channels_(std::clamp(channels, 1, 2)), samples_(std::move(samples)) {
  frames_ = static_cast<std::int64_t>(samples_.size()) / channels_;
  decoded_ = frames_;
}

audio_pcm::~audio_pcm() {
  if (vorbis_) stb_vorbis_close(vorbis_);
}

std::unique_ptr<audio_pcm> audio_pcm::open(const std::filesystem::path& file, std::string* error) {
  std::string ignored;
  if (!error) error = &ignored;
  char magic[4] = {};
  {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
      *error = "file not found";
      return nullptr;
    }
    in.read(magic, sizeof magic);
  }
  const std::string path = file.string();

  if (std::memcmp(magic, "RIFF", 4) == 0) {
    SDL_AudioSpec wav_format{};
    Uint8* wav = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV(path.c_str(), &wav_format, &wav, &length)) {
      *error = std::string("damaged WAV: ") + SDL_GetError();
      return nullptr;
    }
    const int channels = std::min<int>(wav_format.channels, 2);
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, wav_format.format, wav_format.channels, wav_format.freq, AUDIO_S16SYS, channels, wav_format.freq) <
        0) {
      *error = std::string("unsupported WAV format: ") + SDL_GetError();
      SDL_FreeWAV(wav);
      return nullptr;
    }
    std::vector<Uint8> bytes(static_cast<std::size_t>(length) * std::max(cvt.len_mult, 1));
    std::memcpy(bytes.data(), wav, length);
    SDL_FreeWAV(wav);
    std::size_t converted = length;
    if (cvt.needed) {
      cvt.buf = bytes.data();
      cvt.len = static_cast<int>(length);
      if (SDL_ConvertAudio(&cvt) < 0) {
        *error = std::string("cannot convert WAV: ") + SDL_GetError();
        return nullptr;
      }
      converted = static_cast<std::size_t>(cvt.len_cvt);
    }
    std::vector<std::int16_t> samples(converted / sizeof(std::int16_t));
    std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(std::int16_t));
    if (!plausible_format(wav_format.freq, channels, static_cast<std::int64_t>(samples.size()) / channels, error))
      return nullptr;
    return std::make_unique<audio_pcm>(wav_format.freq, channels, std::move(samples));
  }

  if (std::memcmp(magic, "OggS", 4) == 0) {
    int failure = 0;
    stb_vorbis* vorbis = stb_vorbis_open_filename(path.c_str(), &failure, nullptr);
    if (!vorbis) {
      *error = "damaged OGG (stb_vorbis error " + std::to_string(failure) + ")";
      return nullptr;
    }
    const stb_vorbis_info info = stb_vorbis_get_info(vorbis);
    const std::int64_t frames = stb_vorbis_stream_length_in_samples(vorbis);
    const int channels = std::min(info.channels, 2);
    if (!plausible_format(static_cast<int>(info.sample_rate), info.channels, frames, error)) {
      stb_vorbis_close(vorbis);
      return nullptr;
    }
    if (frames <= 0) {
      *error = "OGG without samples";
      stb_vorbis_close(vorbis);
      return nullptr;
    }
    std::unique_ptr<audio_pcm> pcm(new audio_pcm);
    pcm->rate_ = static_cast<int>(info.sample_rate);
    pcm->channels_ = channels;
    pcm->frames_ = frames;
    pcm->vorbis_ = vorbis;
    return pcm;
  }

  *error = "neither a WAV nor an OGG file";
  return nullptr;
}

void audio_pcm::reserve() {
  if (vorbis_ && samples_.empty()) samples_.resize(static_cast<std::size_t>(frames_ * channels_));
}

std::int64_t audio_pcm::ready(std::int64_t count) {
  count = std::min(count, frames_);
  if (!vorbis_ || samples_.empty()) return decoded_;
  while (decoded_ < count) {
    const int got =
        stb_vorbis_get_samples_short_interleaved(vorbis_, channels_, samples_.data() + decoded_ * channels_,
                                                 static_cast<int>((count - decoded_) * channels_));
    // A stream shorter than its header said ends here; the rest stays silent.
    if (got <= 0)
      decoded_ = frames_;
    else
      decoded_ += got;
  }
  if (decoded_ >= frames_) {
    decoded_ = frames_;
    stb_vorbis_close(vorbis_);
    vorbis_ = nullptr;
  }
  return decoded_;
}

}  // namespace zb
