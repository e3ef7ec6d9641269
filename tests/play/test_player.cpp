// The player: the drop-in onto the middle block, steering, speed points, wall hops, side hits and
// the music of a landing.
#include <cmath>
#include <string>

#include "core/game_state.h"
#include "play/block.h"
#include "play/player.h"
#include "play/player_piece.h"
#include "records/local_data.h"
#include "support/scenario.h"

namespace zb {
namespace {

// A game in which the countdown has just dropped the player in from above.
struct game {
  // Runs the countdown itself and stops as soon as a player exists, giving up after 300 steps.
  // Scripts press at frame 1 or 2 and most never release, so that input is already held when a
  // test takes over.
  explicit game(std::string script = "", platform_kind on = platform_kind::os_linux)
      : s(test::scenario_options().room("ro_game").script(std::move(script)).on(on)) {
    // EXPECT, because googletest's ASSERT macros return from the function and cannot be used in a
    // constructor. A failure here is therefore only reported, and the test body goes on.
    EXPECT_TRUE(s.run_until([&] { return s.w().exists<player>(); }, 300));
  }
  // Looks the player up anew at each call and dereferences the result, so a player must exist
  // whenever it is used.
  player& p() { return *s.w().first<player>(); }
  // Puts the player in mid-air, rising, clear of blocks, walls and the coin's height.
  void in_mid_air(double x, double hspd, double vspd = -20) {
    // Only sets fields and runs no step. new_hspd is left alone, so a test that depends on the
    // last wish has to set it itself.
    p().x = x;
    p().y = 200;
    p().vspd = vspd;
    p().hspd = hspd;
  }
  test::scenario s;
};

TEST(player, drops_from_above_onto_the_middle_block_for_one_point) {
  game g;
  EXPECT_DOUBLE_EQ(g.p().x, 640);
  EXPECT_LT(g.p().y, -90);  // created at -96 above the room
  // Stops on the very step of the landing, so the speeds checked below are still those of the
  // bounce.
  ASSERT_TRUE(g.s.run_until([&] { return state().points >= 1; }, 200));
  EXPECT_EQ(state().points, 1);
  EXPECT_EQ(state().hits, 1);
  EXPECT_DOUBLE_EQ(g.p().x, 640);
  EXPECT_DOUBLE_EQ(g.p().vspd, -18 + 0.75);  // the bounce, then this step's gravity
  EXPECT_EQ(g.p().can_wall_jump, 1);
  EXPECT_LT(g.p().y, state().block_y);
}

TEST(player, steering_waits_until_the_player_is_inside_the_room) {
  game g("1 key_down right\n");
  // The loop tests y before a step and hspd after it, so the step that carries the player past y =
  // 0 must still leave the speed at 0. Only the step after the loop steers.
  while (g.p().y <= 0) {
    g.s.run(1);
    EXPECT_DOUBLE_EQ(g.p().hspd, 0);
  }
  g.s.run(1);
  EXPECT_DOUBLE_EQ(g.p().hspd, 1.2);
}

// One step changes the speed by 1.2: a push adds it in its direction, and with no push the speed
// shrinks towards 0. So 6 becomes 7.2 when pushed right and 4.8 when idle, while both halves
// together leave it at 6, which tells cancelling from idling.
TEST(player, one_step_of_steering) {
  struct row {
    const char* name;
    std::string script;
    platform_kind on;
    double hspd, expected;
  };
  const platform_kind desktop = platform_kind::os_windows, phone = platform_kind::os_android,
                      browser = platform_kind::os_browser;
  const row rows[] = {
      {"nothing pressed slows down", "", desktop, 6, 4.8},
      {"nothing pressed slows a leftward speed", "", desktop, -6, -4.8},
      {"right half", "1 touch_down 0 1000 300\n", phone, 6, 7.2},
      {"left half", "1 touch_down 1 200 300\n", phone, 6, 4.8},
      {"the exact middle presses neither", "1 touch_down 0 640 300\n", phone, -2.4, -1.2},
      {"both halves cancel", "1 touch_down 0 200 300\n1 touch_down 1 1000 300\n", phone, 6, 6},
      {"the mouse is touch point 0 on desktop", "1 mouse_down 1000 300\n", desktop, 6, 7.2},
      {"arrow key on desktop", "1 key_down left\n", desktop, 6, 4.8},
      {"arrow keys are not read on phones", "1 key_down right\n", phone, 6, 4.8},
      {"stick past 0.3 on desktop", "1 stick 0.31\n", desktop, 0, 1.2},
      {"stick at 0.3 is not pushed", "1 stick 0.3\n", desktop, 3.6, 2.4},
      {"the pad's d-pad on desktop", "1 pad_down dpad_right\n", desktop, 0, 1.2},
      {"arrow key in the browser", "1 key_down right\n", browser, 6, 7.2},
      {"stick in the browser", "1 stick -0.9\n", browser, 6, 4.8},
      {"d-pad in the browser", "1 pad_down dpad_left\n", browser, 6, 4.8},
      {"the mouse's halves in the browser", "1 mouse_down 100 300\n", browser, 6, 4.8},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    game g(r.script, r.on);
    // Method 0 reads touch halves, keys and pads; the tilt tests below use 1.
    state().control_method = 0;
    g.in_mid_air(640, r.hspd);
    g.s.run(1);
    EXPECT_NEAR(g.p().hspd, r.expected, 1e-9);
    EXPECT_NEAR(g.p().new_hspd, r.hspd, 1e-9);  // the speed before the change
  }
}

// The wish is tilt times 75, kept in new_hspd, and hspd moves towards it by 1.2 a step. A tilt of
// 0.048 asks for 3.6: from 3 the gap of 0.6 is less than a step and the speed drops to 0, while
// from exactly 3.6 it stays.
TEST(player, tilt_steers_towards_tilt_times_75) {
  struct row {
    const char* name;
    // new_hspd_before matters where the tilt is too small to set a new wish: at 0.02 the old 12
    // stands, so 3.6 still climbs to 4.8 rather than falling towards 1.5.
    double tilt, hspd, new_hspd_before, expected_hspd, expected_new_hspd;
  };
  const row rows[] = {
      {"tilted right speeds up", 0.5, 6, 0, 7.2, 37.5},
      {"tilted left slows down", -0.1, 0, 0, -1.2, -7.5},
      {"a tilt of 0.02 keeps the last wish", 0.02, 3.6, 12, 4.8, 12},
      {"half a step short of the wish stops", 0.048, 3, 0, 0, 3.6},
      {"at the wish it stays", 0.048, 3.6, 0, 3.6, 3.6},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    game g("1 tilt " + std::to_string(r.tilt) + "\n", platform_kind::os_android);
    state().control_method = 1;
    g.in_mid_air(640, r.hspd);
    g.p().new_hspd = r.new_hspd_before;
    g.s.run(1);
    EXPECT_NEAR(g.p().new_hspd, r.expected_new_hspd, 1e-9);
    EXPECT_NEAR(g.p().hspd, r.expected_hspd, 1e-9);
  }
}

// Tilt chosen where there is no tilt to read steers like touch, so no choice leaves a player
// stuck; where a tilt comes in (a phone, a phone's browser) it steers by tilt and nothing else.
TEST(player, tilt_steering_steers_with_what_the_device_has) {
  struct row {
    const char* name;
    std::string script;
    platform_kind on;
    // Each row starts from speed 0, so the sign shows which way the input was read, and 0 means
    // that nothing pushed.
    double expected;
  };
  const platform_kind desktop = platform_kind::os_linux, browser = platform_kind::os_browser;
  const row rows[] = {
      {"arrow key on desktop", "1 key_down right\n", desktop, 1.2},
      {"stick on desktop", "1 stick -0.5\n", desktop, -1.2},
      {"the mouse's right half on desktop", "1 mouse_down 1000 300\n", desktop, 1.2},
      {"arrow key in a browser with no orientation", "1 key_down left\n", browser, -1.2},
      {"a tap's half in a browser with no orientation", "1 touch_down 0 1000 300\n", browser, 1.2},
      // Portrait, right edge down 30 degrees: tilt 0.5 asks for 37.5, one step of 1.2 towards it.
      {"orientation in a phone's browser", "1 orientation 0 0 30\n", browser, 1.2},
      {"landscape, right edge down", "1 orientation 0 30 0 90\n", browser, 1.2},
      {"landscape, left edge down", "1 orientation 0 -30 0 90\n", browser, -1.2},
      {"with a tilt to read the keys do nothing", "1 orientation 0 0 0\n2 key_down right\n", browser, 0},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    game g(r.script, r.on);
    state().control_method = 1;
    g.in_mid_air(640, 0);
    // With the wish cleared, a level device has nothing to move towards, so in the last row any
    // speed could only come from the key.
    g.p().new_hspd = 0;
    g.s.run(1);
    EXPECT_NEAR(g.p().hspd, r.expected, 1e-9);
  }
}

// The points of a step fit the speed's size divided by 10, with ties going to the even number: 5
// gives 0.5 and so 0, 15 gives 1.5 and so 2, 25 gives 2.5 and so 2.
TEST(player, speed_points_round_half_to_even) {
  struct row {
    double hspd, points;
  };
  // Both halves held keep the speed as it is for the step.
  game g("1 touch_down 0 200 300\n1 touch_down 1 1000 300\n");
  state().control_method = 0;
  for (const row r : {row{4.8, 0}, row{5, 0}, row{-5, 0}, row{6.0, 1}, row{14.4, 1}, row{15, 2},
                      row{15.6, 2}, row{-15.6, 2}, row{18, 2}, row{25, 2}}) {
    SCOPED_TRACE(r.hspd);
    // Put back in mid-air for each row, so that no landing or wall adds points of its own.
    g.in_mid_air(640, r.hspd);
    // The rows share one game and its score keeps growing, so only the difference counts.
    const double before = state().points;
    g.s.run(1);
    EXPECT_EQ(state().points - before, r.points);
  }
}

TEST(player, holding_right_gains_1_2_a_step_up_to_18) {
  game g("1 key_down right\n");
  // Rises at 8 instead of the usual 20: at 20 the player would leave through the top within these
  // 18 steps, and steering does not work above the room.
  g.in_mid_air(100, 0, -8);
  for (int step = 1; step <= 18; ++step) {
    g.s.run(1);
    // The limit is reached at step 15, since 15 times 1.2 is 18; the last three steps check that
    // it holds.
    EXPECT_NEAR(g.p().hspd, std::min(1.2 * step, 18.0), 1e-9) << "step " << step;
  }
}

TEST(player, a_wall_hop_once_per_flight) {
  // Holding right keeps bringing the player back to the right wall.
  game g("1 key_down right\n");
  g.p().x = 1200;
  g.p().y = 300;
  g.p().vspd = -2;
  g.p().hspd = 16.8;
  const double walls_before = state().total_wall_jump;
  const double points_before = state().points;
  g.s.run(1);  // reaches x = 1218 + 18 = 1236 this step: not yet touching at the test
  // The held key pushes right, so a negative speed can only come from the wall.
  ASSERT_TRUE(g.s.run_until([&] { return g.p().hspd < 0; }, 5));
  // The hop: up at 0.8 of the bounce, one point besides the speed points, one wall jump.
  EXPECT_DOUBLE_EQ(g.p().vspd, -14.4 + 0.75);
  EXPECT_EQ(g.p().can_wall_jump, 0);
  EXPECT_EQ(state().total_wall_jump, walls_before + 1);
  // At least one, because the steps on the way to the wall also earn speed points.
  EXPECT_GE(state().points - points_before, 1);
  // Back at the wall in the same flight: only the speed turns.
  ASSERT_TRUE(g.s.run_until([&] { return g.p().hspd > 0; }, 30));
  ASSERT_TRUE(g.s.run_until([&] { return g.p().hspd < 0; }, 30));
  // A second hop would have set the rise to this exact value again; gravity has been slowing it
  // since the first one.
  EXPECT_GT(g.p().vspd, -14.4 + 0.75);
  EXPECT_EQ(state().total_wall_jump, walls_before + 1);
}

// Hops at both walls are counted, but the totals of 100 and 1000 are acted on only at the left
// one. From 999 a left hop makes 1000 and grants both, while a right hop also makes 1000 and
// grants neither.
TEST(player, only_left_wall_hops_grant_the_wall_hop_achievements) {
  struct row {
    const char* name;
    const char* key;
    double x, hspd, total_before;
    bool first, second;  // achievements 16 and 17 afterwards
  };
  const row rows[] = {
      {"left wall at 100 hops", "left", 80, -16.8, 99, true, false},
      {"left wall at 1000 hops", "left", 80, -16.8, 999, true, true},
      {"left wall below 100", "left", 80, -16.8, 98, false, false},
      {"right wall waits for the next left hop", "right", 1200, 16.8, 999, false, false},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    game g(std::string("1 key_down ") + r.key + "\n");
    state().total_wall_jump = r.total_before;
    g.p().x = r.x;
    g.p().y = 300;
    g.p().vspd = -2;
    g.p().hspd = r.hspd;
    // The product turns negative once the speed has changed sign, which serves both walls.
    ASSERT_TRUE(g.s.run_until([&] { return g.p().hspd * r.hspd < 0; }, 6));
    EXPECT_EQ(state().total_wall_jump, r.total_before + 1);
    EXPECT_EQ(achieved(16), r.first);
    EXPECT_EQ(achieved(17), r.second);
  }
}

TEST(player, the_score_achievements_come_at_the_end_of_the_step) {
  struct row {
    double points;
    bool a19, a20, a21;
  };
  for (const row r : {row{49999, false, false, false}, row{50000, true, false, false},
                      row{100000, true, true, false}, row{500000, true, true, true}}) {
    SCOPED_TRACE(r.points);
    game g;
    // Speed 0 earns no speed points, so 49999 is still one short when the step ends.
    g.in_mid_air(640, 0);
    state().points = r.points;
    g.s.run(1);
    EXPECT_EQ(achieved(19), r.a19);
    EXPECT_EQ(achieved(20), r.a20);
    EXPECT_EQ(achieved(21), r.a21);
  }
}

TEST(player, a_landing_throws_debris_and_sounds_only_with_effects_on) {
  for (const double sfx : {1.0, 0.0}) {
    SCOPED_TRACE(sfx);
    game g;
    state().sfx = sfx;
    ASSERT_TRUE(g.s.run_until([&] { return state().points >= 1; }, 200));
    // Ten pieces are expected in both rounds; only the sound depends on sfx.
    EXPECT_EQ(g.s.w().count<player_piece>(), 10);
    EXPECT_EQ(audio_is_playing(sound("snd_player_jump")), sfx == 1);
    // Otherwise a sound left over from the first round could still be playing when the second
    // expects silence.
    audio_stop_all();
  }
}

TEST(player, falling_into_a_gap_against_a_block_side_turns_back_without_points) {
  game g;
  block* gap = nullptr;
  g.s.w().each<block>([&](block& b) {
    if (b.n == 5) gap = &b;
  });
  ASSERT_NE(gap, nullptr);
  gap->y = 1008;  // dropped
  g.p().x = 400;  // in the gap, overlapping block 4's side
  g.p().y = 510;
  g.p().vspd = 5;
  g.p().hspd = -3;
  const double points = state().points;
  g.s.run(1);
  EXPECT_NEAR(g.p().hspd, 3 - 1.2, 1e-9);  // turned, then slowed by the idle steering
  // At so low a speed the step earns no speed points, so a change here would mean the side hit was
  // scored as a landing.
  EXPECT_EQ(state().points, points);
}

TEST(player, music_starts_at_the_first_landing_only_when_on) {
  for (const double music : {1.0, 0.0}) {
    SCOPED_TRACE(music);
    game g;
    // Set after the drop-in but before the landing, which is when the switch takes effect.
    state().music = music;
    const sound_ref track = environment_music(static_cast<int>(state().game_env));
    EXPECT_FALSE(audio_is_playing(track));
    ASSERT_TRUE(g.s.run_until([&] { return state().points >= 1; }, 200));
    // The track is recorded as current even with music off; only the playing depends on the
    // switch.
    EXPECT_EQ(state().current_music, track);
    EXPECT_EQ(audio_is_playing(track), music == 1);
    audio_stop_all();
  }
}

TEST(player, a_paused_track_starts_over_at_the_next_landing) {
  game g;
  const sound_ref track = environment_music(static_cast<int>(state().game_env));
  const voice_id old = audio_play_sound(track, 0, true);
  audio_pause_all();
  ASSERT_TRUE(g.s.run_until([&] { return state().points >= 1; }, 200));
  // Asks about the old voice, then about the track: the paused voice must be gone and another one
  // playing, which a mere resume would not give.
  EXPECT_FALSE(audio_is_playing(old));
  EXPECT_TRUE(audio_is_playing(track));
  EXPECT_FALSE(audio_is_paused(track));
  audio_stop_all();
}

}  // namespace
}  // namespace zb
