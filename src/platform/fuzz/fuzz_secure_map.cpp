// Feeds arbitrary bytes to the secure map loader, both as a whole file image and as the content
// of an authentic file, so the JSON reader behind the authentication is reached too.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/secure_map.h"

namespace {

const zb::storage_key fuzz_key = *zb::storage_key_from_hex(zb::default_storage_key_hex);

std::string payload_of(const zb::secure_map& map) {
  std::string plain;
  if (!zb::open_secure_payload(map.seal(fuzz_key), fuzz_key, plain).empty()) __builtin_trap();
  return plain;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  zb::secure_map from_file;
  from_file.open(bytes, fuzz_key);

  zb::secure_map from_content;
  if (from_content.open(zb::seal_secure_payload(bytes, fuzz_key), fuzz_key).empty()) {
    // Whatever a load takes, a save must give back unchanged.
    zb::secure_map again;
    if (!again.open(from_content.seal(fuzz_key), fuzz_key).empty()) __builtin_trap();
    if (payload_of(again) != payload_of(from_content)) __builtin_trap();
    if (again.size() != from_content.size()) __builtin_trap();
  }
  return 0;
}
