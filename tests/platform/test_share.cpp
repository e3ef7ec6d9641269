// Sharing: where desktop keeps the picture (the pictures folder, a dated name that never
// overwrites), and what each flavour does with a share.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <iterator>

#include "platform/log.h"
#include "platform/share.h"
#include "platform/world.h"
#include "save_folder.h"

namespace zb {
namespace {

// Desktop shares of the whole test program land in a folder of their own, never in the pictures
// folder of whoever runs the tests.
const bool pictures_kept_apart = [] {
  static const std::filesystem::path dir = std::filesystem::temp_directory_path() / "zogbim-test-pictures";
  return setenv("XDG_PICTURES_DIR", dir.c_str(), 0) == 0;
}();

std::string bytes_of(const std::filesystem::path& f) {
  std::ifstream in(f, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void write(const std::filesystem::path& f, std::string_view bytes) { std::ofstream(f, std::ios::binary) << bytes; }

// Sets an environment variable for one test and puts the old value back.
class scoped_env {
 public:
  scoped_env(const char* name, const std::string& value) : name_(name) {
    if (const char* old = getenv(name)) old_ = old, had_ = true;
    setenv(name, value.c_str(), 1);
  }
  ~scoped_env() {
    if (had_) setenv(name_, old_.c_str(), 1);
    else unsetenv(name_);
  }

 private:
  const char* name_;
  std::string old_;
  bool had_ = false;
};

TEST(share, the_pictures_folder_comes_from_user_dirs_as_xdg_writes_it) {
  ASSERT_TRUE(pictures_kept_apart);
  struct row {
    const char* file;
    const char* want;  // "" for none
  } rows[] = {
      {"XDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n", "/home/ann/Bilder"},
      {"# written by xdg-user-dirs-update\n  XDG_PICTURES_DIR=\"/srv/photos/\"\r\n", "/srv/photos"},
      {"XDG_PICTURES_DIR=\"$HOME/a\"\nXDG_PICTURES_DIR=\"$HOME/b\"\n", "/home/ann/b"},  // the last one wins
      {"#XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", ""},
      {"XDG_PICTURES_DIR=\"$HOME/\"\n", ""},         // switched off: the home folder itself
      {"XDG_PICTURES_DIR=$HOME/Bilder\n", ""},       // not the file's quoted form
      {"XDG_PICTURES_DIR=\"$HOMEWORK/x\"\n", ""},    // another variable, not $HOME
      {"XDG_PICTURES_DIR=\"Bilder\"\n", ""},         // relative
      {"", ""},
  };
  for (const row& r : rows)
    EXPECT_EQ(xdg_pictures_dir(r.file, "/home/ann").string(), r.want) << r.file;
}

TEST(share, desktop_finds_the_folder_in_the_config_home_else_pictures_in_home) {
  testing::save_folder home;
  scoped_env h("HOME", home.path().string());
  scoped_env c("XDG_CONFIG_HOME", (home / "conf").string());
  scoped_env p("XDG_PICTURES_DIR", "");
  EXPECT_EQ(pictures_folder(), home / "Pictures");
  std::filesystem::create_directories(home / "conf");
  write(home / "conf" / "user-dirs.dirs", "XDG_PICTURES_DIR=\"$HOME/Fotos\"\n");
  EXPECT_EQ(pictures_folder(), home.path().string() + "/Fotos");
  scoped_env exported("XDG_PICTURES_DIR", (home / "exported").string());
  EXPECT_EQ(pictures_folder(), home / "exported");
}

TEST(share, a_dated_picture_never_overwrites_one_of_the_same_second) {
  testing::save_folder dir;
  write(dir / "shot.png", "first");
  const std::filesystem::path folder = dir / "made" / "here";  // made when missing
  // 2026-12-23 17:30:05 local time, whatever the zone.
  std::tm t{};
  t.tm_year = 126, t.tm_mon = 11, t.tm_mday = 23, t.tm_hour = 17, t.tm_min = 30, t.tm_sec = 5, t.tm_isdst = -1;
  const std::time_t when = std::mktime(&t);
  std::string error;
  const auto a = save_dated_picture(dir / "shot.png", folder, when, &error);
  EXPECT_EQ(a, folder / "zogbim-2026-12-23-173005.png") << error;
  write(dir / "shot.png", "second");
  const auto b = save_dated_picture(dir / "shot.png", folder, when, &error);
  EXPECT_EQ(b, folder / "zogbim-2026-12-23-173005-2.png") << error;
  EXPECT_EQ(bytes_of(a), "first");
  EXPECT_EQ(bytes_of(b), "second");

  // A file where the folder should be: a clear error, nothing written.
  write(dir / "blocked", "x");
  error.clear();
  EXPECT_TRUE(save_dated_picture(dir / "shot.png", dir / "blocked" / "pics", when, &error).empty());
  EXPECT_NE(error.find("blocked"), std::string::npos) << error;
}

// A world of the flavour, so that the share takes that flavour's way.
struct flavour {
  explicit flavour(platform_kind p) : previous(world::current_or_null()) {
    w.platform = p;
    world::set_current(&w);
  }
  ~flavour() { world::set_current(previous); }
  world* previous;
  world w;
};

TEST(share, desktop_saves_the_picture_says_where_and_opens_the_post_page) {
  testing::save_folder dir;
  write(dir / "small.png", "png bytes");
  scoped_env p("XDG_PICTURES_DIR", (dir / "pics").string());
  flavour f(platform_kind::os_linux);
  debug_log_capture(true);
  const share_result r = share_image({dir / "small.png", "I've got 7 in #Zog_Bim!", "https://zogbim.example/",
                                      "https://post.example/intent?text=I%27ve"});
  const std::string log(debug_log_captured());
  debug_log_capture(false);
  EXPECT_TRUE(r.handed_on);
  ASSERT_EQ(r.saved_picture.parent_path(), dir / "pics");
  EXPECT_EQ(bytes_of(r.saved_picture), "png bytes");
  EXPECT_EQ(r.message, "Picture saved: " + r.saved_picture.string());  // HOME is elsewhere
  EXPECT_NE(log.find("would open https://post.example/intent?text=I%27ve"), std::string::npos) << log;

  // With nowhere to keep it, the player is told, and the text still goes out.
  write(dir / "file", "x");
  scoped_env q("XDG_PICTURES_DIR", (dir / "file" / "pics").string());
  const share_result lost = share_image({dir / "small.png", "t", "https://zogbim.example/", "https://post.example/"});
  EXPECT_TRUE(lost.handed_on);
  EXPECT_TRUE(lost.saved_picture.empty());
  EXPECT_EQ(lost.message, "The picture could not be saved");
}

TEST(share, a_phone_hands_everything_to_its_share_sheet_and_nothing_without_a_picture_or_web_link) {
  testing::save_folder dir;
  write(dir / "small.png", "png");
  flavour f(platform_kind::os_android);
  fake_share_sheet() = {};
  const share_request good{dir / "small.png", "I've got 25000 in #Zog_Bim!", "https://zogbim.example/", ""};
  EXPECT_TRUE(share_image(good).handed_on);
  ASSERT_EQ(fake_share_sheet().shared.size(), 1u);
  EXPECT_EQ(fake_share_sheet().shared[0].image, good.image);
  EXPECT_EQ(fake_share_sheet().shared[0].text, good.text);
  EXPECT_EQ(fake_share_sheet().shared[0].url, good.url);

  for (const share_request& bad : {share_request{dir / "none.png", "t", "https://zogbim.example/", ""},
                                   share_request{dir / "small.png", "t", "javascript:alert(1)", ""}})
    EXPECT_FALSE(share_image(bad).handed_on) << bad.url;
  fake_share_sheet().fail = true;
  EXPECT_FALSE(share_image(good).handed_on);
  EXPECT_EQ(fake_share_sheet().shared.size(), 1u);
  fake_share_sheet() = {};
}

}  // namespace
}  // namespace zb
