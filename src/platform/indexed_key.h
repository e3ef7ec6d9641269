// Keys that carry an index, as every saved file writes them: the name, "[", the index in
// decimal without leading zeros, and "]" ("ac[3]", "unlocked_character[12]").
#pragma once
#include <string>
#include <string_view>

namespace zb {

inline std::string indexed_key(std::string_view name, int index) {
  std::string key(name);
  key += '[';
  key += std::to_string(index);
  key += ']';
  return key;
}

}  // namespace zb
