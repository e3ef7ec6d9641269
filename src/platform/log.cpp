/*
 * Writes each message to stderr, and also to a capture buffer and a log file when those are on.
 * One mutex guards writes to the shared state; it is recursive because functions here call
 * debug_log while holding it.
 */
#include "platform/log.h"

#include <cstdio>
#include <mutex>
#include <set>
#include <string>

namespace zb {
namespace {
bool capturing = false;
std::string captured;
std::set<std::string, std::less<>> once_keys;

struct log_file {
  std::FILE* f = nullptr;
  ~log_file() {
    if (f) std::fclose(f);
  }
} file;

// The picture worker logs too (a failed write, a sprite it cannot read).
std::recursive_mutex mutex;
}  // namespace

void debug_log(std::string_view line) {
  std::lock_guard lock(mutex);
  if (capturing) {
    captured.append(line);
    captured.push_back('\n');
  }
  // The precision bounds the print, as a string_view need not end in a null.
  std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
  if (file.f) {
    // Flushed at once, so the log survives a crash.
    std::fprintf(file.f, "%.*s\n", static_cast<int>(line.size()), line.data());
    std::fflush(file.f);
  }
}

void debug_log_to_file(const std::filesystem::path& path) {
  std::lock_guard lock(mutex);
  if (file.f) std::fclose(file.f);
  file.f = std::fopen(path.string().c_str(), "w");
  if (!file.f) debug_log("log: cannot write " + path.string() + "; messages go to the console only");
}

void debug_log_once(std::string_view key, std::string_view line) {
  std::lock_guard lock(mutex);
  if (once_keys.contains(key)) return;
  once_keys.emplace(key);
  debug_log(line);
}

void debug_log_capture(bool on) {
  std::lock_guard lock(mutex);
  capturing = on;
  // Cleared on switching off too, so the text must be read before that. A new capture also forgets
  // the keys, letting once-only lines appear again.
  captured.clear();
  if (on) once_keys.clear();
}

std::string_view debug_log_captured() { return captured; }

}  // namespace zb
