// The secure map: JSON payload, sealed with libsodium's XChaCha20-Poly1305 AEAD.
#include "platform/secure_map.h"

#include <sodium.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <string_view>

#include "platform/log.h"
#include "platform/save_queue.h"

namespace zb {
namespace {

using json = nlohmann::json;

// Opens each image and is also authenticated as the AEAD's additional data, so it stays readable
// but cannot be altered unnoticed. The explicit length must match the literal: four letters and
// the byte 1 make 5.
constexpr std::string_view header{"ZBSM\x01", 5};
constexpr std::size_t nonce_size = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
constexpr std::size_t tag_size = crypto_aead_xchacha20poly1305_ietf_ABYTES;

const unsigned char* bytes_of(std::string_view text) {
  return reinterpret_cast<const unsigned char*>(text.data());
}

unsigned char* bytes_of(std::string& text) { return reinterpret_cast<unsigned char*>(text.data()); }

}  // namespace

void secure_map::clear() {
  values_.clear();
  foreign_.clear();
}

// A name lives in foreign_ or in values_, not both, so setting it drops a foreign value first. NaN
// and infinity have no JSON form: they remove the key, and a later get_number gives its fallback.
void secure_map::set_number(std::string_view key, double value) {
  if (auto it = foreign_.find(key); it != foreign_.end()) foreign_.erase(it);
  if (!std::isfinite(value)) {
    if (auto it = values_.find(key); it != values_.end()) values_.erase(it);
    return;
  }
  values_.insert_or_assign(std::string(key), value);
}

void secure_map::set_text(std::string_view key, std::string_view value) {
  if (auto it = foreign_.find(key); it != foreign_.end()) foreign_.erase(it);
  values_.insert_or_assign(std::string(key), std::string(value));
}

// Looks at values_ alone: a key whose loaded value was neither a number nor a text answers false,
// though seal still writes it.
bool secure_map::has_key(std::string_view key) const { return values_.contains(key); }

// A key that holds a text gives the fallback too; nothing is converted.
double secure_map::get_number(std::string_view key, double fallback) const {
  const auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  const double* number = std::get_if<double>(&it->second);
  return number != nullptr ? *number : fallback;
}

std::string secure_map::get_text(std::string_view key, std::string_view fallback) const {
  const auto it = values_.find(key);
  if (it == values_.end()) return std::string(fallback);
  const std::string* text = std::get_if<std::string>(&it->second);
  return text != nullptr ? *text : std::string(fallback);
}

// Lays out header, nonce, ciphertext and tag in one string. A plain text of 2 bytes, "{}", gives 5
// + 24 + 2 + 16 = 47 bytes. An empty result means libsodium did not start, since any other image
// has at least the header.
std::string seal_secure_payload(std::string_view plain, const storage_key& key) {
  if (sodium_init() < 0) return {};
  std::string image(header);
  image.resize(header.size() + nonce_size + plain.size() + tag_size);
  unsigned char* nonce = bytes_of(image) + header.size();
  // Drawn anew for each seal, because a nonce must not repeat under one key; the same map sealed
  // twice therefore gives different bytes.
  randombytes_buf(nonce, nonce_size);
  unsigned long long sealed_size = 0;
  // Writes the ciphertext with the tag right behind it, filling exactly the room resized above.
  crypto_aead_xchacha20poly1305_ietf_encrypt(nonce + nonce_size, &sealed_size, bytes_of(plain),
                                             plain.size(), bytes_of(header), header.size(),
                                             nullptr, nonce, key.data());
  return image;
}

// Returns "" on success, else the reason; plain is assigned only once the bytes have
// authenticated.
std::string open_secure_payload(std::string_view image, const storage_key& key,
                                std::string& plain) {
  if (sodium_init() < 0) return "libsodium cannot start";
  // The length test also keeps the unsigned subtractions below from wrapping.
  if (image.size() < header.size() + nonce_size + tag_size ||
      image.substr(0, header.size()) != header) {
    return "not a secure map file";
  }
  const unsigned char* nonce = bytes_of(image) + header.size();
  // Ciphertext and tag together: for a 47-byte image 47 - 5 - 24 = 18, which leaves 2 bytes of
  // plain text after the 16 of the tag.
  const std::size_t sealed_size = image.size() - header.size() - nonce_size;
  std::string opened(sealed_size - tag_size, '\0');
  unsigned long long opened_size = 0;
  if (crypto_aead_xchacha20poly1305_ietf_decrypt(bytes_of(opened), &opened_size, nullptr,
                                                 nonce + nonce_size, sealed_size, bytes_of(header),
                                                 header.size(), nonce, key.data()) != 0) {
    return "does not authenticate: another key or changed bytes";
  }
  opened.resize(opened_size);
  plain = std::move(opened);
  return {};
}

std::string secure_map::seal(const storage_key& key) const {
  json payload = json::object();
  // Foreign values were kept as JSON text and are parsed back here, so a load followed by a save
  // does not lose them.
  for (const auto& [name, raw] : foreign_) payload[name] = json::parse(raw, nullptr, false);
  for (const auto& entry : values_) {
    std::visit([&](const auto& v) { payload[entry.first] = v; }, entry.second);
  }
  // A text that is not valid UTF-8 cannot go into JSON as it is; its bad bytes become U+FFFD.
  return seal_secure_payload(payload.dump(-1, ' ', false, json::error_handler_t::replace), key);
}

// Fits file_check: "" when the image was taken, and on every refusal this map is left as it was,
// since it is replaced only at the end.
std::string secure_map::open(std::string_view image, const storage_key& key) {
  std::string plain;
  if (std::string why = open_secure_payload(image, key, plain); !why.empty()) return why;

  // With exceptions off, a syntax error gives a discarded value, tested next.
  const json payload = json::parse(plain, nullptr, false);
  if (payload.is_discarded()) return "its content is not JSON";
  if (!payload.is_object()) return "its content is not a map";

  secure_map taken;
  for (const auto& [name, value] : payload.items()) {
    if (value.is_number()) {
      // Integers become doubles too, so a stored 3 is sealed again as 3.0.
      const double number = value.get<double>();
      if (std::isfinite(number)) taken.values_.emplace(name, number);
    } else if (value.is_string()) {
      taken.values_.emplace(name, value.get<std::string>());
    } else {
      // Booleans, nulls, arrays and nested objects, which values_ cannot hold.
      taken.foreign_.emplace(name, value.dump(-1, ' ', false, json::error_handler_t::replace));
    }
  }
  *this = std::move(taken);
  return {};
}

load_source load_secure_map(secure_map& map, const std::filesystem::path& file,
                            const storage_key& key) {
  // Cleared first because a load that finds nothing valid does not touch the map, which must then
  // be empty.
  map.clear();
  return load_save(file, [&](std::string_view bytes) { return map.open(bytes, key); });
}

bool save_secure_map(const secure_map& map, const std::filesystem::path& file,
                     const storage_key& key) {
  const std::string image = map.seal(key);
  if (image.empty()) {
    debug_log_once("save " + file.string(), "cannot save " + file.string() + ": libsodium cannot start");
    return false;
  }
  // The check runs when the save is written, maybe on the save thread: it keeps its own key.
  return store_save(file, image, [key](std::string_view bytes) {
    // Opened into a throwaway map: only the verdict on the file's current content matters, which
    // decides whether it becomes the backup.
    secure_map scratch;
    return scratch.open(bytes, key);
  });
}

// Reads, changes and writes back the whole map. The load sees a save still pending, so two updates
// in a row build on each other; replace gets an empty map when nothing could be loaded.
bool update_secure_map(const std::filesystem::path& file, const storage_key& key,
                       const std::function<void(secure_map&)>& replace) {
  secure_map map;
  load_secure_map(map, file, key);
  replace(map);
  return save_secure_map(map, file, key);
}

}  // namespace zb
