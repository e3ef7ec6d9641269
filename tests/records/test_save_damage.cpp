// Every kind of damage from outside, for each of the three saved files: the game starts at once,
// the damaged file is kept aside, the previous good version loads, nothing outside the save
// folder changes, and the next save writes a sound file without replacing a good backup.
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <functional>

#include "core/game_state.h"
#include "platform/log.h"
#include "platform/safe_file.h"
#include "records/datamap.h"
#include "records/local_data.h"
#include "support/scenario.h"

namespace zb {
namespace {

namespace fs = std::filesystem;

// Binary mode and the stream-buffer iterator keep spaces and line ends as they are, so two reads
// can be compared byte for byte. A file that cannot be opened reads as an empty string.
std::string read_text(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Replaces the whole content. The temporary stream closes at the end of the statement, so the
// bytes are out before the next step boots a game or reads the file.
void write_text(const fs::path& file, const std::string& text) {
  std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

// One saved file: how the game saves it and which value of it the test follows.
struct saved_file {
  const char* name;
  // Called anew for each access, so the test holds no reference from one boot to the next.
  std::function<double&()> value;
  std::function<void()> save;
};

const saved_file files[] = {
    {"zogbim_data.json", [] () -> double& { return state().highscore; }, change_datamap},
    {"zogbim_data_characters.json", [] () -> double& { return state().current_character; },
     change_datamap_characters},
    {"zogbim_local_data.ini", [] () -> double& { return state().total_points; }, change_local_data},
};

// Damage done to the save file `file`; `outside` is a folder beside the save folder.
struct damage {
  const char* name;
  // Runs between two boots, when `file` is still the regular file that the game's own save wrote.
  std::function<void(const fs::path& file, const fs::path& outside)> spoil;
  // When true, the file's own value 9 must load and no damaged copy is looked for; when false, the
  // backup's 7 must load.
  bool file_still_good = false;  // only the temp file's place was spoiled
};

const damage damages[] = {
    {"empty", [](const fs::path& f, const fs::path&) { write_text(f, ""); }},
    {"truncated",
     [](const fs::path& f, const fs::path&) {
       // Read in full first, because write_text truncates the same file on opening. Of 300 bytes
       // the first 200 would stay.
       const std::string t = read_text(f);
       write_text(f, t.substr(0, t.size() * 2 / 3));
     }},
    {"garbage text", [](const fs::path& f, const fs::path&) { write_text(f, "just some notes\nof mine\n"); }},
    {"a bit flipped",
     [](const fs::path& f, const fs::path&) {
       std::string t = read_text(f);
       // The length stays the same, so only a check of the content can notice this. In a letter,
       // 0x20 is the case bit: 'z' (0x7a) becomes 'Z' (0x5a).
       t[1] ^= 0x20;  // the enciphered files' magic, the records file's section name
       write_text(f, t);
     }},
    {"a link to a text file",
     [](const fs::path& f, const fs::path& outside) {
       // The old file has to go first: create_symlink throws when the path is taken.
       fs::remove(f);
       fs::create_symlink(outside / "notes.txt", f);
     }},
    {"a link to /dev/zero",
     [](const fs::path& f, const fs::path&) {
       // /dev/zero opens normally but has no end, so a loader reading until end of file would
       // never return.
       fs::remove(f);
       fs::create_symlink("/dev/zero", f);
     }},
    {"a FIFO",
     [](const fs::path& f, const fs::path&) {
       fs::remove(f);
       // Opening a FIFO for reading normally blocks until a writer appears, and none does here. A
       // failed ASSERT_EQ leaves only this lambda; the test goes on.
       ASSERT_EQ(::mkfifo(f.c_str(), 0644), 0);
     }},
    {"a huge sparse file", [](const fs::path& f, const fs::path&) { fs::resize_file(f, std::uintmax_t{8} << 30); }},
    {"a folder in its place",
     [](const fs::path& f, const fs::path&) {
       fs::remove(f);
       fs::create_directory(f);
       // With something inside, the folder cannot be deleted by a plain remove.
       write_text(f / "inside", "x");
     }},
    {"a temp-file link pointing outside",
     [](const fs::path& f, const fs::path& outside) { fs::create_symlink(outside / "notes.txt", temp_path(f)); },
     true},
};

// Each round saves twice, spoils the file, boots, checks what was loaded, saves again and boots
// once more. The values tell the sources apart: 9 is the file itself, 7 its backup and 11 the save
// made after the damage.
TEST(save_damage, every_kind_for_every_file_keeps_the_last_good_save_and_the_outside_untouched) {
  for (const saved_file& file : files) {
    for (const damage& d : damages) {
      SCOPED_TRACE(std::string(file.name) + ": " + d.name);
      // Both folders are new in each round, so a backup or a `.damaged-1` found below can only
      // come from this round.
      test::temp_dir outside;
      write_text(outside.path() / "notes.txt", "my own notes\n");
      test::temp_dir saves;
      const fs::path path = saves.path() / file.name;
      {
        // The inner scope ends this session before the damage is done, so the next scenario has to
        // load from disk.
        test::scenario s(test::scenario_options().saves_in(saves.path()));
        s.run(1);
        file.value() = 7;
        file.save();  // becomes the backup
        file.value() = 9;
        file.save();  // the last save, which the damage hits
      }
      d.spoil(path, outside.path());

      // Switched on before the boot, since the damage is reported while the files load.
      debug_log_capture(true);
      const auto start = std::chrono::steady_clock::now();
      test::scenario s(test::scenario_options().saves_in(saves.path()));
      s.run(3);
      EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
      EXPECT_EQ(file.value(), d.file_still_good ? 9 : 7);
      const std::string log(debug_log_captured());
      debug_log_capture(false);
      if (!d.file_still_good) {
        // The text stops at the bracket: a reason follows it, but the test accepts whichever one
        // is given.
        EXPECT_NE(log.find(path.string() + " is damaged ("), std::string::npos) << log;
        std::error_code ec;
        // symlink_status looks at the link itself, so a link moved aside counts as present
        // whatever it points to. The += works on a copy of the path and adds no separator, giving
        // for example "zogbim_data.json.damaged-1".
        EXPECT_TRUE(fs::exists(fs::symlink_status(fs::path(path) += ".damaged-1", ec))) << log;
      }

      file.value() = 11;
      file.save();
      file.save();  // a second save must not report the damage again
      // Plain is_regular_file(path) would follow a link and accept one to notes.txt; with
      // symlink_status the save must have put a real file here.
      EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path)));
      EXPECT_EQ(read_text(outside.path() / "notes.txt"), "my own notes\n");
      // The content check above would miss a new file created beside the notes, so the folder must
      // list this one name and nothing else.
      EXPECT_EQ(std::vector<std::string>{"notes.txt"}, [&] {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(outside.path())) names.push_back(e.path().filename().string());
        return names;
      }());
      {
        test::scenario again(test::scenario_options().saves_in(saves.path()));
        again.run(1);
        EXPECT_EQ(file.value(), 11);
      }
    }
  }
}

TEST(records_file_check, an_edited_file_with_every_key_loads_and_an_impossible_one_is_kept_aside) {
  struct row {
    const char* name;
    // Takes the text of a sound file and returns the edited one. The edits search for the exact
    // text the save writes; if it is not found, the position is npos and replace, erase or substr
    // throws, so a changed format cannot slip through as an unedited file.
    std::function<std::string(std::string)> edit;
    bool accepted;
  } rows[] = {
      {"spaces, comments and keys moved",
       [](std::string t) {
         const auto at = t.find("total_time");
         // The + 1 takes the line end along: "total_time = 0" and its newline make 15 characters.
         const std::string line = t.substr(at, t.find('\n', at) - at + 1);
         t.erase(at, line.size());
         return "; edited by hand\n" + t + "\n" + line + "\n";
       },
       true},
      {"a changed name and score", [](std::string t) { return t.replace(t.find("hs_t[1] = NO NAME"), 17, "hs_t[1] = ME"); }, true},
      {"no flag for the last achievement",
       [](std::string t) { return t.erase(t.find("ac[25]"), t.find('\n', t.find("ac[25]")) - t.find("ac[25]") + 1); },
       true},
      {"a flag of 2", [](std::string t) { return t.replace(t.find("ac[3] = 0"), 9, "ac[3] = 2"); }, false},
      {"a negative total", [](std::string t) { return t.replace(t.find("total_time = 0"), 14, "total_time = -5"); }, false},
      {"a fraction of a score", [](std::string t) { return t.replace(t.find("hs_v[2] = 0"), 11, "hs_v[2] = 1.5"); }, false},
      {"a word for a number", [](std::string t) { return t.replace(t.find("total_points = 5"), 16, "total_points = lots"); }, false},
      {"a name without its key", [](std::string t) { return t.erase(t.find("hs_t[10]"), t.find('\n', t.find("hs_t[10]")) - t.find("hs_t[10]") + 1); }, false},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    test::temp_dir saves;
    const fs::path path = saves.path() / "zogbim_local_data.ini";
    {
      test::scenario s(test::scenario_options().saves_in(saves.path()));
      s.run(1);
      // Saved only once, so no backup holds the 5: a refused file must leave the total at 0. One
      // of the edits also searches for this very number.
      state().total_points = 5;
      change_local_data();
    }
    const std::string good = read_text(path);
    write_text(path, r.edit(good));
    test::scenario s(test::scenario_options().saves_in(saves.path()));
    s.run(1);
    EXPECT_EQ(state().total_points, r.accepted ? 5 : 0);
    EXPECT_EQ(fs::exists(saves.path() / "zogbim_local_data.ini.damaged-1"), !r.accepted);
  }
}

// Here the game is running and has already loaded its values, so the save itself has to examine
// the file on disk before making it the backup. The saves of 5 and 6 leave 5 in the backup, and
// the save of 7 must not replace it with the cut file.
TEST(records_file_check, a_file_damaged_after_the_boot_is_moved_aside_by_the_save_not_made_the_backup) {
  test::temp_dir saves;
  const fs::path path = saves.path() / "zogbim_local_data.ini";
  test::scenario s(test::scenario_options().saves_in(saves.path()));
  s.run(1);
  state().total_points = 5;
  change_local_data();
  state().total_points = 6;
  change_local_data();
  const std::string backup = read_text(backup_path(path));
  // 200 bytes always cut it short: the 26 achievement lines alone, at ten or more characters each,
  // take at least 260.
  const std::string cut = read_text(path).substr(0, 200);
  write_text(path, cut);
  state().total_points = 7;
  change_local_data();
  EXPECT_EQ(read_text(backup_path(path)), backup);
  EXPECT_EQ(read_text(saves.path() / "zogbim_local_data.ini.damaged-1"), cut);
  // The newline in the search makes sure the number is 7 and not the start of a longer one such as
  // 70.
  EXPECT_NE(read_text(path).find("total_points = 7\n"), std::string::npos);
}

}  // namespace
}  // namespace zb
