// Feeds arbitrary bytes to the INI loader; whatever it takes must save to a file that loads
// again, and the highscore table read from it must be full, in order, and read back the same.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/highscore_table.h"
#include "platform/ini_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  zb::ini_file ini;
  if (!ini.parse(bytes).empty()) return 0;

  zb::highscore_table table;
  table.load(ini, "zogbim_data", "hs_t", "hs_v", "NO NAME");
  if (table.count() != zb::highscore_table::capacity) __builtin_trap();
  for (int position = 1; position <= table.count(); ++position) {
    if (!std::isfinite(table.value_at(position))) __builtin_trap();
    if (position > 1 && table.value_at(position) > table.value_at(position - 1)) __builtin_trap();
  }

  table.add(ini.get_text("zogbim_data", "hs_t[1]", "NO NAME"),
            ini.get_number("zogbim_data", "total_points", 0));
  table.save(ini, "zogbim_data", "hs_t", "hs_v");
  ini.set_number("zogbim_data", "total_time", ini.get_number("zogbim_data", "total_time", 0) + 1);

  zb::ini_file reloaded;
  if (!reloaded.parse(ini.text()).empty()) __builtin_trap();
  zb::highscore_table table_again;
  table_again.load(reloaded, "zogbim_data", "hs_t", "hs_v", "NO NAME");
  for (int position = 1; position <= table.count(); ++position) {
    if (table_again.value_at(position) != table.value_at(position)) __builtin_trap();
  }
  return 0;
}
