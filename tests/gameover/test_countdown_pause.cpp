// The start of a game and the small objects around play: the countdown, the tutorial text,
// the pause screen and the new-best banner.
#include <stb_image.h>

#include <algorithm>

#include "core/room_change.h"
#include "platform/device.h"
#include "gameover/countdown_321.h"
#include "gameover/howtoplay_text.h"
#include "gameover/newhighscore_text.h"
#include "gameover/pause.h"
#include "play/block.h"
#include "play/game_ctrl.h"
#include "play/player.h"
#include "play/water_inback.h"
#include "support/scenario.h"

namespace zb {
namespace {

constexpr int game_start = 5;  // the game room's first frame after the four-frame boot

TEST(countdown_321, counts_3_2_1_then_drops_in_one_player_and_flies_off) {
  test::scenario s(test::scenario_options().room("ro_game"));
  s.run(game_start);
  const countdown_321* c = s.w().first<countdown_321>();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->num, 3);
  EXPECT_DOUBLE_EQ(c->timer, 25);
  struct tick {
    int frames, num;
    bool player;
  };
  // Frames counted from the room's first frame, whose alarms already counted once.
  int ran = 1;
  for (const tick t : {tick{24, 3, false}, tick{25, 2, false}, tick{49, 2, false}, tick{50, 1, false},
                       tick{74, 1, false}, tick{75, 1, true}}) {
    s.run(t.frames - ran);
    ran = t.frames;
    ASSERT_TRUE(s.w().exists<countdown_321>());
    EXPECT_EQ(c->num, t.num) << "after " << t.frames << " frames";
    EXPECT_EQ(s.w().exists<player>(), t.player) << "after " << t.frames << " frames";
  }
  const player* p = s.w().first<player>();
  ASSERT_NE(p, nullptr);
  EXPECT_DOUBLE_EQ(p->x, 640);
  EXPECT_DOUBLE_EQ(c->ytarget, -600);
  // Eighteen steps of flight, the tick's own included, take it above -500, long before the
  // tick timer could run out again.
  s.run(16);
  EXPECT_TRUE(s.w().exists<countdown_321>());
  s.run(1);
  EXPECT_FALSE(s.w().exists<countdown_321>());
  EXPECT_EQ(s.w().count<player>(), 1);
}

TEST(countdown_321, pops_each_number_big_and_lets_it_settle) {
  test::scenario s(test::scenario_options().room("ro_game"));
  s.run(game_start);
  const countdown_321* c = s.w().first<countdown_321>();
  EXPECT_LT(c->image_xscale, 1);  // "3" grows out of nothing
  s.run(23);
  const double settled = c->image_xscale;
  s.run(3);  // the tick: the target jumps to 6
  EXPECT_GT(c->image_xscale, settled);
  EXPECT_DOUBLE_EQ(c->image_yscale, c->image_xscale);
}

// Every frame until the flight out, the number lies whole inside the screen and is drawn from an
// atlas at least as big as it shows (scale at most 1), so it is never a small glyph blown up.
TEST(countdown_321, stays_whole_and_sharp_at_its_biggest) {
  test::scenario s(test::scenario_options().room("ro_game"));
  ASSERT_TRUE(s.run_until([&] { return s.w().exists<countdown_321>(); }, 20));
  double biggest = 0;
  while (const countdown_321* c = s.w().first<countdown_321>()) {
    if (c->ytarget < 0) break;
    const countdown_321::placement p = c->place();
    EXPECT_GE(p.top, 0) << "frame " << s.frame();
    EXPECT_LE(p.scale, 1.0) << "frame " << s.frame();
    biggest = std::max(biggest, c->image_yscale);
    s.run(1);
  }
  EXPECT_GT(biggest, 3.5) << "it still pops big";
}

TEST(howtoplay_text, says_how_to_steer_on_this_device) {
  struct row {
    platform_kind platform;
    double control;
    const char* text;
  };
  // A computer has no tilt, so tilt chosen there steers (and is told) like the keys.
  const char* keys = "Use keyboard arrows or a gamepad to move";
  for (const row r : {row{platform_kind::os_android, 0, "Touch the screen to move"},
                      row{platform_kind::os_android, 1, "Tilt the device to move"},
                      row{platform_kind::os_linux, 0, keys},
                      row{platform_kind::os_windows, 1, keys},
                      row{platform_kind::os_browser, 0, keys},
                      row{platform_kind::os_browser, 1, keys}}) {
    for (bool orientation : {false, true}) {
      if (orientation && r.platform != platform_kind::os_browser) continue;
      SCOPED_TRACE(testing::Message() << static_cast<int>(r.platform) << " " << r.control << " " << orientation);
      // A phone's browser sends its orientation: it steers and is told like a phone.
      test::scenario s(
          test::scenario_options().room("ro_game").on(r.platform).script(orientation ? "0 orientation 0 0 5\n" : ""));
      state().control_method = r.control;
      s.run(game_start);
      const howtoplay_text* t = s.w().first<howtoplay_text>();
      ASSERT_NE(t, nullptr);
      const char* phone_text = r.control == 1 ? "Tilt the device to move" : "Touch the screen to move";
      EXPECT_STREQ(t->txt, orientation ? phone_text : r.text);
    }
  }
}

// A browser on a phone or tablet whose orientation has not come in yet (it may wait for the
// player's permission): a finger steers there, so the tutorial and the pause name the screen, never
// a keyboard the device does not have.
TEST(howtoplay_text, a_browser_on_a_touch_screen_names_the_screen) {
  struct pretend_touch_screen {
    pretend_touch_screen() { device_pretend_touch_screen(true); }
    ~pretend_touch_screen() { device_pretend_touch_screen(std::nullopt); }
  } touch_screen;
  for (double control : {0.0, 1.0}) {
    SCOPED_TRACE(control);
    test::scenario s(test::scenario_options().room("ro_game").on(platform_kind::os_browser).script(
        "100 key_down backspace\n101 key_up backspace\n"));
    state().control_method = control;
    s.run(game_start);
    const howtoplay_text* t = s.w().first<howtoplay_text>();
    ASSERT_NE(t, nullptr);
    EXPECT_STREQ(t->txt, "Touch the screen to move");
    s.run(102 - game_start);
    const pause* p = s.w().first<pause>();
    ASSERT_NE(p, nullptr);
    EXPECT_STREQ(p->txt, " The Game is paused#Tap To Continue");
  }
}

TEST(howtoplay_text, hides_during_the_countdown_and_fades_out_four_seconds_into_the_game) {
  test::scenario s(test::scenario_options().room("ro_game"));
  s.run(game_start);
  const howtoplay_text* t = s.w().first<howtoplay_text>();
  while (s.w().exists<countdown_321>()) {
    EXPECT_EQ(t->alpha, 0);
    s.run(1);
  }
  s.run(40);
  EXPECT_GT(t->alpha, 0.99);
  EXPECT_DOUBLE_EQ(t->y, 128);
  s.run(200 - (s.frame() - game_start) + 40);
  EXPECT_LT(t->alpha, 0.01);
  EXPECT_TRUE(s.w().exists<howtoplay_text>());  // it stays, invisible
}

// A game paused on Back once the player is in: Back at frame 100 (the player drops in at 80).
class paused : public ::testing::Test {
 protected:
  explicit paused(std::string more = "")
      : s(test::scenario_options().room("ro_game").script("100 key_down backspace\n101 key_up backspace\n" + more)) {}
  void SetUp() override {
    s.run(100);
    ASSERT_TRUE(s.w().exists<player>());
    player_id = s.w().first<player>()->id;
    jump = audio_play_sound(sound("snd_player_jump"), 1, true);
    s.run(1);
    ASSERT_TRUE(s.w().exists<pause>());
  }
  void TearDown() override { audio_stop_sound(jump); }
  test::scenario s;
  std::int64_t player_id = 0;
  voice_id jump = 0;
};

TEST_F(paused, freezes_everything_else_saves_the_screen_and_pauses_the_sounds) {
  EXPECT_TRUE(picture_wait(s.save_dir() / "ps.png"));
  EXPECT_TRUE(std::filesystem::exists(s.save_dir() / "ps.png"));
  EXPECT_TRUE(audio_is_paused(jump));
  EXPECT_EQ(s.w().find<player>(player_id), nullptr);  // inactive
  EXPECT_FALSE(s.w().exists<game_ctrl>());
  s.w().view.angle = 7;
  s.run(30);
  EXPECT_EQ(s.w().view.angle, 0);
  EXPECT_TRUE(s.w().exists<pause>());  // the Back that opened it did not close it
}

TEST(pause, losing_the_focus_pauses_a_game_in_play_but_not_the_countdown) {
  // The player drops in at 80: a focus lost during the countdown pauses nothing, one in play does.
  test::scenario s(test::scenario_options().room("ro_game").script("40 focus_lost\n41 focus_gained\n100 focus_lost\n"));
  s.run(60);
  EXPECT_FALSE(s.w().exists<pause>());
  s.run(41);
  EXPECT_TRUE(s.w().exists<pause>());
  EXPECT_TRUE(picture_wait(s.save_dir() / "ps.png"));
  EXPECT_TRUE(std::filesystem::exists(s.save_dir() / "ps.png"));
}

class paused_then_tap : public paused {
 protected:
  paused_then_tap() : paused("140 mouse_down 200 300\n141 mouse_up 200 300\n") {}
};

TEST_F(paused_then_tap, a_tap_goes_on_where_the_game_stood_with_its_sounds) {
  s.run(141 - s.frame());
  ASSERT_TRUE(s.w().exists<pause>());
  s.run(1);
  EXPECT_FALSE(s.w().exists<pause>());
  EXPECT_NE(s.w().find<player>(player_id), nullptr);
  EXPECT_TRUE(s.w().exists<game_ctrl>());
  EXPECT_FALSE(audio_is_paused(jump));
  EXPECT_TRUE(audio_is_playing(jump));
  EXPECT_EQ(s.w().room(), ro_game);
}

class paused_then_back : public paused {
 protected:
  paused_then_back() : paused("140 key_down backspace\n") {}
};

TEST_F(paused_then_back, back_leaves_for_the_menu_and_the_sounds_stay_paused) {
  s.run(141 - s.frame());
  EXPECT_FALSE(s.w().exists<pause>());
  EXPECT_TRUE(s.w().exists<room_transation>());
  EXPECT_TRUE(audio_is_paused(jump));
  ASSERT_TRUE(s.run_until([&] { return s.w().room() == ro_menu; }, 60));
}

class paused_then_r : public paused {
 protected:
  paused_then_r() : paused("120 key_down r\n121 key_up r\n") {}
};

TEST_F(paused_then_r, the_records_controller_sleeps_too_no_play_time_and_no_restart) {
  const double played = state().total_time;
  const std::int64_t pause_id = s.w().first<pause>()->id;
  s.run(200);
  EXPECT_EQ(state().total_time, played);
  EXPECT_EQ(s.w().room(), ro_game);
  EXPECT_NE(s.w().find<pause>(pause_id), nullptr);
}

// Over the black between blocks the dark banner still reads: its letters carry a white outline.
TEST(newhighscore_text, reads_over_black_as_well_as_over_white) {
  test::scenario s(test::scenario_options().room("ro_game"));
  s.run(game_start);
  s.w().each<block>([&](block& b) { s.w().destroy(b); });  // nothing but black behind it
  auto& banner = s.w().create<newhighscore_text>(640, 400);
  s.run(40);
  const auto file = s.save_dir() / "banner.png";
  ASSERT_TRUE(draw_save_screenshot(file));
  ASSERT_TRUE(picture_wait(file));
  int w = 0, h = 0, n = 0;
  unsigned char* rgb = stbi_load(file.string().c_str(), &w, &h, &n, 3);
  ASSERT_NE(rgb, nullptr);
  int white = 0;
  const int top = static_cast<int>(banner.y) + 8;
  for (int y = top; y < std::min(h, top + 60); ++y)
    for (int x = 340; x < 940; ++x) white += rgb[(y * w + x) * 3] > 200;
  stbi_image_free(rgb);
  EXPECT_GT(white, 2000) << "the outline of the letters";
}

// What pauses a running game, and what resumes it, by device. The player is in from frame 80.
TEST(pause, opens_on_back_start_or_focus_loss_and_resumes_on_tap_enter_space_or_a) {
  struct row {
    const char* name;
    platform_kind on;
    std::string open, resume;  // script lines at frames 100 and 130
  };
  const platform_kind desktop = platform_kind::os_linux, browser = platform_kind::os_browser;
  const row rows[] = {
      {"Backspace, then Enter", desktop, "key_down backspace", "key_down enter"},
      {"Escape on desktop, then Space", desktop, "key_down escape", "key_down space"},
      {"the pad's Start, then its A", desktop, "pad_down start", "pad_down a"},
      {"the pad's B in the browser, then a tap", browser, "pad_down b\n129 mouse_down 300 300", "mouse_up 300 300"},
      {"the window loses the focus, then Enter", desktop, "focus_lost", "key_down enter"},
      {"the page is hidden, then its A", browser, "focus_lost", "pad_down a"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    test::scenario s(test::scenario_options().room("ro_game").on(r.on).script("100 " + r.open + "\n130 " + r.resume +
                                                                            "\n"));
    s.run(102);
    ASSERT_TRUE(s.w().exists<pause>());
    EXPECT_FALSE(s.w().exists<game_ctrl>());  // the game is frozen
    s.run(130 - s.frame());
    ASSERT_TRUE(s.w().exists<pause>());  // the press that opened it did not close it
    s.run(1);
    EXPECT_FALSE(s.w().exists<pause>());
    EXPECT_TRUE(s.w().exists<player>());
    EXPECT_EQ(s.w().room(), ro_game);
    EXPECT_FALSE(s.w().exists<room_transation>());
  }
}

TEST(pause, escape_is_back_on_desktop_only_and_the_text_names_the_inputs) {
  struct row {
    platform_kind on;
    bool pauses;
    const char* says;
  };
  for (const row r : {row{platform_kind::os_windows, true, "Esc, Backspace or pad B to exit"},
                      row{platform_kind::os_browser, false, "Backspace or pad B to exit"},
                      row{platform_kind::os_android, false, "Tap To Continue#Press Back to exit"}}) {
    SCOPED_TRACE(static_cast<int>(r.on));
    test::scenario s(test::scenario_options().room("ro_game").on(r.on).script(
        "100 key_down escape\n101 key_up escape\n120 key_down backspace\n"));
    s.run(102);
    EXPECT_EQ(s.w().exists<pause>(), r.pauses);
    if (!r.pauses) s.run(20);
    const pause* p = s.w().first<pause>();
    ASSERT_NE(p, nullptr);
    EXPECT_NE(std::string(p->txt).find(r.says), std::string::npos) << p->txt;
  }
}

// A window that loses the focus pauses a game and nothing else: not during the countdown (the
// pause waits for the game to start), not when the player came back first, not on the menu.
TEST(pause, focus_loss_pauses_a_game_and_nothing_else) {
  {
    SCOPED_TRACE("lost during the countdown and still away when the game starts");
    test::scenario s(test::scenario_options().room("ro_game").script("20 focus_lost\n"));
    s.run(40);
    EXPECT_TRUE(s.w().exists<countdown_321>());
    EXPECT_FALSE(s.w().exists<pause>());
    ASSERT_TRUE(s.run_until([&] { return s.w().exists<pause>(); }, 200));
    EXPECT_FALSE(s.w().exists<countdown_321>());
  }
  {
    SCOPED_TRACE("lost and regained during the countdown");
    test::scenario s(test::scenario_options().room("ro_game").script("20 focus_lost\n30 focus_gained\n"));
    ASSERT_TRUE(s.run_until([&] { return s.w().exists<player>(); }, 200));
    s.run(20);
    EXPECT_FALSE(s.w().exists<pause>());
  }
  {
    SCOPED_TRACE("lost on the menu");
    test::scenario s(test::scenario_options().room("ro_menu").script("20 focus_lost\n"));
    s.run(60);
    EXPECT_EQ(s.w().room(), ro_menu);
    EXPECT_FALSE(s.w().exists<pause>());
  }
}

// Back on the pause screen starts the change to the menu; a second Back while the diamond runs
// would freeze it half drawn under a new pause.
TEST(pause, no_pause_opens_while_a_room_change_runs) {
  test::scenario s(test::scenario_options().room("ro_game").script(
      "100 key_down backspace\n101 key_up backspace\n110 key_down backspace\n111 key_up backspace\n"
      "112 key_down backspace\n113 focus_lost\n"));
  s.run(111);
  ASSERT_TRUE(s.w().exists<room_transation>());
  EXPECT_FALSE(s.w().exists<pause>());
  s.run(3);
  EXPECT_FALSE(s.w().exists<pause>());
  ASSERT_TRUE(s.run_until([&] { return s.w().room() == ro_menu; }, 60));
  EXPECT_FALSE(s.w().exists<pause>());
}

TEST(newhighscore_text, rises_out_of_the_water_for_a_second_then_sinks_below_the_room) {
  test::scenario s(test::scenario_options().room("ro_game"));
  s.run(game_start);
  auto& banner = s.w().create<newhighscore_text>(640, 400);
  EXPECT_DOUBLE_EQ(banner.y, 720);
  EXPECT_DOUBLE_EQ(banner.ytarget, s.w().first<water_inback>()->y_water_base - 64);
  s.run(49);
  EXPECT_NEAR(banner.y, 496, 1.5);  // 224 pixels closed by a tenth a step
  s.run(1);
  EXPECT_DOUBLE_EQ(banner.ytarget, 752);
  s.run(100);
  EXPECT_GT(banner.y, 720);
  EXPECT_TRUE(s.w().exists<newhighscore_text>());
}

}  // namespace
}  // namespace zb
