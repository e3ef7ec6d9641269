// A key-value map of numbers and texts, saved to one enciphered file ("secure" map).
//
// The file is "ZBSM", a format byte, a random 24-byte nonce, then the map as JSON sealed with
// XChaCha20-Poly1305; the header is authenticated too. A file that fails to authenticate or whose
// content is not a JSON object is damaged and is never taken (see safe_file.h for what happens to
// it). Numbers that are not finite count as missing: they are neither stored nor loaded. Entries
// of other JSON kinds (from some other tool) are carried through saves unchanged but read as
// missing.
#pragma once
#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <variant>

#include "platform/safe_file.h"
#include "platform/storage_settings.h"

namespace zb {

class secure_map {
 public:
  void clear();
  // A value that is not finite removes the key instead.
  void set_number(std::string_view key, double value);
  void set_text(std::string_view key, std::string_view value);
  // True when the key holds a number or a text.
  bool has_key(std::string_view key) const;
  // The fallback when the key is missing or holds a text.
  double get_number(std::string_view key, double fallback) const;
  // The fallback when the key is missing or holds a number.
  std::string get_text(std::string_view key, std::string_view fallback) const;
  std::size_t size() const { return values_.size(); }

  // The enciphered image of the whole map, as saved; "" only if libsodium cannot start.
  std::string seal(const storage_key& key) const;
  // Takes an image made by seal. Returns "" on success; otherwise says why, and the map is left
  // as it was.
  std::string open(std::string_view image, const storage_key& key);

 private:
  std::map<std::string, std::variant<double, std::string>, std::less<>> values_;
  std::map<std::string, std::string, std::less<>> foreign_;  // key -> its JSON, kept as found
};

// The sealing under the map, for tools and fuzzing: any payload in, the file's image out, and
// back. open_secure_payload returns "" and fills plain on success, else says why.
std::string seal_secure_payload(std::string_view plain, const storage_key& key);
std::string open_secure_payload(std::string_view image, const storage_key& key,
                                std::string& plain);

// Loads and saves go through the save queue (save_queue.h): a load sees a save still pending,
// and a save is written in turn, in a window by the save thread.
// Empties the map, then takes the file (or its previous good version).
load_source load_secure_map(secure_map& map, const std::filesystem::path& file,
                            const storage_key& key);
bool save_secure_map(const secure_map& map, const std::filesystem::path& file,
                     const storage_key& key);

// Read-modify-write: loads what the file holds now, lets `replace` set its keys, writes the
// whole map back. Keys that `replace` leaves alone survive unchanged.
bool update_secure_map(const std::filesystem::path& file, const storage_key& key,
                       const std::function<void(secure_map&)>& replace);

}  // namespace zb
