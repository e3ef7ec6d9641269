// The achievement table: ids 0 to 25, each with its title and description. Id 25 has neither
// and no entry in the list.
#pragma once
#include <string_view>

namespace zb {

inline constexpr int ac_n = 26;

struct achievement {
  std::string_view title;
  std::string_view caption;
};

const achievement& achievement_info(int id);  // an unknown id reads as empty texts

}  // namespace zb
