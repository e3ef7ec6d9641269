// The local highscore table: the ten best entries, highest first, older ones first among equals.
#include "platform/highscore_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace zb {
namespace {

// Builds highscore tables through add or load and reads them back as plain name and value pairs,
// so a whole table can be compared in one step, order included. The cases cover ranking and the
// ten-entry limit, reads outside the filled positions, and a round trip through INI text. Names
// differ between entries of equal value, which is how the order among ties becomes visible.
struct entry {
  std::string name;
  double value;
  bool operator==(const entry&) const = default;
};

// Positions start at 1, so the loop runs up to and including count().
std::vector<entry> entries_of(const highscore_table& table) {
  std::vector<entry> found;
  for (int position = 1; position <= table.count(); ++position) {
    found.push_back({table.name_at(position), table.value_at(position)});
  }
  return found;
}

// Names the entries old1 to old10 in the order they are added; with equal values, only the names
// show which entry stayed and which dropped out.
std::vector<entry> ten_of(double value) {
  std::vector<entry> ten;
  for (int i = 1; i <= 10; ++i) ten.push_back({"old" + std::to_string(i), value});
  return ten;
}

TEST(highscore_table, AddKeepsTheTenBestHighestFirst) {
  std::vector<entry> ten_and_new = ten_of(5);
  ten_and_new.insert(ten_and_new.begin(), {"new", 6});
  // Leaves new, old1 to old9: among equals the latest one, old10, is the one pushed out.
  ten_and_new.pop_back();

  const struct {
    const char* name;
    std::vector<entry> before;  // added first, in order
    entry added;
    std::vector<entry> after;
  } cases[] = {
      {"into an empty table", {}, {"a", 3}, {{"a", 3}}},
      {"goes by value", {{"a", 1}, {"b", 3}}, {"c", 2}, {{"b", 3}, {"c", 2}, {"a", 1}}},
      {"newer equal goes below", {{"a", 2}, {"b", 2}}, {"c", 2}, {{"a", 2}, {"b", 2}, {"c", 2}}},
      {"a higher entry pushes the tenth out", ten_of(5), {"new", 6}, ten_and_new},
      {"equal to the tenth of a full table stays out", ten_of(5), {"new", 5}, ten_of(5)},
      {"below the tenth stays out", ten_of(5), {"new", 4}, ten_of(5)},
      {"negative values", {{"a", 0}}, {"b", -3}, {{"a", 0}, {"b", -3}}},
      {"not finite is not a score", {{"a", 1}}, {"b", std::nan("")}, {{"a", 1}}},
      {"infinite is not a score", {{"a", 1}}, {"b", INFINITY}, {{"a", 1}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    highscore_table table;
    for (const entry& e : c.before) table.add(e.name, e.value);
    table.add(c.added.name, c.added.value);
    EXPECT_EQ(entries_of(table), c.after);
  }
}

TEST(highscore_table, PositionsOutsideTheTableReadAsEmpty) {
  highscore_table table;
  table.add("a", 7);
  // With one entry stored, 2 is the first free position, 10 the last one a table can have and 11
  // the first beyond it.
  for (int position : {0, -1, 2, 10, 11}) {
    EXPECT_EQ(table.name_at(position), "");
    EXPECT_EQ(table.value_at(position), 0);
  }
  table.clear();
  EXPECT_EQ(table.count(), 0);
  EXPECT_EQ(table.name_at(1), "");
}

TEST(highscore_table, SavesAsIndexedKeysAndLoadsBackFull) {
  ini_file ini;
  highscore_table fresh;
  fresh.load(ini, "zogbim_data", "hs_t", "hs_v", "NO NAME");
  // Loading from an INI without the keys still gives ten entries, each with the fallback name and
  // the value 0.
  EXPECT_EQ(entries_of(fresh), std::vector<entry>(10, {"NO NAME", 0}));

  highscore_table table;
  // Zog and Hop tie at 12, so the saved text must keep Zog, added earlier, above Hop.
  table.add("Zog", 12);
  table.add("Bim", 30);
  table.add("Hop", 12);
  table.save(ini, "zogbim_data", "hs_t", "hs_v");
  EXPECT_EQ(ini.text(),
            "[zogbim_data]\n"
            "hs_v[1] = 30\n"
            "hs_t[1] = Bim\n"
            "hs_v[2] = 12\n"
            "hs_t[2] = Zog\n"
            "hs_v[3] = 12\n"
            "hs_t[3] = Hop\n");

  highscore_table loaded;
  // At 99 this entry would rank first if load merged into the table; its absence below shows that
  // load replaces what was there.
  loaded.add("stale", 99);
  loaded.load(ini, "zogbim_data", "hs_t", "hs_v", "NO NAME");
  std::vector<entry> expected = {{"Bim", 30}, {"Zog", 12}, {"Hop", 12}};
  // Three saved entries are followed by seven placeholders.
  expected.resize(10, {"NO NAME", 0});
  EXPECT_EQ(entries_of(loaded), expected);
}

}  // namespace
}  // namespace zb
