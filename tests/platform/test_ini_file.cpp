// The INI facility: numbers read back as the very same double, keys keep the order they were
// written in, and text that is not text is a damaged file.
#include "platform/ini_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "platform/log.h"
#include "save_folder.h"

namespace zb {
namespace {

using testing::read_bytes;
using testing::save_folder;
using testing::write_bytes;

// Checks the INI store at two levels: parse and text work on strings in memory, while
// save_ini_file and load_ini_file go through a real folder and report which copy was read. Tests
// set values, write them out, and read them into a second ini_file, so nothing left in the first
// can hide a loss. Getters take a fallback, chosen here to differ from the stored values, which
// makes a missing key show up.
constexpr const char* section = "zogbim_data";

class ini_file_test : public ::testing::Test {
 protected:
  // Paired with TearDown, which runs even after a failed ASSERT, so capturing does not stay on for
  // later tests.
  void SetUp() override { debug_log_capture(true); }
  void TearDown() override { debug_log_capture(false); }

  save_folder folder;
  // Built from folder, so it must stay declared after it: members are initialised in declaration
  // order.
  std::filesystem::path file = folder / "zogbim_local_data.ini";
};

TEST_F(ini_file_test, NumbersReadBackAsExactlyTheSameDouble) {
  // The hard cases for decimal text: negative zero, the extremes of the range, a subnormal, and
  // the neighbour of 1, which needs 17 significant digits. 9007199254740993 is 2^53 + 1, which no
  // double holds; the compiler already rounds it to 9007199254740992, and that is the value that
  // must come back.
  const double numbers[] = {0,
                            -0.0,
                            0.1,
                            1.0 / 3.0,
                            -2.5e-7,
                            1000000000,
                            9007199254740993.0,
                            123456789012345678.0,
                            std::numeric_limits<double>::max(),
                            std::numeric_limits<double>::min(),
                            std::numeric_limits<double>::denorm_min(),
                            std::nextafter(1.0, 2.0)};
  ini_file ini;
  for (std::size_t i = 0; i < std::size(numbers); ++i) {
    ini.set_number(section, "n" + std::to_string(i), numbers[i]);
  }
  ASSERT_TRUE(save_ini_file(ini, file));
  ini_file loaded;
  ASSERT_EQ(load_ini_file(loaded, file), load_source::file);
  for (std::size_t i = 0; i < std::size(numbers); ++i) {
    const double got = loaded.get_number(section, "n" + std::to_string(i), 42);
    // Compares bytes because == takes 0.0 and -0.0 as equal and would miss a lost sign.
    EXPECT_EQ(std::memcmp(&got, &numbers[i], sizeof got), 0)
        << "wrote " << numbers[i] << ", read " << got;
  }
}

TEST_F(ini_file_test, ValuesThatAreNotFiniteNumbersReadAsMissing) {
  // The whole value must be a finite decimal number: 12abc is not read as 12, and 1e999 overflows
  // a double, so both give the fallback -1.
  const struct {
    const char* text;
    double expected;
  } cases[] = {
      {"12", 12}, {"1e3", 1000}, {"-0.5", -0.5}, {"inf", -1},  {"-inf", -1}, {"nan", -1},
      {"1e999", -1}, {"12abc", -1}, {"0x10", -1}, {"", -1},   {"NO NAME", -1},
  };
  std::string content = "[zogbim_data]\n";
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    content += "k" + std::to_string(i) + " = " + cases[i].text + "\n";
  }
  ini_file ini;
  ASSERT_EQ(ini.parse(content), "");
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].text);
    EXPECT_EQ(ini.get_number(section, "k" + std::to_string(i), -1), cases[i].expected);
  }

  // k0 held 12 from the parsed text; setting infinity removes the key instead of leaving the old
  // number in place.
  ini.set_number(section, "k0", std::numeric_limits<double>::infinity());
  EXPECT_FALSE(ini.has_key(section, "k0")) << "a value that is not finite is never written";
  ini.set_number(section, "fresh", std::nan(""));
  EXPECT_EQ(ini.text().find("fresh"), std::string::npos);
}

TEST_F(ini_file_test, KeysAreWrittenInTheOrderTheyWereSet) {
  ini_file ini;
  // Neither sorting by text nor by index gives this order: the first would put hs_t before hs_v,
  // the second ac[2] before ac[10].
  for (const char* key : {"ac[0]", "ac[10]", "ac[2]", "hs_v[1]", "hs_t[1]", "total_time"}) {
    ini.set_number(section, key, 1);
  }
  EXPECT_EQ(ini.text(),
            "[zogbim_data]\n"
            "ac[0] = 1\n"
            "ac[10] = 1\n"
            "ac[2] = 1\n"
            "hs_v[1] = 1\n"
            "hs_t[1] = 1\n"
            "total_time = 1\n");
}

TEST_F(ini_file_test, SavingKeepsKeysInPlaceAndKeepsUnknownKeysAndSections) {
  write_bytes(file,
              "; written by hand\n\n"
              "[zogbim_data]\n"
              "total_time = 5\n"
              "ac[0] = 0\n"
              "legacy = kept\n"
              "[other]\n"
              "x = 1\n");
  ini_file ini;
  ASSERT_EQ(load_ini_file(ini, file), load_source::file);
  // Set in the opposite order to the file, yet both lines keep their places, since an existing key
  // is updated where it stands.
  ini.set_number(section, "ac[0]", 1);
  ini.set_number(section, "total_time", 6);
  // A new key goes to the end of its own section, ahead of [other], not to the end of the file.
  ini.set_number(section, "ac[25]", 1);
  // A value takes up one line, so the line break is written as a space; otherwise "lines" would
  // start a line of its own.
  ini.set_text(section, "hs_t[1]", "Two\nlines");
  ASSERT_TRUE(save_ini_file(ini, file));
  EXPECT_EQ(read_bytes(file),
            "; written by hand\n\n\n"
            "[zogbim_data]\n"
            "total_time = 6\n"
            "ac[0] = 1\n"
            "legacy = kept\n"
            "ac[25] = 1\n"
            "hs_t[1] = Two lines\n"
            "\n\n"
            "[other]\n"
            "x = 1\n");
  // 17 is the length of the opening comment line without its line break.
  EXPECT_EQ(read_bytes(backup_path(file)).substr(0, 17), "; written by hand");
}

TEST_F(ini_file_test, TextsRoundTrip) {
  // Values that look like INI syntax must come back as plain text, and the empty one must be told
  // apart from an absent key, which would read as "missing".
  const char* texts[] = {"NO NAME", "Zöğ the 2nd", "a = b", "[not a section]", "; not a comment",
                         ""};
  ini_file ini;
  for (std::size_t i = 0; i < std::size(texts); ++i) {
    ini.set_text(section, "t[" + std::to_string(i) + "]", texts[i]);
  }
  ini_file loaded;
  ASSERT_EQ(loaded.parse(ini.text()), "");
  for (std::size_t i = 0; i < std::size(texts); ++i) {
    EXPECT_EQ(loaded.get_text(section, "t[" + std::to_string(i) + "]", "missing"), texts[i]);
  }
  EXPECT_EQ(loaded.get_text(section, "absent", "NO NAME"), "NO NAME");
  EXPECT_EQ(loaded.get_text("ZOGBIM_DATA", "t[0]", "missing"), "missing") << "case-sensitive";
}

TEST_F(ini_file_test, FileThatIsNotTextIsMovedAsideAndThePreviousGoodVersionLoads) {
  // The NUL case passes its length, 31, because a string built from a plain literal would end at
  // the NUL: 23 bytes before it, the NUL itself, then 7 after.
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"NUL byte", std::string("[zogbim_data]\nac[0] = 1\0garbage", 31)},
      {"not UTF-8", "[zogbim_data]\nac[0] = \xff\xfe\n"},
      {"overlong UTF-8", "[zogbim_data]\nhs_t[1] = \xc0\xaf\n"},
      {"cut inside a UTF-8 character", "[zogbim_data]\nhs_t[1] = Z\xc3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new folder for each case, so the file moved aside is damaged-1 every time.
    save_folder f;
    const std::filesystem::path path = f / "zogbim_local_data.ini";
    ini_file ini;
    ini.set_number(section, "total_time", 1);
    ASSERT_TRUE(save_ini_file(ini, path));
    // The second save turns the first version into the backup. The damaged bytes then replace only
    // the main file, so loading must give 1, not 2.
    ini.set_number(section, "total_time", 2);
    ASSERT_TRUE(save_ini_file(ini, path));
    write_bytes(path, c.bytes);

    ini_file loaded;
    EXPECT_EQ(load_ini_file(loaded, path), load_source::backup);
    EXPECT_EQ(loaded.get_number(section, "total_time", 0), 1);
    // The damaged file is kept byte for byte under its new name.
    EXPECT_EQ(read_bytes(f / "zogbim_local_data.ini.damaged-1"), c.bytes);
  }
}

TEST_F(ini_file_test, EmptyFileIsAnEmptyRecordNotADamagedOne) {
  write_bytes(file, "");
  ini_file ini;
  EXPECT_EQ(load_ini_file(ini, file), load_source::file);
  EXPECT_FALSE(ini.has_key(section, "total_time"));
  // The folder holds just the one file, so nothing was moved aside and no backup was made.
  EXPECT_EQ(folder.names(), std::vector<std::string>{"zogbim_local_data.ini"});
}

}  // namespace
}  // namespace zb
