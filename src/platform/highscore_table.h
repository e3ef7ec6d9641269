// The local highscore table: ten (name, value) entries ordered by value, the highest first.
//
// Positions run from 1 to 10, as in the records file; a position past the last entry reads as ""
// and 0. An entry whose value equals others goes below them, so an older score keeps its place
// and an entry equal to the tenth does not enter a full table. A value that is not finite is not
// a score and is not added. The table lives in memory; the records file holds it as indexed keys
// (name + "[" + position + "]") through load and save.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/ini_file.h"

namespace zb {

class highscore_table {
 public:
  static constexpr int capacity = 10;

  void clear() { entries_.clear(); }
  // Gives the position (1 to 10) the entry took, or 0 when it did not enter the table.
  int add(std::string_view name, double value);
  int count() const { return static_cast<int>(entries_.size()); }
  std::string name_at(int position) const;
  double value_at(int position) const;

  // Clears the table and adds the entry of every position from 1 to 10 in turn, a missing name
  // reading as missing_name and a missing value as 0: after a load the table is full.
  void load(const ini_file& ini, std::string_view section, std::string_view name_key,
            std::string_view value_key, std::string_view missing_name);
  // Writes each entry's value key, then its name key, position by position.
  void save(ini_file& ini, std::string_view section, std::string_view name_key,
            std::string_view value_key) const;

 private:
  struct entry {
    std::string name;
    double value = 0;
  };
  std::vector<entry> entries_;  // highest value first; at most capacity
};

}  // namespace zb
