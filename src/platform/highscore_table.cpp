// The ten best (name, value) entries, kept in order as they are added.
#include "platform/highscore_table.h"

#include <algorithm>
#include <cmath>

#include "platform/indexed_key.h"

namespace zb {

// The search relies on entries_ being sorted highest first, and inserting at the found place keeps
// it so. With 50, 40, 40, 30, adding 40 goes in before the 30 and returns 4.
int highscore_table::add(std::string_view name, double value) {
  if (!std::isfinite(value)) return 0;
  // After every entry of at least this value: equal scores keep the order they came in.
  const auto place = std::upper_bound(entries_.begin(), entries_.end(), value,
                                      [](double v, const entry& e) { return v > e.value; });
  // The end means no entry is lower: a full table refuses the value, a shorter one takes it last.
  if (place == entries_.end() && count() >= capacity) return 0;
  // Counted before the insert, which can move the storage and leave place dangling.
  const auto position = static_cast<int>(place - entries_.begin()) + 1;
  entries_.insert(place, entry{std::string(name), value});
  if (count() > capacity) entries_.pop_back();
  return position;
}

std::string highscore_table::name_at(int position) const {
  if (position < 1 || position > count()) return {};
  return entries_[static_cast<std::size_t>(position - 1)].name;
}

double highscore_table::value_at(int position) const {
  if (position < 1 || position > count()) return 0;
  return entries_[static_cast<std::size_t>(position - 1)].value;
}

void highscore_table::load(const ini_file& ini, std::string_view section,
                           std::string_view name_key, std::string_view value_key,
                           std::string_view missing_name) {
  clear();
  for (int position = 1; position <= capacity; ++position) {
    // add places by value, so a file out of order loads sorted. The values are finite and at most
    // nine entries precede each add, so none is refused.
    add(ini.get_text(section, indexed_key(name_key, position), missing_name),
        ini.get_number(section, indexed_key(value_key, position), 0));
  }
}

void highscore_table::save(ini_file& ini, std::string_view section, std::string_view name_key,
                           std::string_view value_key) const {
  // Stops at count(), so keys for later positions stay as the ini has them.
  for (int position = 1; position <= count(); ++position) {
    ini.set_number(section, indexed_key(value_key, position), value_at(position));
    ini.set_text(section, indexed_key(name_key, position), name_at(position));
  }
}

}  // namespace zb
