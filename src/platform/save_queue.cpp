// The saves handed over by the frame, written one at a time, in order, by the save thread.
#include "platform/save_queue.h"

#include <SDL.h>

#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <optional>
#include <set>
#include <system_error>
#include <utility>

#include "platform/log.h"

namespace zb {
namespace fs = std::filesystem;

namespace {

struct save_job {
  fs::path file;
  std::string key;  // the file's full path, to find its pending save whatever path named it
  bool remove = false;
  std::string bytes;
  file_check check;
  std::size_t max_bytes = max_save_bytes;
};

std::string key_of(const fs::path& file) {
  std::error_code ec;
  const fs::path absolute = fs::absolute(file, ec);
  return (ec ? file : absolute).lexically_normal().string();
}

bool run_job(const save_job& job) {
  if (!job.remove) return save_file_safely(job.file, job.bytes, job.check, job.max_bytes);
  std::error_code ec;
  fs::remove(job.file, ec);
  fs::remove(backup_path(job.file), ec);
  return true;
}

// What a pending job will leave of its file.
struct pending_content {
  bool removed = false;
  std::string bytes;
};

class save_queue {
 public:
  ~save_queue() { finish(); }

  void set_background(bool on) {
#ifdef __EMSCRIPTEN__
    on = false;
#endif
    if (!on) finish();
    const std::lock_guard lock(mutex_);
    background_ = on;
  }

  bool hand_over(save_job job) {
    {
      std::unique_lock lock(mutex_);
      if (background_ && start_thread()) {
        // The last save of the same file, not yet started, is replaced rather than followed: it
        // would be overwritten at once, and nothing was handed over after it.
        const bool front_busy = writing_ && queue_.size() == 1;
        if (!queue_.empty() && !front_busy && queue_.back().key == job.key) queue_.back() = std::move(job);
        else queue_.push_back(std::move(job));
        wake_.notify_all();
        return true;
      }
    }
    return run_job(job);
  }

  std::optional<pending_content> pending(const std::string& key) {
    const std::lock_guard lock(mutex_);
    for (auto job = queue_.rbegin(); job != queue_.rend(); ++job)
      if (job->key == key) return pending_content{job->remove, job->remove ? std::string() : job->bytes};
    return std::nullopt;
  }

  bool has_pending(const std::string& key) {
    const std::lock_guard lock(mutex_);
    for (const save_job& job : queue_)
      if (job.key == key) return true;
    return false;
  }

  // The folder's names with the pending saves into it applied in their order.
  void apply_pending(const fs::path& folder, std::set<fs::path>& files) {
    const std::string folder_key = key_of(folder);
    const std::lock_guard lock(mutex_);
    for (const save_job& job : queue_) {
      if (key_of(job.file.parent_path()) != folder_key) continue;
      const fs::path file = folder / job.file.filename();
      if (job.remove) {
        files.erase(file);
        files.erase(backup_path(file));
      } else {
        files.insert(file);
      }
    }
  }

  void wait() {
    std::unique_lock lock(mutex_);
    done_.wait(lock, [this] { return queue_.empty(); });
  }

  void finish() {
    SDL_Thread* thread = nullptr;
    {
      std::unique_lock lock(mutex_);
      done_.wait(lock, [this] { return queue_.empty(); });
      quitting_ = true;
      thread = std::exchange(thread_, nullptr);
    }
    wake_.notify_all();
    if (thread) SDL_WaitThread(thread, nullptr);
    const std::lock_guard lock(mutex_);
    quitting_ = false;
  }

 private:
  // Under the lock. False when no thread can be had: the save is then written at once.
  bool start_thread() {
#ifdef __EMSCRIPTEN__
    return false;
#else
    if (thread_) return true;
    // An SDL thread, like the game's other workers: SDL frees its per-thread data on its own.
    thread_ = SDL_CreateThread(run, "saves", this);
    if (!thread_) debug_log_once("save thread", std::string("cannot start the save thread (") + SDL_GetError() +
                                                    "); saves are written on the frame");
    return thread_ != nullptr;
#endif
  }

  static int run(void* self) {
    auto& q = *static_cast<save_queue*>(self);
    // A slow disk on demand, so tests and benchmarks can see what a save still pending does.
    const char* delay = std::getenv("ZB_SAVE_DELAY_MS");
    const int delay_ms = delay ? std::atoi(delay) : 0;
    std::unique_lock lock(q.mutex_);
    for (;;) {
      q.wake_.wait(lock, [&q] { return !q.queue_.empty() || q.quitting_; });
      if (q.queue_.empty()) return 0;
      // The job stays at the front while it is written, so loads still see its bytes; a job
      // handed over meanwhile goes behind it (a deque keeps the reference valid).
      q.writing_ = true;
      const save_job& job = q.queue_.front();
      lock.unlock();
      if (delay_ms > 0) SDL_Delay(static_cast<Uint32>(delay_ms));
      run_job(job);
      lock.lock();
      q.queue_.pop_front();
      q.writing_ = false;
      q.done_.notify_all();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_, done_;
  std::deque<save_job> queue_;  // oldest first; the front is being written while writing_
  bool writing_ = false, quitting_ = false, background_ = false;
  SDL_Thread* thread_ = nullptr;
};

save_queue& queue() {
  static save_queue q;
  return q;
}

}  // namespace

void saves_in_background(bool on) { queue().set_background(on); }

load_source load_save(const fs::path& file, const file_check& take, std::size_t max_bytes) {
  if (const std::optional<pending_content> pending = queue().pending(key_of(file))) {
    if (pending->removed) return load_source::none;
    if (pending->bytes.size() <= max_bytes && take(pending->bytes).empty()) return load_source::file;
    // Bytes the game made but its own load refuses: the disk, once written, decides as always.
    saves_wait();
  }
  return load_file_safely(file, take, max_bytes);
}

bool store_save(const fs::path& file, std::string bytes, file_check check, std::size_t max_bytes) {
  save_job job{file, key_of(file), false, std::move(bytes), std::move(check), max_bytes};
  return queue().hand_over(std::move(job));
}

bool save_pending(const fs::path& file) { return queue().has_pending(key_of(file)); }

void remove_save(const fs::path& file) {
  save_job job;
  job.file = file;
  job.key = key_of(file);
  job.remove = true;
  queue().hand_over(std::move(job));
}

std::vector<fs::path> saves_in_folder(const fs::path& folder) {
  std::set<fs::path> files;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    files.insert(folder / it->path().filename());
  queue().apply_pending(folder, files);
  return {files.begin(), files.end()};
}

void saves_wait() { queue().wait(); }

}  // namespace zb
