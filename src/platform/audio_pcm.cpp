// Opening WAV files through SDL and OGG files through stb_vorbis (the library part of stb is
// linked, so the header is used in its header-only mode).
#include "platform/audio_pcm.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <limits>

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
}

audio_pcm::~audio_pcm() {
  if (vorbis_) stb_vorbis_close(vorbis_);
}

std::unique_ptr<audio_pcm> audio_pcm::open(const std::filesystem::path& file, std::string* error,
                                           double stream_longer_than) {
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
    std::vector<unsigned char> bytes;
    {
      // In one read of the file's size, not byte by byte.
      std::ifstream in(file, std::ios::binary | std::ios::ate);
      const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : -1;
      if (size < 0 || !in.seekg(0)) {
        *error = "cannot read the file";
        return nullptr;
      }
      bytes.resize(static_cast<std::size_t>(size));
      if (!in.read(reinterpret_cast<char*>(bytes.data()), size) || in.gcount() != size) {
        *error = "cannot read the file";
        return nullptr;
      }
    }
    if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
      *error = "too large";
      return nullptr;
    }
    int failure = 0;
    stb_vorbis* vorbis =
        stb_vorbis_open_memory(bytes.data(), static_cast<int>(bytes.size()), &failure, nullptr);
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
    pcm->file_ = std::move(bytes);  // the decoder reads it from here on; a vector's buffer stays put
    // A short sound is decoded whole, but only once its samples are wanted: a run without a
    // device (headless) plays it by its length alone.
    pcm->undecoded_ = static_cast<double>(frames) / pcm->rate_ <= stream_longer_than;
    return pcm;
  }

  *error = "neither a WAV nor an OGG file";
  return nullptr;
}

void audio_pcm::decode_whole() {
  undecoded_ = false;
  samples_.assign(static_cast<std::size_t>(frames_ * channels_), 0);
  std::int64_t done = 0;
  while (done < frames_) {
    const int got = stb_vorbis_get_samples_short_interleaved(
        vorbis_, channels_, samples_.data() + done * channels_, static_cast<int>((frames_ - done) * channels_));
    if (got <= 0) break;  // a stream shorter than its header said: the rest stays silent
    done += got;
  }
  stb_vorbis_close(vorbis_);
  vorbis_ = nullptr;
  std::vector<unsigned char>().swap(file_);
}

void audio_pcm::reserve(int window_frames) {
  if (undecoded_) decode_whole();
  if (!vorbis_ || window_frames_ > 0) return;
  window_frames_ = std::max(window_frames, 64);
  samples_.assign(static_cast<std::size_t>(window_frames_ * channels_), 0);
  // The first frames stay at hand, so a loop's turn reads them without sending the decoder back.
  stb_vorbis_seek_start(vorbis_);
  window_start_ = window_end_ = 0;
  frame(0);
  head_frames_ = std::min<std::int64_t>(window_end_, 64);
  head_.assign(samples_.begin(), samples_.begin() + head_frames_ * channels_);
}

void audio_pcm::slide_to(std::int64_t first) {
  const std::int64_t keep = std::max<std::int64_t>(0, window_end_ - first);
  if (keep > 0)
    std::memmove(samples_.data(), samples_.data() + (first - window_start_) * channels_,
                 static_cast<std::size_t>(keep * channels_) * sizeof(std::int16_t));
  window_start_ = first;
  window_end_ = first + keep;
}

const std::int16_t* audio_pcm::frame(std::int64_t i) {
  if (i < 0 || i >= frames_) return nullptr;
  if (undecoded_) decode_whole();  // a device's voices find it decoded by reserve
  if (!vorbis_) return samples_.data() + i * channels_;
  if (i < head_frames_) return head_.data() + i * channels_;
  if (window_frames_ == 0) return nullptr;
  if (i >= window_start_ && i < window_end_) return samples_.data() + (i - window_start_) * channels_;

  // Behind the window (a loop's turn, a second voice) or far ahead of it: the decoder jumps there.
  if (i < window_start_ || i > window_end_ + window_frames_ / 2) {
    if (!stb_vorbis_seek(vorbis_, static_cast<unsigned int>(i))) return nullptr;
    window_start_ = window_end_ = i;
  }
  const std::int64_t chunk = window_frames_ / 4;
  while (window_end_ <= i) {
    if (window_end_ - window_start_ + chunk > window_frames_) slide_to(std::min(i, window_end_));
    const int got = stb_vorbis_get_samples_short_interleaved(
        vorbis_, channels_, samples_.data() + (window_end_ - window_start_) * channels_,
        static_cast<int>(chunk * channels_));
    if (got <= 0) return nullptr;  // a stream shorter than its header said: silence from here
    window_end_ += got;
  }
  return samples_.data() + (i - window_start_) * channels_;
}

}  // namespace zb
