// A fresh, empty save folder for one storage test, removed with everything in it afterwards.
#pragma once
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace zb::testing {

// Ties a uniquely named folder under the system's temporary directory to the life of one object,
// whose destructor deletes the whole tree. Tests build paths with operator/, fill files with
// write_bytes and check results with read_bytes and names. Copying is deleted because the first
// copy destroyed would take the folder from the other.
class save_folder {
 public:
  save_folder() {
    // mkdtemp writes the final name over the six X's, so the pattern must be a mutable string.
    std::string pattern = (std::filesystem::temp_directory_path() / "zb_save_XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
  }
  ~save_folder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  save_folder(const save_folder&) = delete;
  save_folder& operator=(const save_folder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

  // The names of the folder's entries, sorted.
  std::vector<std::string> names() const {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(path_)) {
      found.push_back(entry.path().filename().string());
    }
    // Directory iteration has no specified order.
    std::sort(found.begin(), found.end());
    return found;
  }

 private:
  std::filesystem::path path_;
};

inline void write_bytes(const std::filesystem::path& file, std::string_view bytes) {
  // The temporary stream closes at the semicolon, so the bytes can be read back at once.
  std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string read_bytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace zb::testing
