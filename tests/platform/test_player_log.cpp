// What a desktop player can attach to a bug report: --version names the build, and a run in the
// player's own data folder leaves that run's messages in zogbim.log beside the saves.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <regex>
#include <string>

#include "platform/save_folder.h"

namespace {

using zb::testing::read_bytes;
using zb::testing::save_folder;
using zb::testing::write_bytes;

// Runs the game in the folder with XDG_DATA_HOME there too: SDL's per-user folder is inside.
int run_as_player(const save_folder& dir, const std::string& args) {
  const std::string cmd = "cd '" + dir.path().string() + "' && env -u ZB_ASSETS XDG_DATA_HOME='" +
                          (dir / "data").string() + "' '" + ZB_EXE + "' " + args + " > stdout.txt 2> stderr.txt";
  const int raw = std::system(cmd.c_str());
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

TEST(player_log, version_names_the_build) {
  save_folder dir;
  ASSERT_EQ(run_as_player(dir, "--version"), 0);
  const std::string out = read_bytes(dir / "stdout.txt");
  EXPECT_TRUE(std::regex_match(out, std::regex("zogbim " ZB_VERSION " \\(build ([0-9a-f]{7,}(-dirty)?|unknown)\\)\n")))
      << out;
}

TEST(player_log, keeps_the_last_runs_messages_in_the_players_folder) {
  save_folder dir;
  const auto folder = dir / "data" / "zogbim" / "zogbim";
  std::filesystem::create_directories(folder);
  write_bytes(folder / "zogbim_local_data.ini", "this is not the records file\n");

  ASSERT_EQ(run_as_player(dir, "--headless --frames 30 --seed 1"), 0) << read_bytes(dir / "stderr.txt");
  const std::string first = read_bytes(folder / "zogbim.log");
  EXPECT_NE(first.find("zogbim " ZB_VERSION " (build "), std::string::npos) << first;
  EXPECT_NE(first.find("zogbim_local_data.ini"), std::string::npos) << first;
  // Everything the console got is in the log too.
  EXPECT_EQ(first, read_bytes(dir / "stderr.txt"));

  // The next run starts the log afresh: the damage was dealt with in the first one.
  ASSERT_EQ(run_as_player(dir, "--headless --frames 30 --seed 1"), 0);
  const std::string second = read_bytes(folder / "zogbim.log");
  EXPECT_NE(second.find("zogbim " ZB_VERSION), std::string::npos) << second;
  EXPECT_EQ(second.find("not the records file"), std::string::npos);
  EXPECT_EQ(second.find("damaged"), std::string::npos) << second;

  // A run given its own save folder leaves no log there.
  ASSERT_EQ(run_as_player(dir, "--headless --frames 5 --seed 1 --save-dir saves"), 0);
  EXPECT_FALSE(std::filesystem::exists(dir / "saves" / "zogbim.log"));
}

}  // namespace
