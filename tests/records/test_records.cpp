// Saved settings, characters and records: what a fresh install starts with, what survives a
// save, and that nothing a player earned is lost when a file goes bad.
#include <fstream>

#include "gameover/countdown_321.h"
#include "gameover/game_continue.h"
#include "gameover/pause.h"
#include "platform/highscore_table.h"
#include "platform/ini_file.h"
#include "platform/log.h"
#include "platform/secure_map.h"
#include "platform/storage_settings.h"
#include "play/game_ctrl.h"
#include "play/player.h"
#include "records/datamap.h"
#include "records/local_data.h"
#include "records/local_data_ctrl.h"
#include "records/new_achievement_effect.h"
#include "support/records_file.h"
#include "support/scenario.h"

namespace zb {

namespace {

// These names have to match the files the game opens in its save folder, since the tests both
// plant files under them and look there for what the game wrote.
std::filesystem::path settings(const test::temp_dir& d) { return d.path() / "zogbim_data.json"; }
std::filesystem::path characters(const test::temp_dir& d) { return d.path() / "zogbim_data_characters.json"; }
std::filesystem::path records(const test::temp_dir& d) { return d.path() / "zogbim_local_data.ini"; }

// ASSERT_TRUE returns only from this helper, so after a failed save the calling test carries on
// and fails further at its own checks.
void write_map(const std::filesystem::path& file, const std::function<void(secure_map&)>& fill) {
  secure_map m;
  fill(m);
  ASSERT_TRUE(save_secure_map(m, file, storage_key_from_settings()));
}

// The result of the load is not reported. A failed load shows up through the callers' fallbacks,
// -1 or an empty text, which differ from the values they expect.
secure_map read_map(const std::filesystem::path& file) {
  secure_map m;
  load_secure_map(m, file, storage_key_from_settings());
  return m;
}

// Binary mode keeps every byte as stored, which the spoiling functions below rely on. A file that
// cannot be opened reads as an empty text.
std::string read_text(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Boots the game on a save folder and runs the boot's first frame.
struct booted {
  // The scenario is a member, so the game lives exactly as long as this object. Tests that boot
  // twice on one folder put the first in a block of its own, so that it is gone before the second
  // starts.
  explicit booted(const test::temp_dir& d) : s(test::scenario_options().saves_in(d.path())) { s.run(1); }
  test::scenario s;
};

}  // namespace

TEST(saved_settings, fresh_install_defaults) {
  test::temp_dir d;
  booted b(d);
  const GameState& g = state();
  EXPECT_EQ(g.highscore, 0);
  EXPECT_EQ(g.games, 0);
  EXPECT_EQ(g.music, 1);
  EXPECT_EQ(g.sfx, 1);
  EXPECT_EQ(g.fps_skip, 0);
  EXPECT_EQ(g.control_method, 0);
  EXPECT_EQ(g.coins_gift, 0);
  EXPECT_EQ(g.char_coins_value, 50);
  EXPECT_EQ(g.current_character, 0);
  EXPECT_EQ(g.random_character, 0);
  // A fatal check, because the loops below index up to 48 and would read past the end of a shorter
  // list.
  ASSERT_EQ(g.unlocked_character.size(), 49u);
  for (int i = 0; i < 49; ++i) EXPECT_EQ(g.unlocked_character[i], i < 2 ? 1 : 0) << i;
  EXPECT_EQ(g.name_character[0], "Random");
  for (int i = 1; i < 49; ++i) EXPECT_FALSE(g.name_character[i].empty());
  EXPECT_FALSE(std::filesystem::exists(settings(d)));  // nothing is written at boot
  for (int pos = 1; pos <= 10; ++pos) {
    EXPECT_EQ(local_highscores().name_at(pos), "NO NAME");
    EXPECT_EQ(local_highscores().value_at(pos), 0);
  }
  for (int id = 0; id < ac_n; ++id) EXPECT_FALSE(achieved(id));
}

// Each bad value fails in its own way, while the good ones beside it must still load: one bad
// entry does not discard the file.
TEST(saved_settings, missing_and_impossible_values_take_their_defaults) {
  test::temp_dir d;
  write_map(settings(d), [](secure_map& m) {
    m.set_number("highscore", 1234);
    m.set_number("games", 7);
    // Differs from the default of 1, so reading 0 back shows that the file was really loaded.
    m.set_number("music", 0);
    m.set_number("fps_skip", 3);          // not a switch value
    m.set_number("control_method", 1);
    m.set_number("coins_gift", -4);       // a negative count
    m.set_text("char_coins_value", "x");  // not a number; and a price of 0 is no price either
  });
  booted b(d);
  const GameState& g = state();
  EXPECT_EQ(g.highscore, 1234);
  EXPECT_EQ(g.games, 7);
  EXPECT_EQ(g.music, 0);
  EXPECT_EQ(g.sfx, 1);  // the effects switch is not stored
  EXPECT_EQ(g.fps_skip, 0);
  EXPECT_EQ(g.control_method, 1);
  EXPECT_EQ(g.coins_gift, 0);
  EXPECT_EQ(g.char_coins_value, 50);
}

TEST(saved_settings, save_keeps_unknown_keys_and_writes_every_setting) {
  test::temp_dir d;
  write_map(settings(d), [](secure_map& m) {
    m.set_number("char_coins_value", 0);  // a gift price of 0 is taken as missing
    m.set_text("from_a_newer_version", "keep me");
  });
  booted b(d);
  EXPECT_EQ(state().char_coins_value, 50);
  state().highscore = 99;
  // The save has to carry over entries the game has no field for, or the key planted above would
  // be lost here.
  change_datamap();
  const secure_map m = read_map(settings(d));
  EXPECT_EQ(m.get_text("from_a_newer_version", ""), "keep me");
  EXPECT_EQ(m.get_number("highscore", -1), 99);
  // The file held 0; the default taken at load is what gets written back.
  EXPECT_EQ(m.get_number("char_coins_value", -1), 50);
  for (const char* k : {"games", "music", "fps_skip", "control_method", "coins_gift"}) EXPECT_TRUE(m.has_key(k)) << k;
}

TEST(character_store, zero_and_one_forced_unlocked_and_extra_keys_survive) {
  test::temp_dir d;
  write_map(characters(d), [](secure_map& m) {
    m.set_number("current_character", 24);
    m.set_number("random_character", 1);
    m.set_number("unlocked_character[0]", 0);
    m.set_number("unlocked_character[1]", 0);
    m.set_number("unlocked_character[24]", 1);
    // Index 60 lies past the 49 characters. It must neither lengthen the list in the game state
    // nor vanish from the file at the next save.
    m.set_number("unlocked_character[60]", 1);  // more keys than characters
  });
  booted b(d);
  GameState& g = state();
  EXPECT_EQ(g.current_character, 24);
  EXPECT_EQ(g.random_character, 1);
  EXPECT_EQ(g.unlocked_character[0], 1);
  EXPECT_EQ(g.unlocked_character[1], 1);
  EXPECT_EQ(g.unlocked_character[24], 1);
  EXPECT_EQ(g.unlocked_character.size(), 49u);
  change_datamap_characters();
  const secure_map m = read_map(characters(d));
  EXPECT_EQ(m.get_number("unlocked_character[0]", -1), 1);
  EXPECT_EQ(m.get_number("unlocked_character[1]", -1), 1);
  // The last character, index 48, was not in the planted file, so this 0 was written by the save.
  // A missing key would give -1.
  EXPECT_EQ(m.get_number("unlocked_character[48]", -1), 0);
  EXPECT_EQ(m.get_number("unlocked_character[60]", -1), 1);
  EXPECT_EQ(m.get_number("random_character", -1), 1);  // never written by the game, kept
}

TEST(achievements, granting_twice_saves_once_and_two_grants_leave_one_popup) {
  test::temp_dir d;
  booted b(d);
  // The grant saves by itself: no frame is run and no save function is called before the file is
  // looked for.
  new_achievement(0);
  ASSERT_TRUE(std::filesystem::exists(records(d)));
  const auto first = std::filesystem::last_write_time(records(d));
  // With the file gone, any further save would bring it back, so its absence after the second
  // grant shows that nothing was written.
  std::filesystem::remove(records(d));
  new_achievement(0);  // already granted: no save
  EXPECT_FALSE(std::filesystem::exists(records(d)));
  (void)first;
  new_achievement(15);
  EXPECT_TRUE(achieved(0));
  EXPECT_TRUE(achieved(15));
  // No frame runs between the grants, so both pop-ups still exist and differ only in their die
  // flag.
  int staying = 0, leaving = 0;
  b.s.w().each<new_achievement_effect>([&](new_achievement_effect& e) { (e.die ? leaving : staying)++; });
  EXPECT_EQ(staying, 1);
  EXPECT_EQ(leaving, 1);
  EXPECT_EQ(b.s.w().first<new_achievement_effect>()->die, 1);  // the older pop-up leaves
}

TEST(achievements, exact_texts) {
  EXPECT_EQ(achievement_info(2).title, "It\u2019s just the beginning");
  // The two spaces are part of the expected text.
  EXPECT_EQ(achievement_info(11).title, "Take  A Break?");
  EXPECT_EQ(achievement_info(23).title, "Zombie");
  EXPECT_EQ(achievement_info(23).caption, "Continue 50 times");
  // Id 25 has a flag in the records file like the others, but its title is empty.
  EXPECT_EQ(achievement_info(25).title, "");
}

TEST(records_file, written_in_the_game_order_and_read_back) {
  test::temp_dir d;
  {
    booted b(d);
    state().total_points = 1234567;
    state().total_time = 601;
    local_highscore_add("JUMP", 321);
    // The grant comes last because it saves the whole records file at once: the totals and the
    // score set before it go out in the same write.
    new_achievement(3);
  }
  const std::string text = read_text(records(d));
  // A sample of the keys, enough to pin the order: flags first, then the table with the value
  // before the name at each position, then the totals.
  const char* order[] = {"ac[0]", "ac[25]", "hs_v[1]", "hs_t[1]", "hs_v[2]", "hs_t[10]", "total_time",
                         "total_points", "total_die_water", "total_die_enemy", "total_wall_jump", "total_continue"};
  std::size_t at = 0;
  for (const char* key : order) {
    // Each search starts where the last key was found, so a key that stands too early counts as
    // missing. The added space is the one before the equals sign, so a longer key with the same
    // beginning does not match.
    const auto found = text.find(std::string(key) + " ", at);
    ASSERT_NE(found, std::string::npos) << key << " after offset " << at << " in\n" << text;
    at = found;
  }
  booted again(d);
  EXPECT_TRUE(achieved(3));
  EXPECT_EQ(state().total_points, 1234567);
  EXPECT_EQ(local_highscores().name_at(1), "JUMP");
  EXPECT_EQ(local_highscores().value_at(1), 321);
  EXPECT_EQ(local_highscores().name_at(2), "NO NAME");
}

TEST(records_file, damaged_files_are_moved_aside_and_the_good_data_kept) {
  struct row {
    const char* name;
    std::function<void(const std::filesystem::path&)> spoil;
  } rows[] = {
      {"truncated", [](const std::filesystem::path& f) {
         // Read in full before the stream below opens, because trunc empties the file.
         auto t = read_text(f);
         std::ofstream(f, std::ios::binary | std::ios::trunc) << t.substr(0, t.size() / 2);
       }},
      {"random bytes", [](const std::filesystem::path& f) {
         std::ofstream out(f, std::ios::binary | std::ios::trunc);
         // Repeatable noise with values from 0 to 250: i = 1 gives 7919 % 251 = 138, i = 2 gives
         // 25.
         for (int i = 0; i < 300; ++i) out.put(static_cast<char>((i * 7919) % 251));
       }},
      {"tampered byte", [](const std::filesystem::path& f) {
         auto t = read_text(f);
         // Flips a single bit near the end and leaves the length as it was, so the size alone
         // cannot give the damage away.
         t[t.size() - 3] ^= 0x20;
         std::ofstream(f, std::ios::binary | std::ios::trunc) << t;
       }},
      {"empty", [](const std::filesystem::path& f) { std::ofstream(f, std::ios::trunc); }},
      {"other key", [](const std::filesystem::path& f) {
         secure_map m;
         m.set_number("highscore", 5);
         storage_key other{};
         other.fill(7);
         // A properly sealed map, but under a key made of repeated sevens, so its highscore of 5
         // must not reach the game.
         std::ofstream(f, std::ios::binary | std::ios::trunc) << m.seal(other);
       }},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    // A new folder for each row, so the file moved aside gets the number 1 every time.
    test::temp_dir d;
    {
      booted b(d);
      state().highscore = 700;
      change_datamap();  // the first good version
      state().highscore = 800;
      change_datamap();  // the second; the first becomes the backup
    }
    r.spoil(settings(d));
    booted b(d);
    // The damaged file went aside under a name that says so; the previous good version loaded.
    EXPECT_TRUE(std::filesystem::exists(d.path() / "zogbim_data.json.damaged-1"));
    // The values tell the outcomes apart: 800 would mean the newest save was read, 5 the foreign
    // map, and 0 a fresh start.
    EXPECT_EQ(state().highscore, 700);
  }
}

TEST(records_file, a_save_keeps_what_the_game_does_not_know_and_logs_every_flag) {
  test::temp_dir d;
  std::ofstream(records(d)) << test::full_records_file().text() << "[zogbim_data]\nac[2] = 1\nfrom_a_newer_version = keep me\n[other]\nx = 1\n";
  booted b(d);
  // Capture starts after the boot, so the search below sees only what the grant logs.
  debug_log_capture(true);
  new_achievement(1);
  const std::string log(debug_log_captured());
  debug_log_capture(false);
  std::string lines;
  // Builds one unbroken run of lines, "ac[0] = 0", "ac[1] = 1", "ac[2] = 1", "ac[3] = 0" and so
  // on. The search finds it only if the flags are logged in id order with nothing between them.
  for (int id = 0; id < ac_n; ++id) lines += "ac[" + std::to_string(id) + "] = " + (id == 1 || id == 2 ? "1" : "0") + "\n";
  EXPECT_NE(log.find(lines), std::string::npos) << log;
  ini_file ini;
  // The source has to be the file itself, or the checks below would say nothing about what the
  // grant wrote.
  ASSERT_EQ(load_ini_file(ini, records(d)), load_source::file);
  EXPECT_EQ(ini.get_number("zogbim_data", "ac[1]", -1), 1);
  EXPECT_EQ(ini.get_number("zogbim_data", "ac[2]", -1), 1);
  EXPECT_EQ(ini.get_text("zogbim_data", "from_a_newer_version", ""), "keep me");
  EXPECT_EQ(ini.get_number("other", "x", -1), 1);
  EXPECT_EQ(ini.get_text("zogbim_data", "hs_t[10]", ""), "NO NAME");
}

TEST(achievement_popup, takes_its_texts_stays_two_seconds_then_rises_away) {
  test::scenario s(test::scenario_options().room("ro_local_highscore"));
  s.run(10);
  ASSERT_EQ(s.w().room(), ro_local_highscore);
  const GameState& g = state();
  const int rs = static_cast<int>(room_speed());
  new_achievement(0);
  new_achievement(23);  // the same frame: the first leaves at once, the second stays
  ASSERT_EQ(s.w().count<new_achievement_effect>(), 2);
  // Ids are kept instead of pointers because the pop-ups are destroyed during the test; looking up
  // an id that has gone gives null.
  const std::int64_t first = s.w().nth<new_achievement_effect>(0)->id;
  const std::int64_t second = s.w().nth<new_achievement_effect>(1)->id;
  const auto popup = [&](std::int64_t id) { return s.w().find<new_achievement_effect>(id); };
  EXPECT_EQ(popup(second)->n, 23);
  EXPECT_EQ(popup(second)->y, -96);
  s.run(1);
  EXPECT_EQ(popup(second)->title, "");  // no texts during the first two frames
  EXPECT_EQ(popup(second)->x, g.scorex);
  // One frame covers a tenth of the way from -96 to 16 below the score. With scorey at 88 the way
  // is 200 long, so y would be -76.
  EXPECT_NEAR(popup(second)->y, -96 + (g.scorey + 16 + 96) * 0.1, 1e-9);
  EXPECT_EQ(popup(first)->ytarget, -192);
  s.run(1);
  EXPECT_EQ(popup(second)->title, "Zombie");
  EXPECT_EQ(popup(second)->caption, "Continue 50 times");
  // Brings the total since the grant to two seconds less one frame. At a room speed of 60 that is
  // 1 + 1 + 117 = 119 frames, and the next one sets die.
  s.run(rs * 2 - 3);
  EXPECT_EQ(popup(second)->die, 0);
  EXPECT_NEAR(popup(second)->y, g.scorey + 16, 0.01);  // settled under the score
  EXPECT_LT(popup(first)->y, -191);
  s.run(1);
  EXPECT_EQ(popup(second)->die, 1);
  // One frame short of four seconds since the grant, the last moment at which both pop-ups must
  // still exist.
  s.run(rs * 2 - 1);
  ASSERT_NE(popup(second), nullptr);
  ASSERT_NE(popup(first), nullptr);  // an early leaver goes when it would have gone anyway
  EXPECT_LT(popup(second)->y, -191);
  s.run(1);
  EXPECT_EQ(popup(second), nullptr);
  EXPECT_EQ(popup(first), nullptr);
}

// Over the play field and over the game-over panel the pop-up never hides the score, whatever the
// score's width and the achievement's texts.
TEST(achievement_popup, keeps_clear_of_the_score_during_play_and_on_the_panel) {
  test::scenario s(test::scenario_options().room("ro_game"));
  ASSERT_TRUE(s.run_until([&] { return !s.w().exists<countdown_321>() && s.w().exists<game_ctrl>(); }, 300));
  GameState& g = state();
  int id = 0;  // each grant a new achievement: a granted one shows no second pop-up
  // Play has to come first: the panel appears only once the game is over, and the same scenario
  // runs on into it.
  for (bool panel : {false, true}) {
    if (panel) {
      ASSERT_TRUE(s.run_until([&] { return s.w().exists<game_continue>(); }, 3000));
    }
    for (double points : {1.0, 1000.0, 1000000.0, 1e12}) {
      // The id lives outside all three loops, so it keeps moving through the 24 grants: 0, 5, 10
      // and on, wrapping at ac_n. A repeated id would bring no new pop-up to measure.
      for (int k = 0; k < 3; ++k, id = (id + 5) % ac_n) {
        SCOPED_TRACE(testing::Message() << (panel ? "panel, " : "play, ") << points << " points, id " << id);
        g.points = points;
        new_achievement(id);
        s.run(25);
        // The newest pop-up has the highest index; older ones may still be on their way out.
        const auto* e = s.w().nth<new_achievement_effect>(s.w().count<new_achievement_effect>() - 1);
        ASSERT_NE(e, nullptr);
        const score_layout sl = score_display_layout(g);
        const new_achievement_effect::layout pl = e->place();
        // Two boxes are apart when at least one side separates them. Touching counts as apart: a
        // band ending at 500 beside a score starting at 500 passes.
        const bool apart = pl.band_right <= sl.score_left || pl.band_left >= sl.box_right ||
                           pl.bottom <= sl.score_top || pl.top >= sl.score_bottom;
        EXPECT_TRUE(apart) << "band " << pl.band_left << ".." << pl.band_right << " x " << pl.top << ".."
                           << pl.bottom << ", score " << sl.score_left << ".." << sl.box_right << " x "
                           << sl.score_top << ".." << sl.score_bottom;
        EXPECT_GE(pl.xi - e->sprite_index->width / 2.0, 0) << "the icon stays on the screen";
      }
    }
  }
}

TEST(play_time, counts_while_a_player_exists_and_neither_in_the_menu_nor_in_a_pause) {
  {
    // In a block of its own, so that this game is gone before the second scenario starts.
    test::scenario s(test::scenario_options().room("ro_menu"));
    s.run(static_cast<int>(room_speed()) * 4);
    EXPECT_EQ(state().total_time, 0);
  }
  // The player drops in at frame 80; Back at 200 pauses, R while paused does nothing.
  test::scenario s(test::scenario_options().room("ro_game").script(
      "200 key_down backspace\n201 key_up backspace\n260 key_down r\n261 key_up r\n"));
  ASSERT_TRUE(s.run_until([&] { return s.w().exists<player>(); }, 200));
  // Some time may have been counted before this point, so the checks compare with this reading and
  // not with zero.
  const double at_start = state().total_time;
  const int rs = static_cast<int>(room_speed());
  s.run(rs * 2);
  ASSERT_TRUE(s.w().exists<player>());
  EXPECT_EQ(state().total_time, at_start + 2);
  ASSERT_TRUE(s.run_until([&] { return s.w().exists<pause>(); }, 120));
  const double paused_at = state().total_time;
  // The scripted R falls in this stretch, so the room and pause checks below also show that it did
  // not restart the game.
  s.run(rs * 3);
  EXPECT_EQ(state().total_time, paused_at);
  EXPECT_EQ(s.w().room(), ro_game);
  EXPECT_TRUE(s.w().exists<pause>());
}

TEST(restart, r_in_any_room_reloads_the_stores_and_loses_what_was_not_saved) {
  test::temp_dir d;
  test::scenario s(test::scenario_options().room("ro_local_highscore").saves_in(d.path()).script(
      "30 key_down r\n31 key_up r\n"));
  s.run(10);
  ASSERT_EQ(s.w().room(), ro_local_highscore);
  // Has to come before the score and the totals below: its save writes those too, and they would
  // then survive the restart.
  new_achievement(4);  // saved at once
  local_highscore_add("LOST", 77);
  state().total_time = 42;
  state().games = 9;
  // Frame 31, just past the R at frame 30. The two frames run after this check give the boot time
  // to load the stores again.
  s.run(21);
  EXPECT_EQ(s.w().room(), ro_init);
  s.run(2);
  EXPECT_TRUE(achieved(4));
  EXPECT_EQ(local_highscores().name_at(1), "NO NAME");
  EXPECT_EQ(state().total_time, 0);
  // The game count belongs to the settings file and the total time to the records file; both
  // return to zero, so both stores were reloaded.
  EXPECT_EQ(state().games, 0);
}

}  // namespace zb
