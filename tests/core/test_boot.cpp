// The boot: starting values, the move to the splash and on, and the room change's diamond.
#include <map>

#include "core/frameskip.h"
#include "core/room_change.h"
#include "core/splash.h"
#include "support/scenario.h"

namespace zb {

TEST(boot, first_start_defaults_then_splash_after_four_frames) {
  test::scenario s;
  // No frame has run yet, so these values must be in place as soon as the scenario is built; the
  // frames up to the room change are counted from here.
  const GameState& g = state();
  EXPECT_EQ(g.control_method, 0);  // a first start runs with touch steering
  EXPECT_EQ(g.char_coins_value, 50);
  EXPECT_EQ(g.music, 1);
  EXPECT_EQ(g.sfx, 1);
  EXPECT_EQ(g.fps_skip, 0);
  EXPECT_EQ(g.highscore, 0);
  EXPECT_EQ(g.games, 0);
  EXPECT_EQ(g.block_y, 504);
  s.run(3);
  EXPECT_EQ(s.w().room(), ro_init);
  s.run(1);  // alarm 0 fires on the fourth frame; the splash starts with the fifth
  EXPECT_EQ(s.w().room(), ro_splash);
  EXPECT_TRUE(s.w().exists<krev_logo>());
}

TEST(boot, start_room_goes_there_after_the_boot) {
  test::scenario s(test::scenario_options().room("ro_game"));
  // Four frames of boot and the one in which the start room begins.
  s.run(5);
  EXPECT_EQ(s.w().room(), ro_game);
  EXPECT_EQ(state().char_coins_value, 50);  // the boot ran
}

TEST(room_change, a_second_request_is_dropped_and_the_diamond_covers_the_change) {
  test::scenario s(test::scenario_options().room("ro_credits"));
  s.run(5);
  room_change(ro_settings, room_speed() / 3);
  room_change(ro_characters, room_speed() / 3);  // dropped: a transition is running
  EXPECT_EQ(s.w().count<room_transation>(), 1);
  // 2 frames of waiting, then 17 of growth (50 / 3 rounded up); the room changes under a full diamond.
  ASSERT_TRUE(s.run_until([&] { return s.w().room() == ro_settings; }, 60));
  EXPECT_EQ(s.frame(), 5 + 2 + 17);
  // The same transition object is still there in the new room, at its full scale of 22, and has to
  // take the diamond away again before it ends.
  auto* t = s.w().first<room_transation>();
  ASSERT_NE(t, nullptr);
  EXPECT_DOUBLE_EQ(t->image_xscale, 22);
  ASSERT_TRUE(s.run_until([&] { return !s.w().exists<room_transation>(); }, 60));
  EXPECT_EQ(s.w().room(), ro_settings);
}

TEST(splash, leaves_for_the_first_run_room_two_seconds_in) {
  test::scenario s;
  ASSERT_TRUE(s.run_until([&] { return s.w().room() == ro_splash; }, 10));
  // The boot's frames are left out of the count by measuring from the first frame seen in the
  // splash.
  const auto entered = s.frame();
  ASSERT_TRUE(s.run_until([&] { return s.w().room() == ro_first_time; }, 400));
  // 100 frames to the request, then 2 + 17 frames of diamond before the change.
  EXPECT_EQ(s.frame() - entered, 100 + 2 + 17);
}

TEST(splash, a_returning_player_reaches_the_menu_under_the_diamond) {
  test::scenario s;
  s.run(1);
  // The games count decides where the splash leads: with 0, as in the test above, to
  // ro_first_time, with 3 to ro_menu. It is set after the first frame and well before the splash
  // asks for its next room.
  state().games = 3;
  ASSERT_TRUE(s.run_until([&] { return s.w().room() == ro_menu; }, 400));
  const auto* t = s.w().first<room_transation>();
  ASSERT_NE(t, nullptr) << "the diamond carries on over the menu";
  EXPECT_GT(t->image_xscale, 20);
  ASSERT_TRUE(s.run_until([&] { return !s.w().exists<room_transation>(); }, 60));
  EXPECT_EQ(s.w().room(), ro_menu);
}

}  // namespace zb

namespace zb {

// The first two rows sit on either side of the skipper's limit, a display 480 wide. On the phone
// platform the surface keeps 16:9 inside the display and within 1280 by 720: 720 wide gives 720 /
// 16 * 9 = 405 high, and 480 high gives 480 / 9 * 16 = 853 wide.
TEST(boot, small_displays_get_the_draw_skipper_and_phones_a_sized_surface) {
  struct row {
    const char* name;
    platform_kind platform;
    int display_w, display_h;
    bool skipper;
    int surface_w, surface_h;
  } rows[] = {
      {"481 wide", platform_kind::os_linux, 481, 800, false, 1280, 720},
      {"480 wide", platform_kind::os_linux, 480, 800, true, 1280, 720},
      {"portrait phone 720 wide", platform_kind::os_android, 720, 1280, false, 720, 405},
      {"portrait phone 1440 wide", platform_kind::os_android, 1440, 2560, false, 1280, 720},
      {"landscape phone 480 high", platform_kind::os_android, 1000, 480, false, 853, 480},
      {"desktop keeps its surface", platform_kind::os_linux, 720, 1280, false, 1280, 720},
      {"the browser keeps its surface", platform_kind::os_browser, 720, 1280, false, 1280, 720},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    test::scenario s(test::scenario_options().on(r.platform));
    draw_set_display_size(r.display_w, r.display_h);
    // Display and render surface are set through free functions, so a size left by the row before
    // has to be replaced: the 720 by 405 row would otherwise hand its surface to the next.
    draw_resize_render_surface(1280, 720);
    // The boot may create the skipper but must leave the player's own setting as it was.
    const double saved_fps_skip = state().fps_skip;
    // The browser build shows the boot room at half size.
    const bool half = r.platform == platform_kind::os_browser;
    EXPECT_EQ(s.w().view.port_width, half ? 640 : 1280);
    EXPECT_EQ(s.w().view.port_height, half ? 360 : 720);
    s.run(4);  // the boot's alarm decides on the fourth frame
    EXPECT_EQ(s.w().exists<frameskip>(), r.skipper);
    EXPECT_EQ(state().fps_skip, saved_fps_skip);
    EXPECT_EQ(render_surface_width(), r.surface_w);
    EXPECT_EQ(render_surface_height(), r.surface_h);
    draw_set_display_size(0, 0);
  }
}


TEST(boot, a_restart_draws_again_and_gives_back_the_screenshot_surfaces) {
  // R on either kind of frame: one the skipper drew, one it left undrawn.
  for (const char* script : {"30 key_down r\n31 key_up r\n", "31 key_down r\n32 key_up r\n"}) {
    SCOPED_TRACE(script);
    test::scenario s(test::scenario_options().room("ro_game").script(script));
    s.run(10);
    // Created at frame 10, the skipper alternates drawn and undrawn frames, so keys at 30 and 31
    // fall on opposite kinds.
    s.w().create<frameskip>(0, 0);
    const int shot = state().screenshot_surface, small = state().screenshot_small_surface;
    ASSERT_TRUE(s.run_until([&] { return s.w().room() == ro_init; }, 40));
    ASSERT_FALSE(s.w().exists<frameskip>());
    // Eight frames cover the four of the boot and the start of what follows. A drawing switch left
    // off when the skipper vanished would show as an undrawn frame.
    for (int i = 0; i < 8; ++i) {
      s.run(1);
      EXPECT_TRUE(s.w().draw_enabled) << "frame " << s.frame();
    }
    // The boot ran again and made its own pair; the first pair is not left behind.
    for (int old : {shot, small}) {
      // Surface numbers can be given out again, so an old number that still exists is no leak if
      // the new pair holds it.
      const bool reused = old == state().screenshot_surface || old == state().screenshot_small_surface;
      EXPECT_TRUE(reused || !surface_exists(old)) << "surface " << old;
    }
  }
}

TEST(frameskip, skips_every_other_frame_only_in_the_game_and_the_menu) {
  struct row {
    const char* room;
    int drawn;  // of 10 frames
  } rows[] = {{"ro_game", 5},     {"ro_menu", 5},           {"ro_splash", 10},
              {"ro_settings", 10}, {"ro_characters", 10},    {"ro_credits", 10},
              {"ro_local_highscore", 10}, {"ro_local_achievement", 10}};
  for (const row& r : rows) {
    SCOPED_TRACE(r.room);
    test::scenario s(test::scenario_options().room(r.room));
    s.run(5);
    // Guards the row's meaning: in another room the count could come out right for the wrong
    // reason.
    ASSERT_EQ(s.w().room_info(s.w().room()).name, r.room);
    const frameskip& skip = s.w().create<frameskip>(0, 0);
    int drawn = 0;
    for (int i = 0; i < 10; ++i) {
      s.run(1);
      drawn += s.w().draw_enabled;
      if (i == 0) {
        EXPECT_EQ(skip.do_draw, 1) << "the first step counts 1";
      }
    }
    EXPECT_EQ(drawn, r.drawn);
  }
}

namespace {
// What trace_state writes, by name.
struct state_fields : trace_writer {
  std::map<std::string, double, std::less<>> numbers;
  std::map<std::string, std::string, std::less<>> texts;
  void field(std::string_view name, double value) override { numbers[std::string(name)] = value; }
  void field(std::string_view name, std::string_view value) override { texts[std::string(name)] = value; }
};
}  // namespace

TEST(boot, the_trace_shows_every_scalar_field_with_its_first_start_value) {
  test::scenario s;
  s.run(1);
  state_fields out;
  trace_state(out);
  const std::pair<const char*, double> boot_values[] = {
      {"highscore", 0},     {"games", 0},           {"music", 1},          {"fps_skip", 0},
      {"control_method", 0}, {"coins_gift", 0},     {"char_coins_value", 50}, {"sfx", 1},
      {"points", 0},        {"hits", 0},            {"coins", 0},          {"game_env", 0},
      {"game_real_fps", 50}, {"block_size", 72},    {"block_y", 504},      {"scorex", 640},
      {"scorey", 16},       {"scorex_target", 640}, {"scorey_target", 16}, {"current_character", 0},
      {"random_character", 0}, {"max_character", 49}, {"total_time", 0},   {"total_points", 0},
      {"total_die_water", 0}, {"total_die_enemy", 0}, {"total_wall_jump", 0}, {"total_continue", 0},
  };
  for (auto [name, value] : boot_values) {
    // Indexing a map inserts 0 for an unknown name, and 0 is the expected value of many rows.
    // Without this check a field missing from the trace could pass.
    ASSERT_TRUE(out.numbers.count(name)) << name;
    EXPECT_EQ(out.numbers[name], value) << name;
  }
  // Set later, by the game room; the trace shows them from the start.
  for (const char* name : {"combo", "game_current_chr", "game_env_max", "block_max", "current_block", "block_floor_y"})
    EXPECT_TRUE(out.numbers.count(name)) << name;
  for (const char* name : {"screenshot_surface", "screenshot_small_surface"}) {
    ASSERT_TRUE(out.numbers.count(name)) << name;
    // The trace carries surface handles as numbers, so they are cast back before their sizes are
    // asked for.
    const int surface = static_cast<int>(out.numbers[name]);
    EXPECT_EQ(surface_get_width(surface), 1280) << name;
    EXPECT_EQ(surface_get_height(surface), 720) << name;
  }
  EXPECT_EQ(out.texts["current_music"], "snd_music_0");
  EXPECT_EQ(out.texts["local_data"], "zogbim_local_data.ini");
  for (const char* name : {"inter_id", "googleplay_leaderboard_id"}) EXPECT_TRUE(out.texts.count(name)) << name;

  // Colours and arrays fit neither overload of the writer, so they are read from the state itself.
  const GameState& g = state();
  EXPECT_EQ(g.bg_color, c_black);
  EXPECT_EQ(g.p_color, c_white);
  EXPECT_EQ(g.e_color, (std::array<rgb, 6>{rgb{255, 255, 70}, rgb{255, 28, 36}, rgb{35, 100, 255},
                                           rgb{0, 255, 200}, rgb{100, 255, 35}, rgb{255, 35, 100}}));
  EXPECT_EQ(g.level, (std::array<double, 6>{1000, 5000, 10000, 50000, 100000, 500000}));
}

}  // namespace zb
