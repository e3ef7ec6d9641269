// The executable's command line as tests, benchmarks and outside checks drive it: clear messages
// and status 2 for wrong flags and bad script lines, headless runs that write a trace and a
// screenshot, and a recording that replays to the same trace.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/save_folder.h"

namespace zb {
namespace {

using zb::testing::read_bytes;
using zb::testing::save_folder;
using zb::testing::write_bytes;

// Runs the built executable as a child process through the shell and judges it from outside, by
// its exit status, its two output streams and the files it leaves behind. A test makes its own
// save_folder, writes scripts or recordings into it, and passes arguments to run_game, which works
// inside that folder so relative paths land there. Traces come back through lines_of and are
// parsed as JSON or compared line by line. Runs within one test share the folder, so files from an
// earlier run are still there for the next, while the captured output is overwritten each time.
struct outcome {
  int status = -1;
  std::string out, err;
};

// Runs the game in the folder with the given arguments (already quoted where needed).
outcome run_game(const save_folder& dir, const std::string& args) {
  // The shell changes folder first, so the two redirections and relative paths in args resolve
  // inside the test's folder, and the game does not start if that fails. The args are left
  // unquoted so that the shell splits them into separate flags.
  const std::string cmd = "cd '" + dir.path().string() + "' && '" + ZB_EXE + "' " + args + " > stdout.txt 2> stderr.txt";
  const int raw = std::system(cmd.c_str());
  outcome o;
  // std::system returns a wait status, not the exit code: on Linux an exit with 2 arrives as 512.
  // If the shell did not exit normally the status becomes -1, which matches no expected value.
  o.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  o.out = read_bytes(dir / "stdout.txt");
  o.err = read_bytes(dir / "stderr.txt");
  return o;
}

// A final newline adds no empty entry, and a last line without one still counts: "a\nb\n" and
// "a\nb" both give two lines. The trace tests rely on this to equate lines with frames.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(command_line, wrong_flags_exit_2_naming_the_flag) {
  save_folder dir;
  struct row {
    const char* args;
    const char* named;
  };
  // Each row pairs arguments with the text stderr must contain. Frames count from 0, so --at-frame
  // 5 in a run of 5 frames asks for one past the last, frame 4. The quoted 'blok' checks that the
  // message singles out the unknown kind from a list whose other entry is valid.
  const row rows[] = {
      {"--bogus", "--bogus"},
      {"--frames abc", "--frames"},
      {"--frames -4", "--frames"},
      {"--seed -3", "--seed"},
      {"--seed x1", "--seed"},
      {"--at-frame 1.5", "--at-frame"},
      {"--platform ios", "--platform"},
      {"--headless --frames 1 --start-room ro_nowhere", "--start-room"},
      {"--headless --frames", "--frames"},
      {"--input missing_script.txt", "--input"},
      {"--replay missing_recording.txt", "--replay"},
      {"--screenshot s.png", "--screenshot"},
      {"--headless --frames 5 --screenshot s.png --at-frame 5", "--at-frame 5"},
      {"--at-frame 3", "--at-frame"},
      {"--trace-kinds block", "--trace-kinds"},
      {"--headless --frames 1 --trace t.jsonl --trace-kinds block,blok", "'blok'"},
      {"stray_word", "stray_word"},
  };
  for (const row& r : rows) {
    const outcome o = run_game(dir, r.args);
    EXPECT_EQ(o.status, 2) << r.args;
    EXPECT_NE(o.err.find(r.named), std::string::npos) << r.args << " said: " << o.err;
  }
}

TEST(command_line, a_bad_script_line_exits_2_naming_the_line) {
  save_folder dir;
  write_bytes(dir / "script.txt", "# warm up\n0 key_down left\n\n3 jump 3\n");
  outcome o = run_game(dir, "--headless --frames 5 --save-dir saves --input script.txt");
  EXPECT_EQ(o.status, 2);
  EXPECT_NE(o.err.find("line 4"), std::string::npos) << o.err;
  EXPECT_NE(o.err.find("3 jump 3"), std::string::npos) << o.err;

  // A recording is checked the same way, header lines included.
  write_bytes(dir / "rec.txt", "seed banana\nplatform linux\n0 key_down left\n");
  o = run_game(dir, "--headless --frames 5 --save-dir saves --replay rec.txt");
  EXPECT_EQ(o.status, 2);
  EXPECT_NE(o.err.find("line 1"), std::string::npos) << o.err;
  write_bytes(dir / "rec.txt", "seed 4\nplatform linux\n0 key_down left\n2 key_down nosuchkey\n");
  o = run_game(dir, "--headless --frames 5 --save-dir saves --replay rec.txt");
  EXPECT_EQ(o.status, 2);
  EXPECT_NE(o.err.find("line 4"), std::string::npos) << o.err;
}

TEST(command_line, help_and_version_exit_0) {
  save_folder dir;
  outcome o = run_game(dir, "--help");
  EXPECT_EQ(o.status, 0);
  for (const char* flag : {"--seed", "--headless", "--frames", "--start-room", "--save-dir", "--platform", "--input",
                           "--trace", "--trace-kinds", "--screenshot", "--at-frame", "--record", "--replay"})
    EXPECT_NE(o.out.find(flag), std::string::npos) << flag;
  o = run_game(dir, "--version");
  EXPECT_EQ(o.status, 0);
  // Searching backwards from position 0 can only match at the very start, so this is a prefix
  // test: any other place gives npos.
  EXPECT_EQ(o.out.rfind("zogbim ", 0), 0u) << o.out;
}

TEST(command_line, headless_run_writes_a_trace_line_a_frame_and_a_screenshot) {
  save_folder dir;
  const outcome o = run_game(dir, "--headless --frames 300 --seed 1 --trace t.jsonl --screenshot s.png --at-frame 10 "
                                  "--save-dir saves");
  ASSERT_EQ(o.status, 0) << o.err;
  const auto lines = lines_of(read_bytes(dir / "t.jsonl"));
  // This must stop the test on a mismatch, since each index below is taken as the frame number the
  // line should carry.
  ASSERT_EQ(lines.size(), 300u);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // The false argument turns off parse exceptions, so a malformed line becomes a discarded value
    // and the assertion below can name the line.
    const auto j = nlohmann::json::parse(lines[i], nullptr, false);
    ASSERT_FALSE(j.is_discarded()) << "line " << i + 1;
    EXPECT_EQ(j.at("frame").get<std::int64_t>(), static_cast<std::int64_t>(i));
    for (const char* key : {"room", "room_speed", "view", "state", "counts", "player"})
      EXPECT_TRUE(j.contains(key)) << key << " in line " << i + 1;
  }
  const std::string png = read_bytes(dir / "s.png");
  ASSERT_GT(png.size(), 8u);
  // These eight bytes are the standard PNG signature, so the file is known to be a picture by its
  // content and not by its extension.
  EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));

  // A picture that cannot be written is a failed run, not a quiet success.
  const outcome bad = run_game(dir, "--headless --frames 3 --seed 1 --screenshot no_such_dir/s.png --save-dir saves");
  // Status 1 means a run that started but could not deliver its output, as opposed to 2 for
  // arguments or input files that were refused.
  EXPECT_EQ(bad.status, 1);
  EXPECT_NE(bad.err.find("no_such_dir/s.png"), std::string::npos) << bad.err;
}

TEST(command_line, a_recording_replays_to_the_same_trace) {
  save_folder dir;
  // The script mixes key, mouse and touch events so that each sort passes through the recording.
  // The last one falls on frame 152 of 250, leaving a stretch in which any drift between the runs
  // can still show up in the trace.
  write_bytes(dir / "play.txt",
              "20 key_down left\n60 key_up left\n70 key_down right\n90 mouse_down 900 300\n91 mouse_up 900 300\n"
              "120 key_up right\n150 touch_down 0 200 400\n152 touch_up 0\n");
  // Each run starts from empty saved files: the first run's saves must not change the second.
  outcome o = run_game(dir, "--headless --frames 250 --seed 5 --start-room ro_game --input play.txt --record rec.txt "
                            "--trace first.jsonl --save-dir saves_first");
  ASSERT_EQ(o.status, 0) << o.err;
  const std::string recording = read_bytes(dir / "rec.txt");
  // The seed and the start room must be in the recording itself, because the replay below is given
  // neither flag.
  EXPECT_NE(recording.find("seed 5"), std::string::npos);
  EXPECT_NE(recording.find("start-room ro_game"), std::string::npos);
  EXPECT_NE(recording.find("90 mouse_down 900 300"), std::string::npos);

  o = run_game(dir, "--headless --frames 250 --replay rec.txt --trace again.jsonl --save-dir saves_again");
  ASSERT_EQ(o.status, 0) << o.err;
  const auto first = lines_of(read_bytes(dir / "first.jsonl"));
  const auto again = lines_of(read_bytes(dir / "again.jsonl"));
  ASSERT_EQ(first.size(), 250u);
  ASSERT_EQ(again.size(), first.size());
  // Stopping at the first differing line points at the frame where the runs part, instead of
  // reporting each one after it.
  for (std::size_t i = 0; i < first.size(); ++i) ASSERT_EQ(again[i], first[i]) << "line " << i + 1;
}

}  // namespace
}  // namespace zb

namespace zb {
namespace {

TEST(command_line, trace_kinds_lists_the_instances_of_each_kind_named) {
  save_folder dir;
  const outcome o = run_game(dir,
                             "--headless --seed 2 --start-room ro_game --frames 60 --save-dir . --trace t.jsonl "
                             "--trace-kinds block,water_inback");
  ASSERT_EQ(o.status, 0) << o.err;
  const auto lines = lines_of(read_bytes(dir / "t.jsonl"));
  ASSERT_EQ(lines.size(), 60u);
  const auto last = nlohmann::json::parse(lines.back());
  const auto& blocks = last["instances"]["block"];
  ASSERT_EQ(blocks.size(), 17u);
  // The set drops repeats, so 17 entries from 17 listed blocks show that no two share a number.
  std::set<int> numbers;
  for (const auto& b : blocks) {
    ASSERT_TRUE(b.contains("id") && b.contains("x") && b.contains("y"));
    numbers.insert(b["n"].get<int>());
  }
  EXPECT_EQ(numbers.size(), 17u);  // every block, 0 to 16, once
  EXPECT_EQ(*numbers.rbegin(), 16);
  EXPECT_EQ(last["instances"]["water_inback"].size(), 1u);
  EXPECT_EQ(last["counts"]["block"], 17);
}

TEST(command_line, a_parent_kind_counts_and_lists_its_children) {
  save_folder dir;
  const outcome o = run_game(dir,
                             "--headless --seed 2 --start-room ro_menu --frames 120 --save-dir . --trace t.jsonl "
                             "--trace-kinds button_parent,characters_button");
  ASSERT_EQ(o.status, 0) << o.err;
  const auto last = nlohmann::json::parse(lines_of(read_bytes(dir / "t.jsonl")).back());
  ASSERT_EQ(last["room"], "ro_menu");
  const auto& counts = last["counts"];
  EXPECT_EQ(counts["characters_button"], 1);
  // Only a lower bound is set on the number of buttons; the exact figure is checked next against
  // the length of the trace's own list, so count and list must agree.
  EXPECT_GE(counts["button_parent"].get<int>(), 3) << "the menu's row of buttons";
  EXPECT_EQ(counts["button_parent"].get<int>(), static_cast<int>(last["instances"]["button_parent"].size()));
  ASSERT_EQ(last["instances"]["characters_button"].size(), 1u);
  // The id from the child's own list is looked up in the parent's list, which shows that both hold
  // the same instance and not merely similar ones.
  const int id = last["instances"]["characters_button"][0]["id"];
  bool listed = false;
  for (const auto& b : last["instances"]["button_parent"]) listed = listed || b["id"] == id;
  EXPECT_TRUE(listed) << "a child is listed under its parent too";
}

}  // namespace
}  // namespace zb

namespace zb {
namespace {

TEST(command_line, failures_are_never_reported_as_success) {
  save_folder dir;
  // This empty folder serves two purposes: a path that exists but cannot be read or written as a
  // file, and an assets folder without a manifest.
  std::filesystem::create_directory(dir / "a_folder");
  struct row {
    const char* args;
    int status;
    const char* said;
  };
  // On Linux /dev/full opens normally but fails each write for lack of space, so the error only
  // shows once data is written out. 9223372036854775808 is one more than a signed 64-bit integer
  // can hold and must be refused, not wrapped or clamped. Outputs that fail give 1, refused
  // arguments and inputs give 2.
  const row rows[] = {
      {"--headless --frames 30 --save-dir s --trace /dev/full", 1, "--trace: cannot write '/dev/full'"},
      {"--headless --frames 30 --save-dir s --record /dev/full", 1, "--record: cannot write '/dev/full'"},
      {"--headless --frames 3 --save-dir s --trace a_folder", 1, "--trace: cannot write a folder"},
      {"--headless --frames 3 --save-dir s --input a_folder", 2, "is a folder"},
      {"--headless --frames 3 --save-dir s --replay a_folder", 2, "is a folder"},
      {"--headless --frames 9223372036854775808", 2, "--frames"},
      {"--headless --frames 99999999999999999999999", 2, "--frames"},
      {"--headless --frames 3 --at-frame 9223372036854775808 --screenshot s.png", 2, "--at-frame"},
      {"--headless --frames 3 --assets no_such_folder", 2, "--assets"},
      {"--headless --frames 3 --assets a_folder", 2, "manifest.json"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.args);
    const outcome o = run_game(dir, r.args);
    EXPECT_EQ(o.status, r.status) << o.err;
    EXPECT_NE(o.err.find(r.said), std::string::npos) << o.err;
  }
}

TEST(command_line, a_screenshot_writes_into_a_device_and_through_a_link_replacing_neither) {
  save_folder dir;
  namespace fs = std::filesystem;
  // A copy of /dev/null's node inside the test folder; only root may make one.
  const bool device = ::mknod((dir / "null_node").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
  // Without the right to create device nodes this half is skipped and the link half below still
  // runs.
  if (device) {
    const outcome o = run_game(dir, "--headless --frames 3 --save-dir s --screenshot null_node --trace null_node");
    EXPECT_EQ(o.status, 0) << o.err;
    // Writing a temporary file and renaming it over the node would leave a regular file here, so
    // the type shows that the output went into the device.
    EXPECT_EQ(fs::status(dir / "null_node").type(), fs::file_type::character);
  }
  write_bytes(dir / "old.png", "old");
  // The link's target is relative, so it resolves beside the link, to the old.png just written.
  fs::create_symlink("old.png", dir / "link.png");
  const outcome o = run_game(dir, "--headless --frames 3 --save-dir s --screenshot link.png --at-frame 1");
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_TRUE(fs::is_symlink(dir / "link.png"));
  // The old file now starts with PNG bytes while the link is still a link, so the picture was
  // written through it to its target.
  EXPECT_EQ(read_bytes(dir / "old.png").substr(0, 4), "\x89PNG");
  for (const std::string& name : dir.names()) EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
}

}  // namespace
}  // namespace zb

namespace zb {
namespace {

TEST(command_line, a_scripted_run_without_a_save_folder_leaves_the_players_saves_alone) {
  save_folder dir;
  write_bytes(dir / "script.txt", "0 key_down left\n3 key_up left\n");
  // The same script is given as input and as a recording, so a recording without any header lines
  // must be accepted too.
  for (const char* args : {"--headless --frames 20 --input script.txt", "--headless --frames 20 --replay script.txt"}) {
    SCOPED_TRACE(args);
    ::setenv("XDG_DATA_HOME", (dir / "home").c_str(), 1);
    // The child inherits XDG_DATA_HOME, which points at a folder that does not exist yet. If it
    // exists afterwards, the run touched the place where the player's saves would go.
    const outcome o = run_game(dir, args);
    ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_NE(o.err.find("without --save-dir this run saves into the fresh folder"), std::string::npos) << o.err;
    EXPECT_FALSE(std::filesystem::exists(dir / "home")) << "the player's data folder was made or written";
  }
}

}  // namespace
}  // namespace zb

namespace zb {
namespace {

// A recording notes the save folder it started from; a replay on another folder warns, naming the
// files, and still runs.
TEST(command_line, a_replay_warns_when_the_save_folder_differs_from_the_recorded_one) {
  save_folder dir;
  std::filesystem::create_directories(dir / "saves");
  write_bytes(dir / "saves" / "kept_replay.txt", "a kept game\n");
  write_bytes(dir / "saves" / "notes two.txt", "spaces in a name\n");
  write_bytes(dir / "saves" / "zogbim.log", "the log is not state\n");
  write_bytes(dir / "script.txt", "0 key_down left\n3 key_up left\n");
  // Recorded into the save folder itself: the recording is not part of the state it notes.
  outcome o = run_game(dir, "--headless --frames 10 --save-dir saves --input script.txt --record saves/rec.txt");
  ASSERT_EQ(o.status, 0) << o.err;
  const std::string recording = read_bytes(dir / "saves" / "rec.txt");
  // The folder holds four files by now, but the log and the recording itself are not counted,
  // which leaves two.
  EXPECT_NE(recording.find("save-files 2\n"), std::string::npos) << recording;
  EXPECT_NE(recording.find(" kept_replay.txt\n"), std::string::npos) << recording;
  // The leading space and the newline pin the whole name, so a file name containing a space must
  // be written out to the end of its line.
  EXPECT_NE(recording.find(" notes two.txt\n"), std::string::npos) << recording;

  const std::string replay = "--headless --frames 10 --save-dir saves --replay saves/rec.txt";
  o = run_game(dir, replay);
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.err.find("warning"), std::string::npos) << "same folder, yet: " << o.err;

  // The next edits make one difference of each reported sort: a changed file, a missing one and an
  // added one. The log changes as well, to show that it is left out of the comparison.
  write_bytes(dir / "saves" / "zogbim.log", "another log\n");
  write_bytes(dir / "saves" / "kept_replay.txt", "a kept game, changed\n");
  std::filesystem::remove(dir / "saves" / "notes two.txt");
  write_bytes(dir / "saves" / "new.txt", "x");
  o = run_game(dir, replay);
  EXPECT_EQ(o.status, 0) << o.err;
  const std::size_t at = o.err.find("warning: --replay: the save folder");
  ASSERT_NE(at, std::string::npos) << o.err;
  // Cutting the message at its newline means all three differences must stand in the one warning,
  // and other output that mentions the log cannot disturb the last check.
  const std::string warning = o.err.substr(at, o.err.find('\n', at) - at);
  EXPECT_NE(warning.find("changed: kept_replay.txt"), std::string::npos) << warning;
  EXPECT_NE(warning.find("missing: notes two.txt"), std::string::npos) << warning;
  EXPECT_NE(warning.find("not in the recording: new.txt"), std::string::npos) << warning;
  EXPECT_EQ(warning.find("zogbim.log"), std::string::npos) << warning;

  // Without --save-dir the replay runs on a fresh, empty folder.
  o = run_game(dir, "--headless --frames 10 --replay saves/rec.txt");
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_NE(o.err.find("is empty and differs"), std::string::npos) << o.err;

  // A recording made before the folder was noted replays without a warning.
  write_bytes(dir / "old.txt", "seed 3\nplatform linux\n0 key_down left\n");
  o = run_game(dir, "--headless --frames 10 --save-dir saves --replay old.txt");
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.err.find("warning"), std::string::npos) << o.err;
}

TEST(command_line, a_bad_save_file_line_in_a_recording_exits_2_naming_the_line) {
  // Sixty-four lowercase 'a' characters pass as a well-formed hash, so rows using it fail for some
  // other reason; the rows with "abc" or 'G' test the hash itself.
  const std::string hash(64, 'a');
  struct row {
    std::string header, said;
  };
  const row rows[] = {
      {"save-files x\n", "line 3"},
      {"save-files 1\nsave-files 1\nsave-file " + hash + " a\n", "line 4"},
      {"save-file " + hash + " a\n", "line 3"},
      {"save-files 1\nsave-file abc a\n", "line 4"},
      {"save-files 1\nsave-file " + std::string(64, 'G') + " a\n", "line 4"},
      {"save-files 1\nsave-file " + hash + "\n", "line 4"},
      {"save-files 1\nsave-file " + hash + " ../a\n", "line 4"},
      {"save-files 2\nsave-file " + hash + " a\nsave-file " + hash + " a\n", "line 5"},
      {"save-files 2\nsave-file " + hash + " a\n", "save-files 2"},
  };
  save_folder dir;
  for (const row& r : rows) {
    SCOPED_TRACE(r.header);
    write_bytes(dir / "rec.txt", "seed 4\nplatform linux\n" + r.header + "0 key_down left\n");
    const outcome o = run_game(dir, "--headless --frames 5 --save-dir saves --replay rec.txt");
    EXPECT_EQ(o.status, 2);
    EXPECT_NE(o.err.find(r.said), std::string::npos) << o.err;
  }
}

}  // namespace
}  // namespace zb
