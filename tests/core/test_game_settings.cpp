// The game's own settings file: what it gives, and the defaults when it is missing or damaged.
#include <gtest/gtest.h>

#include <fstream>

#include "core/game_settings.h"
#include "platform/log.h"
#include "support/scenario.h"

namespace zb {

namespace {

std::filesystem::path write(const test::temp_dir& dir, const std::string& text) {
  const auto file = dir.path() / "settings.json";
  // The stream is a temporary, closed at the end of this statement, so the text is written out
  // before the path is returned to the reader.
  std::ofstream(file) << text;
  return file;
}

}  // namespace

TEST(game_settings, the_shipped_file_matches_the_defaults) {
  const game_settings shipped =
      read_game_settings(std::filesystem::path(ZB_TEST_DATA) / ".." / ".." / "assets" / "settings.json");
  const game_settings d;
  EXPECT_EQ(shipped.store_url, d.store_url);
  EXPECT_EQ(shipped.maker_url, d.maker_url);
  EXPECT_EQ(shipped.social_post_url, d.social_post_url);
  EXPECT_EQ(shipped.credit_music.label, d.credit_music.label);
  EXPECT_EQ(shipped.credit_tool.link, d.credit_tool.link);
}

// A partial file is filled up field by field: the credits object names music alone, and the
// author's credit still comes from the defaults, as does maker_url.
TEST(game_settings, reads_the_values_it_is_given) {
  test::temp_dir dir;
  const auto s = read_game_settings(write(dir, R"({"store_url": "https://store.example/zb",
      "credits": {"music": {"caption": "Tunes by", "label": "Someone", "link": "http://music.example/"}}})"));
  EXPECT_EQ(s.store_url, "https://store.example/zb");
  EXPECT_EQ(s.maker_url, game_settings{}.maker_url);  // not given: the default
  EXPECT_EQ(s.credit_music.caption, "Tunes by");
  EXPECT_EQ(s.credit_music.link, "http://music.example/");
  EXPECT_EQ(s.credit_author.label, game_settings{}.credit_author.label);
}

struct bad_case {
  const char* name;
  const char* text;
};

class game_settings_bad : public testing::TestWithParam<bad_case> {};

TEST_P(game_settings_bad, gives_the_defaults_with_a_message) {
  test::temp_dir dir;
  debug_log_capture(true);
  const auto s = read_game_settings(write(dir, GetParam().text));
  // Copied into a string of its own before capturing is switched off, so the search below does not
  // depend on the log's buffer.
  const std::string log(debug_log_captured());
  debug_log_capture(false);
  const game_settings d;
  EXPECT_EQ(s.store_url, d.store_url);
  EXPECT_EQ(s.maker_url, d.maker_url);
  EXPECT_EQ(s.credit_author.link, d.credit_author.link);
  EXPECT_NE(log.find("settings:"), std::string::npos);
}

// The last text needs the delimiter j, because alert(1)" contains the )" that would end a plain
// raw string. Case names use letters and underscores, as GoogleTest builds test names from them
// and takes no spaces there.
INSTANTIATE_TEST_SUITE_P(
    game_settings, game_settings_bad,
    testing::Values(bad_case{"damaged", "{\"store_url\": \"https://x.example/\""},
                    bad_case{"not_an_object", "[1, 2]"},
                    bad_case{"wrong_types",
                             R"({"store_url": 5, "maker_url": null, "credits": {"author": "x"}})"},
                    bad_case{"links_that_are_not_web_pages",
                             R"j({"store_url": "javascript:alert(1)", "maker_url": "file:///etc/passwd",
                                 "credits": {"author": {"link": "ftp://a.example/"}}})j"}),
    [](const auto& info) { return std::string(info.param.name); });

// A path with no file behind it ends the same way as damaged text: the defaults come back and no
// exception reaches the caller.
TEST(game_settings, a_missing_file_gives_the_defaults) {
  test::temp_dir dir;
  EXPECT_EQ(read_game_settings(dir.path() / "none.json").store_url, game_settings{}.store_url);
}

}  // namespace zb
