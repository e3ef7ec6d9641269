// An INI file of sections and keys, read and written through SimpleIni.
//
// Keys are case-sensitive. A key keeps the place it had when the file was loaded, and a new key
// goes after the others of its section, so a fresh file lists its keys in the order they were
// set. Numbers are written in the shortest form that reads back as exactly the same double; a
// number that is not finite is never written (the key is removed) and reads as missing. Texts
// are stored on one line: a line break inside a text becomes a space, and spaces at either end
// do not survive a reload.
//
// A file is damaged when it is not text: a NUL byte or bytes that are not UTF-8. Anything else
// parses as INI (lines that are neither sections nor keys are skipped).
#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/safe_file.h"

namespace zb {

class ini_file {
 public:
  ini_file();
  ~ini_file();
  ini_file(ini_file&&) noexcept;
  ini_file& operator=(ini_file&&) noexcept;

  void clear();
  bool has_section(std::string_view section) const;
  bool has_key(std::string_view section, std::string_view key) const;
  // The fallback when the key is missing or its value is not a finite number.
  double get_number(std::string_view section, std::string_view key, double fallback) const;
  std::string get_text(std::string_view section, std::string_view key,
                       std::string_view fallback) const;
  void set_number(std::string_view section, std::string_view key, double value);
  void set_text(std::string_view section, std::string_view key, std::string_view value);

  // The file's content, as saved.
  std::string text() const;
  // Takes a file's content. Returns "" on success; otherwise says why, and the file is left as
  // it was.
  std::string parse(std::string_view content);

 private:
  struct impl;
  std::unique_ptr<impl> impl_;
};

// Says why a file that parses is still not one its program writes, or "" when it is.
using ini_check = std::function<std::string(const ini_file&)>;

// Loads and saves go through the save queue (save_queue.h): a load sees a save still pending,
// and a save is written in turn, in a window by the save thread.
// Empties the file, then takes it from disk (or its previous good version). With a check, a
// file that fails it is damaged like one that is not text.
load_source load_ini_file(ini_file& ini, const std::filesystem::path& file, const ini_check& check = {});
// With a check, the file on disk becomes the backup only when it passes.
bool save_ini_file(const ini_file& ini, const std::filesystem::path& file, const ini_check& check = {});

}  // namespace zb
