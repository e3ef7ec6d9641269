// PNG files of the game's pictures (the death capture, the pause's still picture, screenshots) are
// encoded and written on a worker thread, so saving one never holds up a frame. Until a file is
// complete its pixels stay in memory: a sprite made from it reads them from there, and other
// readers wait for the file (picture_wait). The browser build has no threads and writes at once.
#include <stb_image_write.h>

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

#include "platform/draw.h"
#include "platform/draw_internal.h"
#include "platform/log.h"
#include "platform/safe_file.h"

namespace zb {
namespace draw_detail {
namespace {

struct picture_job {
  std::filesystem::path file;
  int width, height;
  std::vector<std::uint8_t> rgba;
};

// Encoded in memory, then written by the one writer of user files: a device stays a device and a
// link stays a link.
bool encode_and_write(const picture_job& job) {
  std::string png;
  stbi_write_png_compression_level = 1;
  const auto append = [](void* to, void* data, int size) {
    static_cast<std::string*>(to)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
  };
  if (!stbi_write_png_to_func(append, &png, job.width, job.height, 4, job.rgba.data(), job.width * 4)) {
    debug_log("cannot encode the picture " + job.file.string());
    return false;
  }
  if (const std::string why = write_user_file(job.file, png); !why.empty()) {
    debug_log("cannot write the picture " + job.file.string() + ": " + why);
    return false;
  }
  return true;
}

std::string key_of(const std::filesystem::path& file) {
  std::error_code ec;
  std::filesystem::path absolute = std::filesystem::absolute(file, ec);
  return (ec ? file : absolute).lexically_normal().string();
}

class picture_writer {
 public:
  ~picture_writer() { stop(); }

  void add(picture_job job) {
#ifdef __EMSCRIPTEN__
    results_[key_of(job.file)] = encode_and_write(job);
#else
    std::lock_guard lock(mutex_);
    if (!worker_.joinable()) worker_ = std::thread([this] { work(); });
    queue_.push_back(std::move(job));
    wake_.notify_all();
#endif
  }

  // The newest pixels queued for the file, copied; false when no write of it is pending.
  bool pending_pixels(const std::string& key, int& w, int& h, std::vector<std::uint8_t>* rgba) {
    std::lock_guard lock(mutex_);
    for (auto job = queue_.rbegin(); job != queue_.rend(); ++job) {
      if (key_of(job->file) != key) continue;
      w = job->width;
      h = job->height;
      if (rgba) *rgba = job->rgba;
      return true;
    }
    return false;
  }

  bool wait(const std::string& key) {
    std::unique_lock lock(mutex_);
    done_.wait(lock, [&] {
      for (const picture_job& job : queue_)
        if (key_of(job.file) == key) return false;
      return true;
    });
    auto r = results_.find(key);
    return r == results_.end() || r->second;
  }

  // Finishes every queued file, then ends the thread.
  void stop() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
      wake_.notify_all();
    }
    if (worker_.joinable()) worker_.join();
    stopping_ = false;
  }

 private:
  void work() {
    std::unique_lock lock(mutex_);
    for (;;) {
      wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
      if (queue_.empty()) return;
      // The job stays queued while it is written: its pixels answer readers until the file is whole.
      const picture_job& job = queue_.front();
      lock.unlock();
      const bool ok = encode_and_write(job);
      lock.lock();
      results_[key_of(job.file)] = ok;
      queue_.pop_front();
      done_.notify_all();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_, done_;
  std::deque<picture_job> queue_;
  std::map<std::string, bool> results_;  // whether the last write of each file worked
  bool stopping_ = false;
  std::thread worker_;
};

picture_writer& writer() {
  static picture_writer w;
  return w;
}

}  // namespace

bool write_png(const std::filesystem::path& file, int width, int height, const std::uint8_t* rgba) {
  if (width <= 0 || height <= 0) return false;
  writer().add({file, width, height, std::vector<std::uint8_t>(rgba, rgba + std::size_t(width) * height * 4)});
  return true;
}

bool pending_picture(const std::filesystem::path& file, int& width, int& height, std::vector<std::uint8_t>* rgba) {
  return writer().pending_pixels(key_of(file), width, height, rgba);
}

void pictures_finish() { writer().stop(); }

}  // namespace draw_detail

bool picture_wait(const std::filesystem::path& file) { return draw_detail::writer().wait(draw_detail::key_of(file)); }

bool picture_size(const std::filesystem::path& file, int& width, int& height) {
  return draw_detail::pending_picture(file, width, height, nullptr);
}

}  // namespace zb
