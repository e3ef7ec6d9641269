// The boot: starting values, the move to the splash and on, and the room change's diamond.
#include "core/frameskip.h"
#include "core/room_change.h"
#include "core/splash.h"
#include "support/scenario.h"

namespace zb {

TEST(boot, first_start_defaults_then_splash_after_four_frames) {
  test::scenario s;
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
  auto* t = s.w().first<room_transation>();
  ASSERT_NE(t, nullptr);
  EXPECT_DOUBLE_EQ(t->image_xscale, 22);
  ASSERT_TRUE(s.run_until([&] { return !s.w().exists<room_transation>(); }, 60));
  EXPECT_EQ(s.w().room(), ro_settings);
}

TEST(splash, leaves_for_the_first_run_room_two_seconds_in) {
  test::scenario s;
  ASSERT_TRUE(s.run_until([&] { return s.w().room() == ro_splash; }, 10));
  const auto entered = s.frame();
  ASSERT_TRUE(s.run_until([&] { return s.w().room() == ro_first_time; }, 400));
  // 100 frames to the request, then 2 + 17 frames of diamond before the change.
  EXPECT_EQ(s.frame() - entered, 100 + 2 + 17);
}

}  // namespace zb

namespace zb {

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
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    test::scenario s(test::scenario_options().on(r.platform));
    draw_set_display_size(r.display_w, r.display_h);
    draw_resize_render_surface(1280, 720);
    const double saved_fps_skip = state().fps_skip;
    s.run(4);  // the boot's alarm decides on the fourth frame
    EXPECT_EQ(s.w().exists<frameskip>(), r.skipper);
    EXPECT_EQ(state().fps_skip, saved_fps_skip);
    EXPECT_EQ(render_surface_width(), r.surface_w);
    EXPECT_EQ(render_surface_height(), r.surface_h);
    draw_set_display_size(0, 0);
  }
}

}  // namespace zb
