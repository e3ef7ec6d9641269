// Kept games: a game that enters the highscore table leaves its replay beside the entry, the
// replay checks out to the same score from the command line, one pushed out of the table is
// deleted, a damaged one is moved aside, and watching one from the highscore list plays the same
// game and leaves every saved file as it was.
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "core/game_state.h"
#include "core/number_to_text.h"
#include "gameover/game_continue.h"
#include "platform/replay.h"
#include "records/game_replays.h"
#include "records/local_data_ctrl.h"
#include "records/local_highscore_item.h"
#include "records/replay_controls.h"
#include "support/scenario.h"

namespace zb {
namespace {

namespace fs = std::filesystem;

// A file that is missing or cannot be opened gives an empty text, so callers need no separate
// check.
std::string read_text(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Replaces what the file held. The temporary stream closes at the end of the statement, so the
// text can be read back as soon as this returns.
void write_text(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

// Keyed by file name, so comparing two of these maps catches an added, a removed and a changed
// file in one check.
std::map<std::string, std::string> folder_contents(const fs::path& dir) {
  std::map<std::string, std::string> out;
  for (const auto& e : fs::directory_iterator(dir)) out[e.path().filename().string()] = read_text(e.path());
  return out;
}

// Sorted because a directory is listed in no fixed order. The match is on the beginning of the
// name only, so a replay moved aside would be listed too.
std::vector<std::string> replay_files(const fs::path& dir) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().starts_with("zogbim_replay_")) out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

// Steering that keeps the player alive for a while: short sideways pushes, left and right.
std::string steering(int from, int to, int step) {
  std::string s;
  // From 90 in steps of 30: frame 90 gives 3 % 3 = 0, so left goes down at 90 and up at 100.
  // Frames 120 and 150 push right, and 180 pushes left again.
  for (int f = from; f < to; f += step) {
    const char* key = (f / step) % 3 == 0 ? "left" : "right";
    s += std::to_string(f) + " key_down " + key + "\n" + std::to_string(f + step / 3) + " key_up " + key + "\n";
  }
  return s;
}

// What is left of a game once its scenario is gone. The file stays empty when the table has no
// replay for the score.
struct kept_game {
  double points = 0;
  std::string name;
  fs::path file;
};

// Plays one game from the game room's start to its game over with only scripted input.
kept_game play_game(const fs::path& dir, std::uint64_t seed, const std::string& script) {
  // Folder, seed and script fully decide the game, so tests that pass the same seed and steering
  // get the same one.
  test::scenario s(test::scenario_options().room("ro_game").with_seed(seed).script(script).saves_in(dir));
  // EXPECT and not ASSERT, since a fatal check cannot be used in a function that returns a value.
  EXPECT_TRUE(s.run_until([&] { return s.w().exists<game_continue>(); }, 6000)) << "the game ends";
  kept_game g;
  g.points = state().points;
  // The entry is found by its score, counting positions from 1. If two entries have the same
  // score, the lower one in the table is taken.
  for (int pos = 1; pos <= 10; ++pos)
    if (local_highscores().value_at(pos) == g.points) g.name = local_highscores().name_at(pos);
  const auto files = replays_of_table();
  for (int pos = 1; pos <= 10; ++pos)
    if (local_highscores().value_at(pos) == g.points && !files[pos].empty()) g.file = files[pos];
  return g;
}

// The status stays at -1 when the program did not exit by itself, for example when a signal ended
// it, so it matches neither 0 nor 1.
struct outcome {
  int status = -1;
  std::string out, err;
};

outcome verify(const fs::path& file) {
  // Both outputs go beside the replay and are removed again below, so later looks at the folder do
  // not find them.
  const fs::path out = file.string() + ".out", err = file.string() + ".err";
  // The single quotes keep a path with spaces in one piece for the shell.
  const std::string cmd = "'" + std::string(ZB_EXE) + "' --verify-replay '" + file.string() + "' > '" +
                          out.string() + "' 2> '" + err.string() + "'";
  // This is a wait status, not the exit code. The code may be taken from it only after WIFEXITED
  // says the program exited normally.
  const int raw = std::system(cmd.c_str());
  outcome o{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, read_text(out), read_text(err)};
  fs::remove(out);
  fs::remove(err);
  return o;
}

// Seventeen significant digits let a double read back to the same value; 0.1, for example, comes
// out as 0.10000000000000001. The text must match the program's output exactly, line end included.
std::string score_line(double v) {
  std::ostringstream s;
  s.precision(17);
  s << v << "\n";
  return s.str();
}

// Changes the first match only. If there is none, the test fails and the text comes back as it
// was, so a tampered copy is never silently the same as the original.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const auto at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

}  // namespace

TEST(replays, a_scored_game_keeps_its_replay_and_verifies_to_its_score) {
  test::temp_dir dir;
  const kept_game g = play_game(dir.path(), 11, steering(90, 3000, 30));
  ASSERT_GT(g.points, 0);
  ASSERT_FALSE(g.file.empty()) << "the entry has its replay";
  EXPECT_EQ(replay_files(dir.path()), std::vector<std::string>{"zogbim_replay_1.txt"});
  replay r;
  std::string error;
  ASSERT_TRUE(parse_replay(read_text(g.file), r, &error)) << error;
  EXPECT_EQ(r.name, g.name);
  EXPECT_EQ(r.score, g.points);
  EXPECT_FALSE(r.events.empty()) << "the steering is kept";

  const outcome same = verify(g.file);
  EXPECT_EQ(same.status, 0) << same.err;
  EXPECT_EQ(same.out, score_line(g.points));

  // A replay that does not lead to its score, and one of a version this game does not play.
  const fs::path tampered = dir.path() / "tampered.txt", later = dir.path() / "later.txt";
  // Only the stated score is raised by 1 and the input stays untouched, so the replay still
  // reaches the old score and the two disagree.
  write_text(tampered, replaced(read_text(g.file), "score " + score_line(g.points), "score " + score_line(g.points + 1)));
  write_text(later, replaced(read_text(g.file), "zogbim-replay 1\n", "zogbim-replay 2\n"));
  const outcome wrong = verify(tampered);
  EXPECT_EQ(wrong.status, 1);
  EXPECT_EQ(wrong.out, score_line(g.points)) << "it still prints the score it reached";
  EXPECT_NE(wrong.err.find("the replay says"), std::string::npos) << wrong.err;
  const outcome refused = verify(later);
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.out, "");
  EXPECT_NE(refused.err.find("version 2"), std::string::npos) << refused.err;
}

TEST(replays, a_replay_pushed_out_of_the_table_is_deleted) {
  test::temp_dir dir;
  const kept_game first = play_game(dir.path(), 5, "");  // no steering: a short, low game
  ASSERT_FALSE(first.file.empty());
  // Nine far better entries above it: the next better game pushes it out at position 10.
  {
    std::string ini = "[zogbim_data]\n";
    for (int pos = 1; pos <= 9; ++pos)
      ini += "hs_t[" + std::to_string(pos) + "] = BEST\nhs_v[" + std::to_string(pos) + "] = 1000000\n";
    // Written with all its digits, so the tenth entry keeps exactly the score the first game
    // reached.
    std::ostringstream v;
    v.precision(17);
    v << first.points;
    ini += "hs_t[10] = " + first.name + "\nhs_v[10] = " + v.str() + "\n";
    write_text(dir.path() / "zogbim_local_data.ini", ini);
    // The backup holds an older table. Without it, the file written here is the only version the
    // next game can load.
    fs::remove(dir.path() / "zogbim_local_data.ini.bak");
  }
  const kept_game second = play_game(dir.path(), 11, steering(90, 3000, 30));
  ASSERT_GT(second.points, first.points);
  EXPECT_FALSE(fs::exists(first.file)) << "its entry left the table";
  // The new replay has number 2, although number 1 is gone by now.
  EXPECT_EQ(replay_files(dir.path()), std::vector<std::string>{"zogbim_replay_2.txt"});
  EXPECT_EQ(second.file.filename(), "zogbim_replay_2.txt");
}

TEST(replays, watching_plays_the_same_game_and_changes_nothing_saved) {
  test::temp_dir dir;
  const kept_game g = play_game(dir.path(), 11, steering(90, 3000, 30));
  ASSERT_FALSE(g.file.empty());
  replay r;
  std::string error;
  ASSERT_TRUE(parse_replay(read_text(g.file), r, &error)) << error;
  // Taken once the first game is closed, so it holds the final state of each file to compare with
  // at the end.
  const auto before = folder_contents(dir.path());

  // The list is in place by frame 40; row 1 is at y 212. Enter doubles the speed; Back leaves.
  const std::int64_t back_at = 200 + r.frames + 100;
  const std::string script = "40 mouse_down 640 212\n41 mouse_up 640 212\n150 key_down enter\n151 key_up enter\n" +
                             std::to_string(back_at) + " key_down backspace\n" + std::to_string(back_at + 1) +
                             " key_up backspace\n";
  test::scenario s(test::scenario_options().room("ro_local_highscore").script(script).saves_in(dir.path()));
  s.run(10);
  ASSERT_TRUE(s.w().exists<local_highscore_item>());
  EXPECT_TRUE(s.w().first<local_highscore_item>()->has_replay[1]);
  EXPECT_FALSE(s.w().first<local_highscore_item>()->has_replay[2]);
  const double highscore = state().highscore, games = state().games;
  const auto flags = s.w().first<local_data_ctrl>()->ac;

  ASSERT_TRUE(s.run_until([&] { return s.w().tape.playing(); }, 200));
  EXPECT_TRUE(watching_replay());
  EXPECT_EQ(s.w().room(), ro_game);
  EXPECT_TRUE(s.w().exists<replay_controls>());
  // Enter goes down at frame 150 and up at 151, so the doubled speed is checked only after both.
  ASSERT_TRUE(s.run_until([&] { return s.frame() > 152; }, 200));
  EXPECT_EQ(s.w().tape.speed, 2);
  const std::int64_t f = s.frame();
  s.run(1);
  EXPECT_EQ(s.frame(), f + 2) << "two frames for each one shown";

  ASSERT_TRUE(s.run_until([&] { return s.w().tape.game_overs == 1; }, r.frames));
  EXPECT_EQ(s.w().tape.score, g.points) << "the same game, to the point";
  // Waits for both: the list must be showing and the replay must be over before the state is
  // compared.
  ASSERT_TRUE(s.run_until([&] { return s.w().room() == ro_local_highscore && !watching_replay(); }, 400));
  EXPECT_EQ(state().highscore, highscore);
  EXPECT_EQ(state().games, games);
  EXPECT_EQ(s.w().first<local_data_ctrl>()->ac, flags);
  EXPECT_EQ(local_highscores().value_at(1), g.points);
  EXPECT_EQ(local_highscores().value_at(2), 0) << "the watched game's own game over left no entry";
  // The real save folder has to be in use after watching, or later saves would go elsewhere.
  EXPECT_EQ(s.w().save_dir, dir.path());
  // A few more frames, so that a late write would still show in the comparison.
  s.run(5);
  EXPECT_EQ(folder_contents(dir.path()), before) << "every saved file byte for byte, and no new one";
}

TEST(replays, a_damaged_replay_is_moved_aside_and_its_entry_shows_none) {
  test::temp_dir dir;
  const kept_game g = play_game(dir.path(), 11, steering(90, 3000, 30));
  ASSERT_FALSE(g.file.empty());
  // The cut also loses the closing end line, provided the replay is longer than 200 bytes.
  write_text(g.file, read_text(g.file).substr(0, 200));  // cut off
  test::scenario s(test::scenario_options()
                       .room("ro_local_highscore")
                       .script("40 mouse_down 640 212\n41 mouse_up 640 212\n")
                       .saves_in(dir.path()));
  // Opening the list is enough to find the damage: the file is moved aside before the tap at frame
  // 40.
  s.run(10);
  ASSERT_TRUE(s.w().exists<local_highscore_item>());
  EXPECT_FALSE(s.w().first<local_highscore_item>()->has_replay[1]);
  EXPECT_FALSE(fs::exists(g.file));
  EXPECT_TRUE(fs::exists(g.file.string() + ".damaged-1")) << "kept aside, not deleted";
  // Runs to frame 110, leaving time after the tap for a replay to start if one were going to.
  s.run(100);
  EXPECT_EQ(s.w().room(), ro_local_highscore) << "a tap on the entry plays nothing";
  EXPECT_FALSE(watching_replay());
  EXPECT_EQ(local_highscore_item::row_at(1).value, number_to_text(g.points)) << "the entry itself stays";
}

// The script has no mouse input: Down puts the focus on the first control and Enter sets it off.
TEST(replays, enter_on_a_focused_row_watches_its_replay_as_a_tap_would) {
  test::temp_dir dir;
  const kept_game g = play_game(dir.path(), 11, steering(90, 3000, 30));
  ASSERT_FALSE(g.file.empty());
  // The row with the replay is the screen's first control, above the back button.
  test::scenario s(test::scenario_options()
                       .room("ro_local_highscore")
                       .script("40 key_down down\n41 key_up down\n44 key_down enter\n45 key_up enter\n")
                       .saves_in(dir.path()));
  ASSERT_TRUE(s.run_until([&] { return s.w().tape.playing(); }, 200));
  EXPECT_EQ(s.w().room(), ro_game);
}

}  // namespace zb

namespace zb {

TEST(replays, a_long_games_replay_past_a_saves_size_still_loads) {
  test::temp_dir dir;
  const kept_game g = play_game(dir.path(), 11, steering(90, 3000, 30));
  ASSERT_FALSE(g.file.empty());
  replay r;
  std::string error;
  ASSERT_TRUE(parse_replay(read_text(g.file), r, &error)) << error;
  // Tilt readings every frame, as a phone sends them: well past a megabyte.
  std::string text = read_text(g.file);
  std::string readings;
  // Each line has 26 characters besides the frame number. With a frame of four digits that makes
  // 30, so 40000 lines come to 1,200,000 bytes, above the 1,048,576 checked below.
  for (int i = 0; i < 40000; ++i) readings += std::to_string(r.frames) + " tilt 0.12345678901234567\n";
  // The readings go before the closing end line, found from the back. They carry the replay's last
  // frame number, so they follow the earlier events in time.
  text.insert(text.rfind("end\n"), readings);
  ASSERT_GT(text.size(), std::size_t{1} << 20);
  write_text(g.file, text);
  test::scenario s(test::scenario_options().room("ro_local_highscore").saves_in(dir.path()));
  s.run(5);
  ASSERT_TRUE(s.w().exists<local_highscore_item>());
  EXPECT_TRUE(s.w().first<local_highscore_item>()->has_replay[1]);
  // The file still under its own name shows that its size did not get it moved aside as damaged.
  EXPECT_TRUE(fs::exists(g.file));
}

}  // namespace zb
