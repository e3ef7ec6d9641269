// The samples of one sound as the mixer reads them: 16-bit, one or two channels, at the file's own
// rate. The mixer's linear interpolation converts the rate together with the pitch, so a sound is
// resampled once, and 16 bits halve the memory that a cached music track takes.
//
// A WAV file is converted whole when it opens. An OGG file only reads its headers (its length is
// known at once, which is all the headless backend needs); its frames are decoded on demand while
// the device plays it, into a buffer sized once on the main thread, so the audio thread never
// allocates and the first play of a long track does not stall a frame.
#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

struct stb_vorbis;

namespace zb {

class audio_pcm {
 public:
  // Samples already in memory: tests and generated sounds.
  audio_pcm(int rate, int channels, std::vector<std::int16_t> samples);
  ~audio_pcm();
  audio_pcm(const audio_pcm&) = delete;
  audio_pcm& operator=(const audio_pcm&) = delete;

  // Opens a WAV or OGG file (told apart by its first bytes, not its name). Returns null with a
  // reason when the file is missing, damaged or of another kind.
  static std::unique_ptr<audio_pcm> open(const std::filesystem::path& file, std::string* error);

  int rate() const { return rate_; }
  int channels() const { return channels_; }
  std::int64_t frames() const { return frames_; }
  double seconds() const { return static_cast<double>(frames_) / rate_; }

  // Sizes the buffer for decoding on demand; main thread, before a device voice reads it.
  void reserve();
  // Decodes up to frame `count` if needed and returns how many frames can be read from data().
  std::int64_t ready(std::int64_t count);
  const std::int16_t* data() const { return samples_.data(); }

 private:
  audio_pcm() = default;
  int rate_ = 0;
  int channels_ = 1;
  std::int64_t frames_ = 0;
  std::int64_t decoded_ = 0;
  std::vector<std::int16_t> samples_;
  stb_vorbis* vorbis_ = nullptr;  // open until the whole stream is decoded
};

}  // namespace zb
