// Temp file, flush, rename; backup of the previous good version; damaged files moved aside.
#include "platform/safe_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <system_error>
#include <utility>

#include "platform/log.h"

#include <fcntl.h>
#include <sys/stat.h>
#ifdef _WIN32
#include <io.h>
#else
#include <sys/uio.h>
#include <unistd.h>
#include <climits>
#endif
#ifndef IOV_MAX
#define IOV_MAX 1024
#endif
#ifdef __EMSCRIPTEN__
extern "C" void zb_keep_saved_file(const char* path);
#endif

// Flags the Windows C library does not know: it has no links, FIFOs or devices to guard against.
#ifndef O_BINARY
#define O_BINARY 0
#endif
#ifndef O_NOFOLLOW
#define O_NOFOLLOW 0
#endif
#ifndef O_NONBLOCK
#define O_NONBLOCK 0
#endif
#ifndef O_NOCTTY
#define O_NOCTTY 0
#endif
#ifndef O_CLOEXEC
#define O_CLOEXEC 0
#endif
#ifndef S_ISFIFO
#define S_ISFIFO(m) false
#endif

namespace zb {
namespace fs = std::filesystem;

namespace {

enum class read_status { ok, missing, error, damaged };

struct read_result {
  read_status status = read_status::missing;
  std::string bytes;  // the content when ok, else why it could not be read or is no save
};

std::string errno_text(int error) { return std::generic_category().message(error); }

std::string name_of(const fs::path& file) { return file.filename().string(); }

// Reads a save without ever blocking on a FIFO or reading more than a save can hold: the type
// and size are those of the opened file itself, so a swap after a check changes nothing.
read_result read_whole(const fs::path& file, std::size_t max_bytes) {
  const int fd = ::open(file.string().c_str(), O_RDONLY | O_BINARY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    const int error = errno;
    if (error == ENOENT || error == ENOTDIR) return {read_status::missing, {}};
    if (error == ENXIO) return {read_status::damaged, "it is not a regular file"};  // a socket
    return {read_status::error, errno_text(error)};
  }
  struct stat info {};
  read_result result{read_status::ok, {}};
  if (::fstat(fd, &info) != 0) {
    result = {read_status::error, errno_text(errno)};
  } else if (S_ISDIR(info.st_mode)) {
    result = {read_status::damaged, "it is a folder"};
  } else if (!S_ISREG(info.st_mode)) {
    result = {read_status::damaged, "it is not a regular file"};
  } else if (static_cast<std::uintmax_t>(info.st_size) > max_bytes) {
    result = {read_status::damaged, "it is " + std::to_string(info.st_size) + " bytes, more than a save can be"};
  } else {
    char chunk[4096];
    for (;;) {
      const auto got = ::read(fd, chunk, sizeof chunk);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) {
        result = {read_status::error, errno_text(errno)};
        break;
      }
      if (got == 0) break;
      result.bytes.append(chunk, static_cast<std::size_t>(got));
      if (result.bytes.size() > max_bytes) {  // it grew while being read
        result = {read_status::damaged, "it is more bytes than a save can be"};
        break;
      }
    }
  }
  ::close(fd);
  return result;
}

bool sync_to_disk(int fd) {
#ifdef _WIN32
  return _commit(fd) == 0;
#else
  return ::fsync(fd) == 0;
#endif
}

// Makes the rename itself durable. Best effort: not every platform can open a folder.
void sync_folder(const fs::path& folder) {
#ifndef _WIN32
  const int fd = ::open(folder.empty() ? "." : folder.string().c_str(), O_RDONLY | O_DIRECTORY);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
#else
  (void)folder;
#endif
}

bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const auto put = ::write(fd, bytes.data(), static_cast<unsigned>(std::min<std::size_t>(bytes.size(), 1 << 30)));
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      if (put == 0) errno = EIO;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
  return true;
}

#if !defined(_WIN32) && !defined(__EMSCRIPTEN__)
// The buffer with the kept texts in their places, in as few calls as the system takes.
bool write_pieces(int fd, std::string_view bytes, const std::vector<std::pair<std::size_t, const std::string*>>& pieces) {
  if (pieces.empty()) return write_all(fd, bytes);
  std::vector<iovec> parts;
  parts.reserve(2 * pieces.size() + 1);
  std::size_t from = 0;
  for (const auto& [at, text] : pieces) {
    if (at > from) parts.push_back({const_cast<char*>(bytes.data() + from), at - from});
    if (!text->empty()) parts.push_back({const_cast<char*>(text->data()), text->size()});
    from = at;
  }
  if (bytes.size() > from) parts.push_back({const_cast<char*>(bytes.data() + from), bytes.size() - from});
  std::size_t next = 0;
  while (next < parts.size()) {
    const int count = static_cast<int>(std::min<std::size_t>(parts.size() - next, IOV_MAX));
    const auto put = ::writev(fd, parts.data() + next, count);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      if (put == 0) errno = EIO;
      return false;
    }
    // Past the parts written whole, then into the one written in part.
    auto left = static_cast<std::size_t>(put);
    while (next < parts.size() && left >= parts[next].iov_len) left -= parts[next++].iov_len;
    if (left > 0) {
      parts[next].iov_base = static_cast<char*>(parts[next].iov_base) + left;
      parts[next].iov_len -= left;
    }
  }
  return true;
}
#elif defined(_WIN32)
// Kept texts are copied into the buffer here, so there are no pieces.
bool write_pieces(int fd, std::string_view bytes, const std::vector<std::pair<std::size_t, const std::string*>>&) {
  return write_all(fd, bytes);
}
#endif

// Creates the temp file fresh: never through a link or into a file someone left at its name.
// A leftover (a crash, a planted link) is unlinked, which removes a link, never its target.
int create_fresh(const fs::path& tmp, std::string& why) {
  const int flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_BINARY | O_CLOEXEC;
  int fd = ::open(tmp.string().c_str(), flags, 0644);
  if (fd < 0 && errno == EEXIST) {
    std::error_code ec;
    if (fs::is_directory(fs::symlink_status(tmp, ec))) {
      why = "cannot create " + name_of(tmp) + ": a folder is in its place";
      return -1;
    }
    fs::remove(tmp, ec);
    fd = ::open(tmp.string().c_str(), flags, 0644);
  }
  if (fd < 0) why = "cannot create " + name_of(tmp) + ": " + errno_text(errno);
  return fd;
}

// Writes the whole file through its temp file; "" on success, else why not.
std::string write_atomically(const fs::path& file, std::string_view bytes) {
  const fs::path tmp = temp_path(file);
  std::string why;
  const int fd = create_fresh(tmp, why);
  if (fd < 0) return why;

  if (!write_all(fd, bytes) || !sync_to_disk(fd)) {
    why = "cannot write " + name_of(tmp) + ": " + errno_text(errno);
  }
  if (::close(fd) != 0 && why.empty()) {
    why = "cannot write " + name_of(tmp) + ": " + errno_text(errno);
  }
  std::error_code ec;
  if (why.empty()) {
    fs::rename(tmp, file, ec);
    if (ec) why = "cannot rename " + name_of(tmp) + " to " + name_of(file) + ": " + ec.message();
  }
  if (!why.empty()) {
    fs::remove(tmp, ec);
    return why;
  }
  sync_folder(file.parent_path());
  return {};
}

// Says once what became of a damaged file: a save re-reads its file, and a file that cannot be
// moved aside would otherwise be reported again at every save.
void report_damage(const fs::path& file, const std::string& why) {
  if (auto aside = move_aside_damaged(file)) {
    debug_log(file.string() + " is damaged (" + why + "); kept as " + name_of(*aside));
  } else {
    debug_log_once("damaged " + file.string() + why,
                   file.string() + " is damaged (" + why + ") and could not be moved aside");
  }
}

enum class try_outcome { missing, taken, refused };

try_outcome try_load(const fs::path& file, const file_check& take, std::size_t max_bytes) {
  read_result read = read_whole(file, max_bytes);
  if (read.status == read_status::missing) return try_outcome::missing;
  if (read.status == read_status::error) {
    debug_log_once("read " + file.string() + read.bytes, "cannot read " + file.string() + ": " + read.bytes);
    return try_outcome::refused;
  }
  const std::string why = read.status == read_status::damaged ? read.bytes : take(read.bytes);
  if (why.empty()) return try_outcome::taken;
  report_damage(file, why);
  return try_outcome::refused;
}

}  // namespace

fs::path backup_path(const fs::path& file) { return fs::path(file) += ".bak"; }

fs::path temp_path(const fs::path& file) { return fs::path(file) += ".tmp"; }

std::optional<fs::path> move_aside_damaged(const fs::path& file) {
  std::error_code ec;
  for (int n = 1;; ++n) {
    fs::path aside = fs::path(file) += ".damaged-" + std::to_string(n);
    // symlink_status, so that a dangling link still counts as a taken name.
    const fs::file_type type = fs::symlink_status(aside, ec).type();
    if (type == fs::file_type::not_found) {
      fs::rename(file, aside, ec);
      if (ec) return std::nullopt;
      return aside;
    }
    if (ec) return std::nullopt;  // the folder cannot even be looked into
  }
}

load_source load_file_safely(const fs::path& file, const file_check& take, std::size_t max_bytes) {
  const try_outcome main = try_load(file, take, max_bytes);
  if (main == try_outcome::taken) return load_source::file;

  const fs::path backup = backup_path(file);
  const try_outcome previous = try_load(backup, take, max_bytes);
  if (previous == try_outcome::taken) {
    debug_log_once("from backup " + file.string(),
                   "loaded " + file.string() + " from its previous version " + name_of(backup));
    return load_source::backup;
  }
  if (main == try_outcome::missing && previous == try_outcome::missing) return load_source::none;
  debug_log("no good version of " + file.string() + " is left; starting from the defaults");
  return load_source::damaged;
}

bool save_file_safely(const fs::path& file, std::string_view bytes, const file_check& check, std::size_t max_bytes) {
  auto fail = [&](const std::string& why) {
    debug_log_once("save " + file.string(),
                   "cannot save " + file.string() + ": " + why + "; the file on disk is kept");
    return false;
  };

  const read_result current = read_whole(file, max_bytes);
  if (current.status == read_status::error) {
    return fail("its current content cannot be read (" + current.bytes + ")");
  }
  if (current.status != read_status::missing) {
    const std::string damage = current.status == read_status::damaged ? current.bytes : check(current.bytes);
    if (damage.empty()) {
      if (std::string why = write_atomically(backup_path(file), current.bytes); !why.empty()) {
        return fail(why);
      }
    } else if (auto aside = move_aside_damaged(file)) {
      debug_log(file.string() + " is damaged (" + damage + "); kept as " + name_of(*aside));
    } else {
      return fail("it is damaged (" + damage + ") and cannot be moved aside");
    }
  }
  if (std::string why = write_atomically(file, bytes); !why.empty()) return fail(why);

#ifdef __EMSCRIPTEN__
  // The browser's save folder lives in memory until it is copied to IndexedDB: the file and its
  // previous version go there at once (web/idb_saves.js), so a tab closed next keeps them.
  zb_keep_saved_file(file.string().c_str());
  zb_keep_saved_file(backup_path(file).string().c_str());
#endif
  return true;
}

output_file::~output_file() { close(); }

void output_file::fail(const std::string& what, int error_number) {
  if (error_.empty()) error_ = what + " '" + file_.string() + "': " + errno_text(error_number);
}

bool output_file::open(const fs::path& file) {
  close();
  file_ = file;
  error_.clear();
  // Following a link is what the user asked for; O_TRUNC and O_CREAT act only on a regular
  // file or a missing one, so a device stays a device. O_NONBLOCK makes a FIFO with no reader
  // an error instead of a hang.
  fd_ = ::open(file.string().c_str(), O_WRONLY | O_CREAT | O_BINARY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
  if (fd_ < 0) {
    const int error = errno;
    if (error == ENXIO) error_ = "cannot write '" + file.string() + "': it is a FIFO that no program reads";
    else fail(error == EISDIR ? "cannot write a folder" : "cannot write", error);
    return false;
  }
  struct stat info {};
  if (::fstat(fd_, &info) == 0 && S_ISREG(info.st_mode)) {
#ifndef _WIN32
    // Not a new (empty) file: truncating one makes the file system flush all of it at close,
    // which a long trace would wait for.
    if (info.st_size > 0 && ::ftruncate(fd_, 0) != 0) fail("cannot write", errno);
#endif
  }
#ifndef _WIN32
  // Writes wait for a slow reader like any other program's would.
  const int flags = ::fcntl(fd_, F_GETFL);
  if (flags >= 0) ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK);
#endif
  return error_.empty();
}

void output_file::write(std::string_view bytes) {
  if (fd_ < 0 || !error_.empty()) return;
  buffer_.append(bytes);
  if (buffer_.size() >= (std::size_t{1} << 20)) flush();
}

void output_file::write_kept(const std::shared_ptr<const std::string>& text) {
  if (fd_ < 0 || !error_.empty() || !text) return;
#if defined(_WIN32) || defined(__EMSCRIPTEN__)
  buffer_ += *text;  // no gathered writes here: copied like any other bytes
#else
  if (kept_.empty() || kept_.back() != text) kept_.push_back(text);
  pieces_.push_back({buffer_.size(), kept_.size() - 1});
  kept_bytes_ += text->size();
#endif
}

void output_file::drop_pending() {
  buffer_.clear();
  pieces_.clear();
  kept_.clear();
  kept_bytes_ = 0;
}

void output_file::written_to() {
  if (fd_ < 0 || !error_.empty()) drop_pending();
  // A few hundred kept pieces at most, so that a batch goes in one gathered write.
  else if (buffer_.size() + kept_bytes_ >= (std::size_t{1} << 20) || pieces_.size() >= 256) flush();
}

void output_file::flush() {
  if (fd_ < 0 || !error_.empty() || (buffer_.empty() && pieces_.empty())) {
    drop_pending();
    return;
  }
#ifdef __EMSCRIPTEN__
  if (!write_all(fd_, buffer_)) fail("cannot write", errno);
  buffer_.clear();
#else
  wait_for_writer();
  if (!error_.empty()) {
    drop_pending();
    return;
  }
  if (!writer_.joinable()) {
    writer_ = std::thread([this] {
      std::vector<std::pair<std::size_t, const std::string*>> pieces;
      std::unique_lock lock(mutex_);
      for (;;) {
        changed_.wait(lock, [this] { return busy_ || quitting_; });
        if (!busy_) return;
        lock.unlock();
        pieces.clear();
        for (const kept_piece& piece : handed_pieces_) pieces.push_back({piece.at, handed_kept_[piece.text].get()});
        const int error = write_pieces(fd_, handed_, pieces) ? 0 : errno;
        lock.lock();
        handed_.clear();
        handed_pieces_.clear();
        handed_kept_.clear();
        if (error && !writer_errno_) writer_errno_ = error;
        busy_ = false;
        changed_.notify_all();
      }
    });
  }
  {
    const std::lock_guard lock(mutex_);
    handed_.swap(buffer_);
    handed_pieces_.swap(pieces_);
    handed_kept_.swap(kept_);
    busy_ = true;
  }
  changed_.notify_all();
  drop_pending();
#endif
}

void output_file::wait_for_writer() {
#ifndef __EMSCRIPTEN__
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return !busy_; });
  if (writer_errno_) fail("cannot write", std::exchange(writer_errno_, 0));
#endif
}

bool output_file::close() {
  if (fd_ < 0) return error_.empty();
  flush();
#ifndef __EMSCRIPTEN__
  wait_for_writer();
  if (writer_.joinable()) {
    {
      const std::lock_guard lock(mutex_);
      quitting_ = true;
    }
    changed_.notify_all();
    writer_.join();
    quitting_ = false;
  }
#endif
  if (::close(fd_) != 0) fail("cannot write", errno);
  fd_ = -1;
  return error_.empty();
}

std::string write_user_file(const fs::path& file, std::string_view bytes) {
  // The file a link leads to, so that the link itself stays.
  fs::path target = file;
  std::error_code ec;
  for (int hops = 0; hops < 40 && fs::is_symlink(fs::symlink_status(target, ec)); ++hops) {
    const fs::path next = fs::read_symlink(target, ec);
    if (ec) break;
    target = next.is_absolute() ? next : target.parent_path() / next;
  }
  const fs::file_status status = fs::status(target, ec);
  if (status.type() == fs::file_type::not_found || fs::is_regular_file(status)) {
    if (std::string why = write_atomically(target, bytes); !why.empty()) return why + " (for '" + file.string() + "')";
    return {};
  }
  output_file out;
  if (out.open(file)) out.write(bytes);
  out.close();
  return out.error();
}

}  // namespace zb
