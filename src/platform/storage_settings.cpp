// Reads the storage key setting: the environment override or the shipped default.
#include "platform/storage_settings.h"

#include <cstdlib>
#include <string>

#include "platform/log.h"

namespace zb {
namespace {

// Gives 0 to 15, or -1 for any other character, which the caller must test before combining
// digits.
int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::optional<storage_key> storage_key_from_hex(std::string_view hex) {
  // Checking the length first keeps every index in the loop below inside the text.
  if (hex.size() != storage_key_size * 2) return std::nullopt;
  storage_key key{};
  for (std::size_t i = 0; i < storage_key_size; ++i) {
    const int high = hex_digit(hex[2 * i]);
    const int low = hex_digit(hex[2 * i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    // The first digit of a pair is the high half: "af" gives 10 * 16 + 15 = 175.
    key[i] = static_cast<unsigned char>(high * 16 + low);
  }
  return key;
}

storage_key storage_key_from_settings() {
  // An empty variable counts as unset, so it is not reported.
  if (const char* text = std::getenv(storage_key_variable); text != nullptr && *text != '\0') {
    if (auto key = storage_key_from_hex(text)) return *key;
    debug_log_once("storage_key_variable",
                   std::string(storage_key_variable) +
                       " is not 64 hexadecimal digits; using the shipped storage key");
  }
  // Dereferenced without a test, so the default must stay exactly 64 hexadecimal digits.
  return *storage_key_from_hex(default_storage_key_hex);
}

}  // namespace zb
