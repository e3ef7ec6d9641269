// PNG files of the game's pictures (the death capture, the pause's still picture, screenshots) are
// encoded and written on a worker thread, so saving one never holds up a frame; in a window the
// worker also draws the picture of the screen the game reads (draw_capture.cpp). Until a file is
// complete its pixels stay in memory: a sprite made from it reads them from there (waiting for
// them to be drawn; a window showing the screen's picture over itself draws its calls instead,
// window_still), and other readers wait for the file (picture_wait). The browser build has no
// threads and writes at once.
#include <stb_image_write.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <utility>

#include "platform/draw.h"
#include "platform/draw_internal.h"
#include "platform/log.h"
#include "platform/safe_file.h"

namespace zb {
namespace draw_detail {
namespace {

struct picture_job {
  std::filesystem::path file;  // empty: only draw `from` (a surface's picture)
  int width, height;
  std::vector<std::uint8_t> rgba;
  // Or the pixels are `part` of a picture the worker draws first.
  std::shared_ptr<kept_picture> from;
  SDL_Rect part{};
  bool opaque = false;
};

thread_local bool on_worker = false;

// Part of a drawn picture; false when it could not be drawn.
bool cut(const kept_picture& from, const SDL_Rect& part, bool opaque, std::vector<std::uint8_t>& rgba) {
  if (!from.ok || part.x < 0 || part.y < 0 || part.x + part.w > from.pixels_w() || part.y + part.h > from.pixels_h())
    return false;
  rgba.resize(std::size_t(part.w) * part.h * 4);
  for (int y = 0; y < part.h; ++y)
    std::memcpy(&rgba[std::size_t(y) * part.w * 4],
                &from.pixels[(std::size_t(part.y + y) * from.pixels_w() + part.x) * 4], std::size_t(part.w) * 4);
  if (from.argb())  // B, G, R, A in memory
    for (std::size_t i = 0; i < rgba.size(); i += 4) std::swap(rgba[i], rgba[i + 2]);
  if (opaque)
    for (std::size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
  return true;
}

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
    results_[key_of(job.file)] = encode_and_write(job);  // nothing here draws on the worker
#else
    std::lock_guard lock(mutex_);
    // An SDL thread: the worker draws with SDL, whose per-thread data SDL's own threads free.
    if (!worker_) worker_ = SDL_CreateThread(run, "pictures", this);
    if (!worker_) {
      debug_log(std::string("cannot start the picture writer: ") + SDL_GetError());
      if (job.from) job.from->ready = true;  // never drawn: its readers are told it failed
      if (!job.file.empty()) results_[key_of(job.file)] = false;
      done_.notify_all();
      return;
    }
    queue_.push_back(std::move(job));
    wake_.notify_all();
#endif
  }

  // The newest pixels queued for the file, copied (waiting for them to be drawn); false when no
  // write of it is pending.
  bool pending_pixels(const std::string& key, int& w, int& h, std::vector<std::uint8_t>* rgba) {
    std::unique_lock lock(mutex_);
    for (auto job = queue_.rbegin(); job != queue_.rend(); ++job) {
      if (key_of(job->file) != key) continue;
      // The worker draws in order: a picture queued after the one it draws is not there yet.
      if (on_worker && job->from && !job->from->ready) continue;
      w = job->width;
      h = job->height;
      if (!rgba) return true;
      if (!job->from) {
        *rgba = job->rgba;
        return true;
      }
      // The job may be done and gone while this waits; the picture stays.
      const std::shared_ptr<kept_picture> from = job->from;
      const SDL_Rect part = job->part;
      const bool opaque = job->opaque;
      done_.wait(lock, [&] { return from->ready; });
      return cut(*from, part, opaque, *rgba);
    }
    return false;
  }

  std::shared_ptr<const kept_picture> being_saved(const std::string& key) {
    std::lock_guard lock(mutex_);
    for (auto job = queue_.rbegin(); job != queue_.rend(); ++job)
      if (key_of(job->file) == key) return job->from;
    return nullptr;
  }

  void hold(bool held) {
    std::lock_guard lock(mutex_);
    held_ = held;
    held_until_ = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    wake_.notify_all();
  }

  bool drawn(kept_picture& picture) {
    std::unique_lock lock(mutex_);
    done_.wait(lock, [&] { return picture.ready; });
    return picture.ok;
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
    if (worker_) SDL_WaitThread(worker_, nullptr);
    worker_ = nullptr;
    stopping_ = false;
  }

 private:
  static int run(void* writer) {
    static_cast<picture_writer*>(writer)->work();
    return 0;
  }

  void work() {
    on_worker = true;
    // Its own drawing state: pictures are drawn here while the frame loop draws on.
    draw_state own;
    own.worker = true;
    current_state = &own;
    current_keep = &own;
    std::unique_lock lock(mutex_);
    for (;;) {
      wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
      // Held back by a test: at most for a while, so a reader that waits for it is seen to.
      while (held_ && !stopping_)
        if (wake_.wait_until(lock, held_until_) == std::cv_status::timeout) held_ = false;
      if (queue_.empty()) break;
      // The job stays queued while it is written: its pixels answer readers until the file is whole.
      picture_job& job = queue_.front();
      const std::shared_ptr<kept_picture> from = job.from;
      lock.unlock();
      if (from && !from->ready) {
        const bool drawn = draw_on_worker(*from);
        lock.lock();
        from->ok = drawn;
        from->ready = true;
        done_.notify_all();
        lock.unlock();
      }
      bool ok = true;
      if (!job.file.empty()) {
        if (from) ok = cut(*from, job.part, job.opaque, job.rgba);
        if (!ok) debug_log("cannot draw the picture " + job.file.string());
        ok = ok && encode_and_write(job);
      }
      lock.lock();
      if (!job.file.empty()) results_[key_of(job.file)] = ok;
      queue_.pop_front();
      done_.notify_all();
    }
    lock.unlock();
    worker_finish();
    current_state = &the_state;
    current_keep = &the_state;
  }

  std::mutex mutex_;
  std::condition_variable wake_, done_;
  std::deque<picture_job> queue_;
  std::map<std::string, bool> results_;  // whether the last write of each file worked
  bool stopping_ = false;
  bool held_ = false;
  std::chrono::steady_clock::time_point held_until_;
  SDL_Thread* worker_ = nullptr;
};

picture_writer& writer() {
  static picture_writer w;
  return w;
}

}  // namespace

bool write_png(const std::filesystem::path& file, int width, int height, const std::uint8_t* rgba) {
  if (width <= 0 || height <= 0) return false;
  writer().add({file, width, height, std::vector<std::uint8_t>(rgba, rgba + std::size_t(width) * height * 4), {}, {}, false});
  return true;
}

bool write_png_of(const std::filesystem::path& file, std::shared_ptr<kept_picture> picture, const SDL_Rect& part,
                  bool opaque) {
  if (part.w <= 0 || part.h <= 0 || !picture) return false;
  const int w = part.w, h = part.h;
  writer().add({file, w, h, {}, std::move(picture), part, opaque});
  return true;
}

void draw_later(std::shared_ptr<kept_picture> picture) {
  if (picture) writer().add({{}, picture->pixels_w(), picture->pixels_h(), {}, std::move(picture), {}, false});
}

bool picture_drawn(kept_picture& picture) { return writer().drawn(picture); }

std::shared_ptr<const kept_picture> picture_being_saved(const std::filesystem::path& file) {
  return writer().being_saved(key_of(file));
}

void hold_picture_worker(bool held) { writer().hold(held); }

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
