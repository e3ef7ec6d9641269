// A game over's saves (the settings, the records, the kept replay) are written by the save
// thread while the game goes on, and still all reach the disk, in that order, however the
// program ends; a restart right after them reads what they hold; a save that fails is told once
// and the other saves are kept. The disk is made slow (ZB_SAVE_DELAY_MS), so every save is still
// pending when the program is told to end.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/game.h"
#include "core/game_state.h"
#include "platform/app.h"
#include "platform/ini_file.h"
#include "platform/log.h"
#include "platform/replay.h"
#include "platform/runtime.h"
#include "platform/save_queue.h"
#include "platform/save_folder.h"
#include "platform/secure_map.h"
#include "platform/storage_settings.h"
#include "records/local_data.h"
#include "records/local_data_ctrl.h"
#include "support/records_file.h"
#include "support/scoped_env.h"

extern char** environ;

namespace zb {
namespace {

namespace fs = std::filesystem;
using testing::read_bytes;
using testing::save_folder;
using testing::write_bytes;

// Seed 1 in the game room: steered into the water, the player dies at frame 501.
constexpr const char* dies = "60 key_down left\n75 key_up left\n";
constexpr std::int64_t death_frame = 501;
constexpr const char* slow_disk_ms = "150";

using test::scoped_env;

fs::path settings_in(const fs::path& dir) { return dir / "zogbim_data.json"; }
fs::path records_in(const fs::path& dir) { return dir / "zogbim_local_data.ini"; }
fs::path replay_in(const fs::path& dir) { return dir / "zogbim_replay_1.txt"; }

// The first game's game over, as the disk holds it: counted in the settings, its achievement in
// the records, its replay kept; written in that order.
void expect_first_game_over_on_disk(const fs::path& dir) {
  secure_map settings;
  EXPECT_EQ(load_secure_map(settings, settings_in(dir), storage_key_from_settings()), load_source::file);
  EXPECT_EQ(settings.get_number("games", 0), 1);
  ini_file records;
  EXPECT_EQ(load_ini_file(records, records_in(dir)), load_source::file);
  EXPECT_EQ(records.get_number("zogbim_data", "ac[0]", 0), 1);
  replay kept;
  std::string why;
  EXPECT_TRUE(parse_replay(read_bytes(replay_in(dir)), kept, &why)) << why;
  if (fs::exists(settings_in(dir)) && fs::exists(records_in(dir)) && fs::exists(replay_in(dir))) {
    EXPECT_LT(fs::last_write_time(settings_in(dir)), fs::last_write_time(records_in(dir)));
    EXPECT_LT(fs::last_write_time(records_in(dir)), fs::last_write_time(replay_in(dir)));
  }
}

// A headless session whose saves go to the save thread, as a window's do (its start writes
// them at once; its end writes what is pending and goes back to that).
std::unique_ptr<session> start(const app_options& o) {
  auto s = std::make_unique<session>(o, make_game_hooks());
  std::string error;
  EXPECT_TRUE(s->init(&error)) << error;
  saves_in_background(true);
  return s;
}

app_options game_room(const fs::path& dir, const std::string& script) {
  app_options o;
  o.seed = 1;
  o.headless = true;
  o.start_room = "ro_game";
  o.save_dir = dir;
  std::string error;
  EXPECT_TRUE(parse_input_script(script, o.input, &error)) << error;
  return o;
}

// A headless game whose saves go to the save thread, as a window's do, ended from inside the
// program: every such end leaves the frame loop and closes the session.
TEST(game_over_saves, all_reach_the_disk_in_order_however_the_game_ends_from_inside) {
  const scoped_env slow("ZB_SAVE_DELAY_MS", slow_disk_ms);
  struct row {
    const char* name;
    std::string script;
    std::int64_t frames;  // --frames
    bool ends_itself;
  };
  const row rows[] = {
      {"the frames given run out", dies, death_frame + 2, false},
      // Back to the menu from the game-over panel, then the back key twice there.
      {"quit from the menu", std::string(dies) + "600 key_down backspace\n601 key_up backspace\n"
                                                 "650 key_down backspace\n651 key_up backspace\n"
                                                 "660 key_down backspace\n661 key_up backspace\n",
       2000, true},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    save_folder dir;
    {
      app_options o = game_room(dir.path(), r.script);
      o.frames = r.frames;
      const std::unique_ptr<session> s = start(o);
      while (!s->finished()) s->run_frame();
      EXPECT_GT(s->frame(), death_frame);
      EXPECT_EQ(s->frame() < r.frames, r.ends_itself);
    }
    expect_first_game_over_on_disk(dir.path());
  }
}

// A restart right after the game over boots again and reads the stores: it sees the saves still
// on their way to the disk.
TEST(game_over_saves, a_restart_at_once_reads_the_saves_still_pending) {
  const scoped_env slow("ZB_SAVE_DELAY_MS", slow_disk_ms);
  save_folder dir;
  {
    const std::unique_ptr<session> s = start(game_room(dir.path(), std::string(dies) + "503 key_down r\n504 key_up r\n"));
    s->run_frames(death_frame + 1);
    ASSERT_EQ(state().games, 1);
    // Forgotten in memory: only the boot's reading of the saves can bring them back.
    state().games = 0;
    instance_first<local_data_ctrl>()->ac[0] = 0;
    s->run_frames(10);
    EXPECT_EQ(state().games, 1);
    EXPECT_TRUE(achieved(0));
  }
  expect_first_game_over_on_disk(dir.path());
}

TEST(game_over_saves, a_save_that_fails_is_told_once_and_keeps_its_file_and_the_others) {
  const scoped_env slow("ZB_SAVE_DELAY_MS", "20");
  save_folder dir;
  const std::string records_before = test::full_records_file().text();
  write_bytes(records_in(dir.path()), records_before);
  fs::create_directory(temp_path(records_in(dir.path())));  // the records' temp file cannot be made
  debug_log_capture(true);
  {
    app_options o = game_room(dir.path(), dies);
    o.frames = death_frame + 2;
    const std::unique_ptr<session> s = start(o);
    while (!s->finished()) s->run_frame();
  }
  const std::string said(debug_log_captured());
  debug_log_capture(false);
  EXPECT_EQ(read_bytes(records_in(dir.path())), records_before);
  const std::string failure = "cannot save " + records_in(dir.path()).string();
  ASSERT_NE(said.find(failure), std::string::npos) << said;
  EXPECT_EQ(said.find(failure), said.rfind(failure)) << said;
  secure_map settings;
  load_secure_map(settings, settings_in(dir.path()), storage_key_from_settings());
  EXPECT_EQ(settings.get_number("games", 0), 1);
  EXPECT_TRUE(fs::exists(replay_in(dir.path())));
}

// The program itself in a window (SDL's dummy video driver), told to stop by a signal while its
// game over's saves are pending: SDL turns the signal (a hang-up through SIGTERM) into the quit a
// closed window sends, and the program still writes them all before it exits, with status 0.
TEST(game_over_saves, all_reach_the_disk_when_the_program_is_stopped_by_a_signal) {
  struct run {
    const char* name;
    int signal;
    save_folder dir;
    pid_t pid = -1;
  };
  run runs[] = {{"SIGTERM", SIGTERM, {}}, {"SIGINT", SIGINT, {}}, {"SIGHUP", SIGHUP, {}}};
  std::vector<std::string> env_text;
  for (char** e = environ; *e; ++e) {
    const std::string_view v(*e);
    if (!v.starts_with("SDL_VIDEODRIVER=") && !v.starts_with("SDL_AUDIODRIVER=") && !v.starts_with("ZB_SAVE_DELAY_MS="))
      env_text.emplace_back(v);
  }
  env_text.push_back("SDL_VIDEODRIVER=dummy");
  env_text.push_back("SDL_AUDIODRIVER=dummy");
  env_text.push_back(std::string("ZB_SAVE_DELAY_MS=") + slow_disk_ms);
  std::vector<char*> envp;
  for (std::string& e : env_text) envp.push_back(e.data());
  envp.push_back(nullptr);

  // All at once: each plays ten seconds of game time before its death.
  for (run& r : runs) {
    write_bytes(r.dir / "dies.txt", dies);
    const std::string args[] = {ZB_EXE, "--seed", "1", "--start-room", "ro_game", "--input",
                                (r.dir / "dies.txt").string(), "--save-dir", (r.dir / "saves").string(),
                                "--frames", "3000"};
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, 2, (r.dir / "stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_EQ(posix_spawn(&r.pid, ZB_EXE, &files, nullptr, argv.data(), envp.data()), 0);
    posix_spawn_file_actions_destroy(&files);
  }
  for (run& r : runs) {
    SCOPED_TRACE(r.name);
    // The records' save prints every flag on the death's frame; the signal follows at once.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    int status = 0;
    while (read_bytes(r.dir / "stderr.txt").find("ac[25] = ") == std::string::npos &&
           std::chrono::steady_clock::now() < give_up && waitpid(r.pid, &status, WNOHANG) == 0)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_NE(read_bytes(r.dir / "stderr.txt").find("ac[25] = "), std::string::npos)
        << "the player never died\n" << read_bytes(r.dir / "stderr.txt");
    kill(r.pid, r.signal);
  }
  for (run& r : runs) {
    SCOPED_TRACE(r.name);
    int status = 0;
    ASSERT_EQ(waitpid(r.pid, &status, 0), r.pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status << "\n"
                                                                 << read_bytes(r.dir / "stderr.txt");
    expect_first_game_over_on_disk(r.dir / "saves");
  }
}

}  // namespace
}  // namespace zb
