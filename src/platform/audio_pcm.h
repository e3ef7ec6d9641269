// The samples of one sound as the mixer reads them: 16-bit, one or two channels, at the file's own
// rate. The mixer's linear interpolation converts the rate together with the pitch, so a sound is
// resampled once.
//
// A WAV file is decoded whole when it opens, an OGG file no longer than `whole_seconds` the first
// time its samples are wanted (reserve, or a frame read): its length is known from the start. A
// longer OGG (the music) is streamed: the compressed file is read into memory when it opens, and
// its frames are decoded while it plays into a small window that slides along with the voice, so
// a track never sits decoded in memory and the audio thread never touches a file. The window and
// the first frames (kept for the loop seam) are sized once on the main thread, so the audio thread
// never allocates. A streamed sound serves one voice well; two voices of it at different places
// still sound right, at the cost of a seek at every turn.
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
  static constexpr double whole_seconds = 10;
  static std::unique_ptr<audio_pcm> open(const std::filesystem::path& file, std::string* error,
                                         double stream_longer_than = whole_seconds);

  int rate() const { return rate_; }
  int channels() const { return channels_; }
  std::int64_t frames() const { return frames_; }
  double seconds() const { return static_cast<double>(frames_) / rate_; }

  bool streamed() const { return vorbis_ != nullptr && !undecoded_; }

  // Sizes a streamed sound's window (in frames), or decodes a short one whole; main thread,
  // before a device voice reads it. Does nothing for a sound in memory or one already sized.
  static constexpr int default_window = 32768;
  void reserve(int window_frames = default_window);
  // The `channels()` samples of frame i, or null outside the sound (and for a streamed sound not
  // yet sized, or past where a damaged stream ends). The pointer holds until the next call.
  const std::int16_t* frame(std::int64_t i);

 private:
  audio_pcm() = default;
  void slide_to(std::int64_t first);
  void decode_whole();
  bool undecoded_ = false;  // a short OGG not decoded yet: vorbis_ and file_ hold it until then
  int rate_ = 0;
  int channels_ = 1;
  std::int64_t frames_ = 0;
  std::vector<std::int16_t> samples_;  // the whole sound, or a streamed sound's window

  // Streaming.
  stb_vorbis* vorbis_ = nullptr;
  std::vector<unsigned char> file_;    // the compressed file, which the decoder reads
  std::vector<std::int16_t> head_;     // the first frames, for a loop's seam
  std::int64_t head_frames_ = 0;
  std::int64_t window_frames_ = 0;
  std::int64_t window_start_ = 0, window_end_ = 0;  // the frames the window holds
};

}  // namespace zb
