// The enciphered key-value maps: exact round trips, read-modify-write, and every way a file can
// go bad leaving the game able to start from what good data is left.
#include "platform/secure_map.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "platform/log.h"
#include "save_folder.h"

namespace zb {
namespace {

using testing::read_bytes;
using testing::save_folder;
using testing::write_bytes;

// These two keys differ only in their first byte, so the wrong-key case below shows that even a
// nearly right key is refused.
const storage_key key = *storage_key_from_hex(
    "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f");
const storage_key other_key = *storage_key_from_hex(
    "ff0102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f");

// Each test gets a save folder of its own and a captured log, so files set aside or backed up by
// one test cannot change what another one loads.
class secure_map_test : public ::testing::Test {
 protected:
  void SetUp() override { debug_log_capture(true); }
  void TearDown() override { debug_log_capture(false); }

  // Must stay declared before file: members are initialised in declaration order, and file is
  // built from folder.
  save_folder folder;
  std::filesystem::path file = folder / "zogbim_data.json";
};

// The keys must be distinct across both tables, since the size check expects 8 numbers + 4 texts =
// 12 entries. 9007199254740993 is 2^53 + 1, which a double cannot hold, so the literal is already
// rounded to 9007199254740992 before it is stored.
TEST_F(secure_map_test, NumbersAndTextsComeBackExactly) {
  const struct {
    const char* key;
    double number;
  } numbers[] = {
      {"highscore", 123456},
      {"games", 0},
      {"negative_zero", -0.0},
      {"third", 1.0 / 3.0},
      {"largest", std::numeric_limits<double>::max()},
      {"smallest", std::numeric_limits<double>::denorm_min()},
      {"beyond_integers", 9007199254740993.0},
      {"unlocked_character[12]", 1},
  };
  const struct {
    const char* key;
    const char* text;
  } texts[] = {{"name", "Zog"}, {"empty", ""}, {"unicode", "Zöğ “bim” 🐸"}, {"quote", "a\"b\\c\n"}};

  secure_map map;
  for (const auto& n : numbers) map.set_number(n.key, n.number);
  for (const auto& t : texts) map.set_text(t.key, t.text);
  ASSERT_TRUE(save_secure_map(map, file, key));
  EXPECT_EQ(read_bytes(file).find("highscore"), std::string::npos) << "the file is enciphered";

  secure_map loaded;
  ASSERT_EQ(load_secure_map(loaded, file, key), load_source::file);
  EXPECT_EQ(loaded.size(), std::size(numbers) + std::size(texts));
  for (const auto& n : numbers) {
    SCOPED_TRACE(n.key);
    ASSERT_TRUE(loaded.has_key(n.key));
    // The fallback -1 is in no row of the table, so a lost number cannot pass for a stored one.
    const double got = loaded.get_number(n.key, -1);
    EXPECT_EQ(got, n.number);
    // -0.0 == 0.0 is true, so the comparison above would miss a lost sign.
    EXPECT_EQ(std::signbit(got), std::signbit(n.number));
    EXPECT_EQ(loaded.get_text(n.key, "fallback"), "fallback") << "a number is not a text";
  }
  for (const auto& t : texts) {
    SCOPED_TRACE(t.key);
    // For the empty text, the fallback tells a stored "" from a missing key.
    EXPECT_EQ(loaded.get_text(t.key, "fallback"), t.text);
    EXPECT_EQ(loaded.get_number(t.key, 7), 7) << "a text is not a number";
  }
  EXPECT_FALSE(loaded.has_key("music"));
  EXPECT_EQ(loaded.get_number("music", 1), 1);
}

TEST_F(secure_map_test, EachSaveUsesAFreshNonce) {
  secure_map map;
  map.set_number("games", 3);
  // The same map under the same key seals to different bytes each time, so tests compare loaded
  // values or one kept image, never two separate seals.
  EXPECT_NE(map.seal(key), map.seal(key));
}

TEST_F(secure_map_test, NumbersThatAreNotFiniteCountAsMissing) {
  secure_map map;
  for (double bad : {std::nan(""), std::numeric_limits<double>::infinity(),
                     -std::numeric_limits<double>::infinity()}) {
    // A good value goes in first, so the bad one has to remove the key: keeping the old 10 would
    // fail the checks below.
    map.set_number("highscore", 10);
    map.set_number("highscore", bad);
    EXPECT_FALSE(map.has_key("highscore"));
    EXPECT_EQ(map.get_number("highscore", 0), 0);
  }
  // A file whose JSON holds a number too large for a double does not parse at all.
  write_bytes(file, seal_secure_payload(R"({"highscore": 1e999, "games": 2})", key));
  secure_map loaded;
  // One unusable number costs the whole file, "games" included, and with no backup beside it the
  // result is damaged.
  EXPECT_EQ(load_secure_map(loaded, file, key), load_source::damaged);
  EXPECT_FALSE(loaded.has_key("highscore"));
}

TEST_F(secure_map_test, ReadModifyWriteKeepsKeysItDoesNotWrite) {
  // Sealing raw JSON puts an array and a boolean in the file, which the number and text setters do
  // not offer.
  write_bytes(file, seal_secure_payload(
                        R"({"random_character": 1, "note": "kept", "games": 4,)"
                        R"( "future": [1, {"a": true}], "flag": false})",
                        key));
  ASSERT_TRUE(update_secure_map(file, key, [](secure_map& map) {
    EXPECT_EQ(map.get_number("games", 0), 4);
    map.set_number("games", 5);
    map.set_number("highscore", 99);
  }));

  std::string plain;
  ASSERT_EQ(open_secure_payload(read_bytes(file), key, plain), "");
  // An exact match: keys come out sorted, the array and the flag survive unread, and numbers are
  // written as doubles, so even the untouched random_character goes from 1 to 1.0.
  EXPECT_EQ(plain,
            R"({"flag":false,"future":[1,{"a":true}],"games":5.0,"highscore":99.0,)"
            R"("note":"kept","random_character":1.0})");
  secure_map loaded;
  load_secure_map(loaded, file, key);
  EXPECT_FALSE(loaded.has_key("future")) << "only numbers and texts are values";
}

// Ways a map file goes bad; each must be refused, kept aside and replaced by good data.
std::string random_bytes(std::size_t count) {
  // The fixed seed gives the same bytes on every run, so a failure can be repeated.
  std::mt19937 random(7);
  std::string bytes(count, '\0');
  for (char& c : bytes) c = static_cast<char>(random());
  return bytes;
}

// Works on a copy, so the caller's image stays good for the next case. Flipping one bit always
// changes the byte; at must be below the image's size.
std::string flip_byte(std::string image, std::size_t at) {
  image[at] = static_cast<char>(image[at] ^ 0x01);
  return image;
}

TEST_F(secure_map_test, BadFileIsMovedAsideAndThePreviousGoodVersionLoads) {
  secure_map older;
  older.set_number("highscore", 50);
  older.set_text("note", "older");
  secure_map newer;
  newer.set_number("highscore", 80);
  // Sealed once, so each truncated or flipped case differs from a valid image only in its own
  // damage.
  const std::string good = newer.seal(key);

  // The fixed offsets 4, 10 and 35 hit the part each case names only while the sealed layout stays
  // as it is. The last two cases decipher properly and are refused for their content: one is
  // cut-off JSON, the other valid JSON that is an array.
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"truncated", good.substr(0, good.size() / 2)},
      {"truncated to the header", good.substr(0, 5)},
      {"random bytes", random_bytes(200)},
      {"enciphered with another key", newer.seal(other_key)},
      {"tampered header byte", flip_byte(good, 4)},
      {"tampered nonce byte", flip_byte(good, 10)},
      {"tampered content byte", flip_byte(good, 35)},
      {"tampered tag byte", flip_byte(good, good.size() - 1)},
      {"empty file", ""},
      {"content is not JSON", seal_secure_payload("{\"highscore\": 8", key)},
      {"content is not a map", seal_secure_payload("[80]", key)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const bool with_backup : {true, false}) {
      SCOPED_TRACE(with_backup ? "with a backup" : "without a backup");
      // A new folder for each round, so the file set aside is always number 1.
      save_folder f;
      const std::filesystem::path path = f / "zogbim_data.json";
      if (with_backup) {
        // Saved first, this version becomes the backup when newer is saved over it; without it
        // that save has nothing to back up.
        ASSERT_TRUE(save_secure_map(older, path, key));
      }
      ASSERT_TRUE(save_secure_map(newer, path, key));
      write_bytes(path, c.bytes);

      secure_map loaded;
      // A load must replace what the map held, even when neither file nor backup gives it
      // anything.
      loaded.set_number("stale", 1);
      const load_source source = load_secure_map(loaded, path, key);
      EXPECT_EQ(source, with_backup ? load_source::backup : load_source::damaged);
      EXPECT_EQ(loaded.get_number("highscore", 0), with_backup ? 50 : 0);
      EXPECT_EQ(loaded.get_text("note", ""), with_backup ? "older" : "");
      EXPECT_FALSE(loaded.has_key("stale"));
      EXPECT_EQ(read_bytes(f / "zogbim_data.json.damaged-1"), c.bytes);

      // The game goes on: its next read-modify-write saves, and that file loads.
      ASSERT_TRUE(update_secure_map(path, key, [](secure_map& m) { m.set_number("games", 1); }));
      secure_map after;
      EXPECT_EQ(load_secure_map(after, path, key), load_source::file);
      // The update itself started from the backup, so 50 is carried into the new main file beside
      // games; without a backup it started empty.
      EXPECT_EQ(after.get_number("highscore", 0), with_backup ? 50 : 0);
      EXPECT_EQ(after.get_number("games", 0), 1);
      EXPECT_EQ(read_bytes(f / "zogbim_data.json.damaged-1"), c.bytes);
    }
  }
}

TEST_F(secure_map_test, LeftoverTempFileFromACrashIsIgnored) {
  secure_map map;
  map.set_number("games", 3);
  ASSERT_TRUE(save_secure_map(map, file, key));
  const std::string sealed = map.seal(key);
  // Cut 9 bytes short, like a write that stopped before its rename.
  write_bytes(temp_path(file), sealed.substr(0, sealed.size() - 9));

  secure_map loaded;
  EXPECT_EQ(load_secure_map(loaded, file, key), load_source::file);
  EXPECT_EQ(loaded.get_number("games", 0), 3);
  // The load neither removes the leftover nor sets it aside as damaged.
  EXPECT_EQ(folder.names(), (std::vector<std::string>{"zogbim_data.json", "zogbim_data.json.tmp"}));
}

TEST_F(secure_map_test, FailedSaveInAFolderThatCannotBeWrittenLeavesTheGameRunning) {
  write_bytes(folder / "blocker", "a regular file where the save folder should be");
  // No file can exist below a regular file, so the load finds none rather than a damaged one, and
  // both saves must fail.
  const std::filesystem::path unwritable = folder / "blocker" / "zogbim_data.json";
  secure_map map;
  EXPECT_EQ(load_secure_map(map, unwritable, key), load_source::none);
  map.set_number("games", 1);
  EXPECT_FALSE(save_secure_map(map, unwritable, key));
  EXPECT_FALSE(update_secure_map(unwritable, key, [](secure_map& m) { m.set_number("games", 2); }));
  // The failed update ran its callback on a map of its own, so this one still holds 1, not 2.
  EXPECT_EQ(map.get_number("games", 0), 1);
  const std::string_view log = debug_log_captured();
  // First and last match at the same place: two failed saves leave no more than one report.
  EXPECT_EQ(log.find("cannot save"), log.rfind("cannot save")) << log;
}

}  // namespace
}  // namespace zb
