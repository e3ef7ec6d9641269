// A records file holding every key a save writes, at a fresh install's values, for tests that
// start from a file of their own: the game refuses a records file that lacks any of them.
#pragma once
#include <string>

#include "platform/ini_file.h"

namespace zb::test {

inline ini_file full_records_file() {
  ini_file ini;
  const char* s = "zogbim_data";
  for (int id = 0; id < 26; ++id) ini.set_number(s, "ac[" + std::to_string(id) + "]", 0);
  for (int pos = 1; pos <= 10; ++pos) {
    ini.set_number(s, "hs_v[" + std::to_string(pos) + "]", 0);
    ini.set_text(s, "hs_t[" + std::to_string(pos) + "]", "NO NAME");
  }
  for (const char* key : {"total_time", "total_points", "total_die_water", "total_die_enemy", "total_wall_jump",
                          "total_continue"})
    ini.set_number(s, key, 0);
  return ini;
}

}  // namespace zb::test
