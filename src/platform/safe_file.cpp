// Temp file, flush, rename; backup of the previous good version; damaged files moved aside.
#include "platform/safe_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "platform/log.h"

#ifdef _WIN32
#include <io.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace zb {
namespace fs = std::filesystem;

namespace {

enum class read_status { ok, missing, error };

struct read_result {
  read_status status = read_status::missing;
  std::string bytes;  // the content when ok, else why it could not be read
};

std::string errno_text(int error) { return std::generic_category().message(error); }

std::string name_of(const fs::path& file) { return file.filename().string(); }

read_result read_whole(const fs::path& file) {
  std::error_code ec;
  const fs::file_status status = fs::status(file, ec);
  if (status.type() == fs::file_type::not_found) return {read_status::missing, {}};
  if (ec) return {read_status::error, ec.message()};
  if (fs::is_directory(status)) return {read_status::error, "it is a folder"};

  std::FILE* in = std::fopen(file.string().c_str(), "rb");
  if (in == nullptr) return {read_status::error, errno_text(errno)};
  read_result result{read_status::ok, {}};
  char chunk[4096];
  std::size_t got = 0;
  while ((got = std::fread(chunk, 1, sizeof chunk, in)) > 0) result.bytes.append(chunk, got);
  if (std::ferror(in)) result = {read_status::error, errno_text(errno)};
  std::fclose(in);
  return result;
}

bool sync_to_disk(std::FILE* out) {
#ifdef _WIN32
  return _commit(_fileno(out)) == 0;
#else
  return ::fsync(fileno(out)) == 0;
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

// Writes the whole file through its temp file; "" on success, else why not.
std::string write_atomically(const fs::path& file, std::string_view bytes) {
  const fs::path tmp = temp_path(file);
  std::FILE* out = std::fopen(tmp.string().c_str(), "wb");
  if (out == nullptr) return "cannot create " + name_of(tmp) + ": " + errno_text(errno);

  std::string why;
  if (std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size() || std::fflush(out) != 0 ||
      !sync_to_disk(out)) {
    why = "cannot write " + name_of(tmp) + ": " + errno_text(errno);
  }
  if (std::fclose(out) != 0 && why.empty()) {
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

enum class try_outcome { missing, taken, refused };

try_outcome try_load(const fs::path& file, const file_check& take) {
  read_result read = read_whole(file);
  if (read.status == read_status::missing) return try_outcome::missing;
  if (read.status == read_status::error) {
    debug_log("cannot read " + file.string() + ": " + read.bytes);
    return try_outcome::refused;
  }
  const std::string why = take(read.bytes);
  if (why.empty()) return try_outcome::taken;
  if (auto aside = move_aside_damaged(file)) {
    debug_log(file.string() + " is damaged (" + why + "); kept as " + name_of(*aside));
  } else {
    debug_log(file.string() + " is damaged (" + why + ") and could not be moved aside");
  }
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

load_source load_file_safely(const fs::path& file, const file_check& take) {
  const try_outcome main = try_load(file, take);
  if (main == try_outcome::taken) return load_source::file;

  const fs::path backup = backup_path(file);
  const try_outcome previous = try_load(backup, take);
  if (previous == try_outcome::taken) {
    debug_log("loaded " + file.string() + " from its previous version " + name_of(backup));
    return load_source::backup;
  }
  if (main == try_outcome::missing && previous == try_outcome::missing) return load_source::none;
  debug_log("no good version of " + file.string() + " is left; starting from the defaults");
  return load_source::damaged;
}

bool save_file_safely(const fs::path& file, std::string_view bytes, const file_check& check) {
  auto fail = [&](const std::string& why) {
    debug_log_once("save " + file.string(),
                   "cannot save " + file.string() + ": " + why + "; the file on disk is kept");
    return false;
  };

  const read_result current = read_whole(file);
  if (current.status == read_status::error) {
    return fail("its current content cannot be read (" + current.bytes + ")");
  }
  if (current.status == read_status::ok) {
    if (const std::string damage = check(current.bytes); damage.empty()) {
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
  // The browser's save folder lives in memory until it is copied to IndexedDB.
  // A failed sync (a full quota) would lose the save on reload: say so on the console.
  EM_ASM(FS.syncfs(false, function(err) { if (err) console.error('zogbim: saving to IndexedDB failed: ' + err); }););
#endif
  return true;
}

}  // namespace zb
