// The game-room controller: the start of a game (character and environment), the view tilt,
// slow motion, the pause on Back, the frame-rate watch and the score display.
#include "core/frameskip.h"
#include "core/number_to_text.h"
#include "gameover/countdown_321.h"
#include "gameover/pause.h"
#include "play/game_ctrl.h"
#include "play/low_performance_notice.h"
#include "play/player.h"
#include "records/datamap.h"
#include "play/slowmotion_effect.h"
#include "core/game_state.h"
#include "support/scenario.h"

namespace zb {
namespace {

// Frames from the start of the program until the game room's first frame (the boot takes four).
constexpr int game_start = 5;
// The countdown puts the player in three ticks of 25 frames after the room starts.
constexpr int player_in = game_start + 75;

TEST(number_to_text, puts_a_comma_before_every_group_of_three_digits) {
  struct row {
    double value;
    const char* text;
  };
  for (const row r : {row{0, "0"}, row{100, "100"}, row{999, "999"}, row{1000, "1,000"}, row{25000, "25,000"},
                      row{1234567, "1,234,567"}, row{1000000000, "1,000,000,000"},
                      // a best score beyond 64 bits, as a damaged save may hold
                      row{1e20, "100,000,000,000,000,000,000"},
                      // both sides of the largest whole number that fits 64 bits
                      row{18446744073709549568.0, "18,446,744,073,709,549,568"},
                      row{18446744073709551616.0, "18,446,744,073,709,551,616"},
                      row{-1234.5, "-1,234"}, row{-0.5, "-0"}})
    EXPECT_EQ(number_to_text(r.value), r.text);
}

TEST(game_ctrl, random_with_only_the_first_characters_unlocked_always_plays_character_1) {
  for (std::uint64_t seed = 1; seed <= 8; ++seed) {
    test::scenario s(test::scenario_options().room("ro_game").with_seed(seed));
    ASSERT_EQ(state().current_character, 0);  // a first start: "Random", only 0 and 1 unlocked
    s.run(game_start);
    ASSERT_TRUE(s.w().exists<game_ctrl>());
    EXPECT_EQ(state().game_current_chr, 1) << "seed " << seed;
    EXPECT_EQ(state().game_env, 0);
  }
}

TEST(game_ctrl, a_random_pick_draws_only_unlocked_characters_and_character_1_twice_as_often) {
  int ones = 0, sevens = 0;
  for (std::uint64_t seed = 1; seed <= 60; ++seed) {
    test::scenario s(test::scenario_options().room("ro_game").with_seed(seed));
    state().unlocked_character[7] = 1;
    s.run(game_start);
    const double chr = state().game_current_chr;
    EXPECT_TRUE(chr == 1 || chr == 7) << chr;
    ones += chr == 1;
    sevens += chr == 7;
  }
  EXPECT_GT(ones, sevens);  // two entries against one
  EXPECT_GT(sevens, 0);
}

TEST(game_ctrl, the_character_played_picks_the_environment) {
  struct row {
    int character, env;
  };
  for (const row r : {row{24, 1}, row{32, 1}, row{9, 2}, row{39, 2}, row{4, 3}, row{38, 3}, row{40, 4}, row{48, 4},
                      row{2, 0}, row{23, 0}}) {
    test::scenario s(test::scenario_options().room("ro_game"));
    state().current_character = r.character;
    state().random_character = 0;
    s.run(game_start);
    EXPECT_EQ(state().game_current_chr, r.character);
    EXPECT_EQ(state().game_env, r.env) << "character " << r.character;
  }
}

TEST(game_ctrl, the_view_tilts_with_the_steering_within_18_degrees_and_levels_without_a_player) {
  // Tilt steering asks for 75 pixels a step at full tilt (the stick stands in on desktop).
  test::scenario s(test::scenario_options().room("ro_game").script("0 stick 1\n"));
  state().control_method = 1;
  s.run(player_in + 30);
  ASSERT_TRUE(s.w().exists<player>());
  double widest = 0;
  for (int i = 0; i < 60 && s.w().exists<player>(); ++i) {
    s.run(1);
    widest = std::max(widest, std::abs(s.w().view.angle));
  }
  EXPECT_GT(widest, 17);
  EXPECT_LE(widest, 18);
  s.w().each<player>([&](player& p) { s.w().destroy(p); });
  s.run(120);
  EXPECT_NEAR(s.w().view.angle, 0, 0.01);
}

TEST(game_ctrl, slow_motion_halves_the_distance_to_25_and_snaps_back_to_50_past_30) {
  test::scenario s(test::scenario_options().room("ro_game"));
  s.run(game_start + 10);
  EXPECT_EQ(s.w().room_speed, 50);
  auto& slow = s.w().create<slowmotion_effect>(0, 0);
  slow.alarm[0] = -1;  // held by the test, not by its own timer
  for (double expected : {37.5, 31.25, 28.125, 26.5625}) {
    s.run(1);
    EXPECT_DOUBLE_EQ(s.w().room_speed, expected);
  }
  s.w().destroy(slow);
  s.run(1);  // 26.56 + half the way to 50 passes 30
  EXPECT_DOUBLE_EQ(s.w().room_speed, 50);
  s.run(100);
  EXPECT_DOUBLE_EQ(s.w().room_speed, 50);
}

TEST(game_ctrl, a_room_started_at_another_rate_runs_at_50_within_two_steps) {
  test::scenario s(test::scenario_options().room("ro_game"));
  s.run(game_start - 1);
  s.w().room_speed = 30;
  s.run(2);
  EXPECT_DOUBLE_EQ(s.w().room_speed, 50);
}

// Only a rate that stays low for four seconds switches: a dip that recovers in between, even one
// that comes back, starts the watch afresh. The switch is said on screen and saved.
TEST(game_ctrl, a_frame_rate_that_stays_more_than_10_below_room_speed_switches_to_frame_skipping) {
  struct row {
    const char* script;
    bool switches;
  };
  for (const row r : {row{"20 fps 39\n", true}, row{"20 fps 40\n", false}, row{"20 fps 30\n80 fps 48\n", false},
                      row{"20 fps 30\n170 fps 48\n", false},  // three seconds slow: a busy moment
                      row{"20 fps 30\n120 fps 50\n121 fps 30\n", false}}) {
    test::scenario s(test::scenario_options().room("ro_game").script(r.script));
    s.run(game_start + 20);
    s.run(210);
    EXPECT_EQ(s.w().exists<frameskip>(), r.switches) << r.script;
    EXPECT_EQ(state().fps_skip, r.switches ? 1 : 0) << r.script;
    EXPECT_EQ(s.w().exists<low_performance_notice>(), r.switches) << r.script;
    if (std::string(r.script) == "20 fps 40\n") {
      EXPECT_EQ(static_cast<int>(s.w().first<game_ctrl>()->alarm[10]), -1) << "never armed";
    }
    if (r.switches) {
      s.run(250);
      EXPECT_FALSE(s.w().exists<low_performance_notice>()) << "the notice is brief";
    }
  }
}

TEST(game_ctrl, the_automatic_switch_is_saved_with_the_settings) {
  test::scenario s(test::scenario_options().room("ro_game").script("20 fps 20\n"));
  s.run(game_start + 230);
  ASSERT_EQ(state().fps_skip, 1);
  EXPECT_TRUE(std::filesystem::exists(s.save_dir() / "zogbim_data.json"));
}

// The saved choice is applied at the next start: the game thins its drawing and the switch reads
// the same; a saved high-performance choice starts without the skipper.
TEST(game_ctrl, the_low_performance_setting_survives_a_restart_and_is_applied) {
  test::temp_dir saves;
  for (int saved : {1, 0}) {
    SCOPED_TRACE(saved);
    {
      test::scenario s(test::scenario_options().saves_in(saves.path()));
      s.run(game_start);
      state().fps_skip = saved;
      change_datamap();
    }
    test::scenario s(test::scenario_options().room("ro_game").saves_in(saves.path()));
    s.run(game_start + 1);
    EXPECT_EQ(state().fps_skip, saved);
    EXPECT_EQ(s.w().exists<frameskip>(), saved == 1);
  }
}

TEST(game_ctrl, back_pauses_only_with_a_player_and_never_twice) {
  test::scenario s(test::scenario_options().room("ro_game").script(
      "20 key_down backspace\n21 key_up backspace\n"
      "120 key_down backspace\n121 key_up backspace\n"
      "140 key_down backspace\n"));
  s.run(30);
  EXPECT_FALSE(s.w().exists<pause>()) << "no pause during the countdown";
  s.run(120 - 30);
  ASSERT_TRUE(s.w().exists<player>());
  s.run(1);
  EXPECT_EQ(s.w().count<pause>(), 1);
  s.run(18);
  EXPECT_EQ(s.w().count<pause>(), 1);
  // Even with the controller awake, a Back while the pause stands opens no second one: the
  // pause takes it and leaves.
  s.w().activate_all();
  s.run(2);
  EXPECT_EQ(s.w().count<pause>(), 0);
}

TEST(game_ctrl, neither_score_nor_coin_count_is_drawn_while_the_countdown_runs) {
  test::scenario s(test::scenario_options().room("ro_game"));
  s.run(game_start + 1);
  const game_ctrl* ctrl = s.w().first<game_ctrl>();
  ASSERT_NE(ctrl, nullptr);
  while (s.w().exists<countdown_321>()) {
    EXPECT_EQ(ctrl->xcoin, 0);
    EXPECT_EQ(ctrl->ycoin, 0);
    s.run(1);
  }
  s.run(1);
  EXPECT_GT(ctrl->xcoin, 640);
  EXPECT_DOUBLE_EQ(ctrl->ycoin, state().scorey + 32);
}

// The layout is asked every step and measures a text again only when its number or font
// changed: going back to a number gives its first layout, and a reloaded font is measured anew.
TEST(game_ctrl, the_score_layout_follows_its_numbers_and_a_reloaded_font) {
  test::scenario s(test::scenario_options().room("ro_game"));
  s.run(game_start + 1);
  GameState& g = state();
  const auto width = [](const score_layout& l) { return l.score_right - l.score_left; };
  g.points = 7, g.coins = 3;
  const score_layout first = score_display_layout(g);
  g.points = 7777777;
  const score_layout wide = score_display_layout(g);
  EXPECT_GT(width(wide), width(first) + 40);
  EXPECT_DOUBLE_EQ(wide.box_right - wide.box_left, first.box_right - first.box_left) << "the coins did not change";
  g.coins = 33333;
  EXPECT_GT(score_display_layout(g).box_right - score_display_layout(g).box_left, wide.box_right - wide.box_left);
  g.points = 7, g.coins = 3;
  const score_layout again = score_display_layout(g);
  EXPECT_DOUBLE_EQ(again.score_right, first.score_right);
  EXPECT_DOUBLE_EQ(again.count_x, first.count_x);

  // As a reload does: the same record with a new size and a new revision.
  auto* big = const_cast<font_asset*>(font("fnt_ui_ingame_big"));
  const double size = big->size;
  big->size = size * 2;
  ++big->revision;
  const score_layout reloaded = score_display_layout(g);
  big->size = size;
  ++big->revision;
  EXPECT_GT(width(reloaded), width(first) * 1.5);
  EXPECT_DOUBLE_EQ(width(score_display_layout(g)), width(first));
}

// The coin box starts a clear gap right of the score at every width, and the ring grows with its
// own number, centred on it, instead of being placed by the score's font.
TEST(game_ctrl, the_coin_box_keeps_clear_of_the_score_and_hugs_its_count) {
  test::scenario s(test::scenario_options().room("ro_game"));
  s.run(game_start + 1);
  s.run_until([&] { return !s.w().exists<countdown_321>(); }, 200);
  const game_ctrl* ctrl = s.w().first<game_ctrl>();
  ASSERT_NE(ctrl, nullptr);
  GameState& g = state();
  double ring_for_one_digit = 0;
  for (double points : {1.0, 10.0, 1000.0, 1000000.0, 1e15}) {
    for (double coins : {0.0, 9.0, 99.0, 12345.0}) {
      SCOPED_TRACE(testing::Message() << points << " points, " << coins << " coins");
      g.points = points;
      g.coins = coins;
      s.run(1);
      const score_layout l = score_display_layout(g);
      EXPECT_GE(l.box_left, l.score_right + 8) << "a clear gap after the score's last digit";
      EXPECT_DOUBLE_EQ(ctrl->xcoin, l.count_x) << "the count is drawn where the layout says";
      EXPECT_GT(l.count_x, l.box_left + 4);
      EXPECT_NEAR(l.ring_x, (l.box_left + l.box_right) / 2, 1e-9);
      const double count_right = 2 * l.ring_x - l.count_x;  // centred in its ring
      EXPECT_LT(count_right, l.box_right - 4);
      if (coins == 0) ring_for_one_digit = l.box_right - l.box_left;
      if (coins == 12345) {
        EXPECT_GT(l.box_right - l.box_left, ring_for_one_digit + 40) << "the ring grows with its number";
      }
    }
  }
}

TEST(game_ctrl, the_score_trembles_with_the_players_speed_and_rests_without_one) {
  test::scenario s(test::scenario_options().room("ro_game").script("100 key_down right\n"));
  s.run(player_in + 30);
  const player* p = s.w().first<player>();
  ASSERT_NE(p, nullptr);
  const double h = p->hspd;  // the controller steps before the player, so it sees this speed
  ASSERT_GT(std::abs(h), 3);
  s.run(1);
  const GameState& g = state();
  EXPECT_TRUE(g.scorex_target == 640 - 1.5 * h || g.scorex_target == 640 + 1.5 * h) << g.scorex_target;
  EXPECT_TRUE(g.scorey_target == 16 - 2 * h || g.scorey_target == 16 + 1.5 * h) << g.scorey_target;
  s.w().each<player>([&](player& q) { s.w().destroy(q); });
  s.run(30);
  EXPECT_EQ(g.scorex_target, 640);
  EXPECT_NEAR(g.scorex, 640, 1e-6);
  EXPECT_NEAR(g.scorey, 16, 1e-6);
}

TEST(game_ctrl, r_restarts_the_program) {
  test::scenario s(test::scenario_options().room("ro_game").script("30 key_down r\n31 key_up r\n"));
  s.run(32);
  EXPECT_EQ(s.w().room(), ro_init);
  EXPECT_FALSE(s.w().exists<game_ctrl>());
}

}  // namespace
}  // namespace zb
