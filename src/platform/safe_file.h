// Reading and writing the player's files so that a save never loses what was there before.
//
// A save goes to "<file>.tmp" in the same folder, is flushed to the disk, then renamed over the
// file, so a crash leaves either the old file or the new one, never half of one; a leftover
// ".tmp" is ignored by loads and replaced by the next save. Before the file is replaced, its
// current content, when it is valid, is copied to "<file>.bak": the previous good version.
//
// A file whose content is not valid is never overwritten or deleted: it is renamed to
// "<file>.damaged-N" (the first free N from 1) and the load falls back to "<file>.bak", or to an
// empty store. A missing file is an empty store, unless a backup is left (a save folder
// tidied by hand, or a crash on a platform whose rename is not atomic): then the backup loads.
// The save folder itself must exist; it is never created here.
//
// Only a regular file (or a link to one) of at most max_save_bytes is read; anything else in a
// save's place (a folder, a FIFO, a device, a huge file) is damaged and moved aside unread. The
// temp file is created fresh, never through a link or a special file left at its name.
#pragma once
#include <condition_variable>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace zb {

// Says why some bytes are not a valid image of a file, or returns "" when they are. A load's
// check also takes the bytes into its store, and must leave the store untouched when it refuses.
inline constexpr std::size_t max_save_bytes = std::size_t{1} << 20;  // saves are a few KiB

using file_check = std::function<std::string(std::string_view bytes)>;

// Where a load found its data.
enum class load_source {
  none,     // neither the file nor a backup exists: the store starts empty
  file,     // the file itself
  backup,   // the file was missing, unreadable or damaged; the previous good version was taken
  damaged,  // the file and its backup were unreadable or damaged: the store starts empty
};

// A file of more than max_bytes counts as damaged (a replay of a long game may pass a save's
// size; it gives its own bound).
load_source load_file_safely(const std::filesystem::path& file, const file_check& take,
                             std::size_t max_bytes = max_save_bytes);

// Replaces the file with bytes; `check` tells whether the file's current content is a good
// version worth keeping as the backup. On any failure the file on disk stays as it was, the
// failure is reported once per file on the debug console and the result is false.
bool save_file_safely(const std::filesystem::path& file, std::string_view bytes,
                      const file_check& check, std::size_t max_bytes = max_save_bytes);

std::filesystem::path backup_path(const std::filesystem::path& file);
std::filesystem::path temp_path(const std::filesystem::path& file);

// Renames a damaged file to the first free "<file>.damaged-N"; gives the new name, or nothing
// when the rename failed (the file then stays where it was).
std::optional<std::filesystem::path> move_aside_damaged(const std::filesystem::path& file);

// A file the program writes for the user (--trace, --record, --screenshot, the game's pictures).
// A regular file or a new one is written in place (through a link to its target, the link
// staying); a device or FIFO is written into as it is, never replaced; a FIFO that no one reads
// and a folder are refused. Writes are buffered; any failure sticks and is told by error().
class output_file {
 public:
  output_file() = default;
  ~output_file();
  output_file(const output_file&) = delete;
  output_file& operator=(const output_file&) = delete;

  bool open(const std::filesystem::path& file);  // false with error() saying why
  void write(std::string_view bytes);
  // The buffer itself, for a writer that puts its bytes straight in (the trace, a line at a time)
  // and calls written_to after each piece, which hands a full buffer on.
  std::string& buffer() { return buffer_; }
  // Text the caller keeps and may write again and again (the trace's counts, the same on most
  // lines): written where the buffer stands now, by reference instead of copied into it. The
  // caller changes a kept text only by making a new one.
  void write_kept(const std::shared_ptr<const std::string>& text);
  void written_to();
  bool close();                                   // flushes; false when anything failed
  bool is_open() const { return fd_ >= 0; }
  explicit operator bool() const { return is_open() && error_.empty(); }
  // "" while every write went through, else the first failure ("cannot write 'x': No space...").
  const std::string& error() const { return error_; }

 private:
  void flush();
  void fail(const std::string& what, int error_number);
  void wait_for_writer();  // until the buffer handed over is written; takes over its error

  // A kept text and where in the buffer it goes; texts repeated line after line are listed once.
  struct kept_piece {
    std::size_t at;
    std::size_t text;
  };
  void drop_pending();

  int fd_ = -1;
  std::filesystem::path file_;
  std::string buffer_, error_;
  std::vector<kept_piece> pieces_;
  std::vector<std::shared_ptr<const std::string>> kept_;
  std::size_t kept_bytes_ = 0;
#ifndef __EMSCRIPTEN__
  // Full buffers are written by a thread of the file's own, so a program writing much (a trace
  // of every frame) does not wait on the disk; one buffer at a time, in order.
  std::thread writer_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::string handed_;  // being written
  std::vector<kept_piece> handed_pieces_;
  std::vector<std::shared_ptr<const std::string>> handed_kept_;
  bool busy_ = false, quitting_ = false;
  int writer_errno_ = 0;
#endif
};

// Writes a whole picture or document for the user. A regular file (or a new one) is replaced
// through a temp file beside it, so a reader never sees half of it; a special file goes through
// output_file. Returns "" on success, else why not.
std::string write_user_file(const std::filesystem::path& file, std::string_view bytes);

}  // namespace zb
