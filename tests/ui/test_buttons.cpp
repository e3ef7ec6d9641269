// The icon buttons: the grow-in, press feedback and shrink-out they share, the three switches,
// and the room buttons that wait while the character gift is on the screen.
#include <string>

#include "characters/unlock_new_character.h"
#include "core/frameskip.h"
#include "core/room_change.h"
#include "platform/log.h"
#include "records/local_data.h"
#include "support/scenario.h"
#include "ui/buttons.h"
#include "ui/menu_text_tag.h"
#include "ui/slide_up_buttons.h"

namespace zb {

namespace {

// Each line ends in a newline, so taps can be joined with + into one script. tap(80, 200, 200)
// presses at frame 80 and releases at frame 81, with the coordinates written as 200.000000.
std::string tap(int frame, double x, double y) {
  return std::to_string(frame) + " mouse_down " + std::to_string(x) + " " + std::to_string(y) + "\n" +
         std::to_string(frame + 1) + " mouse_up " + std::to_string(x) + " " + std::to_string(y) + "\n";
}

// Taps land at these frames (the release a frame later); buttons made at frame 6 are grown by 50.
constexpr int t1 = 80, t2 = 85, t3 = 110;

}  // namespace

// The script has no mouse_up, so the finger stays down while the button is dismissed. Its scale
// must still fall at every step, which fails if the swelling goes on working against the
// shrinking.
TEST(icon_button, dismissed_it_shrinks_away_in_eleven_steps_and_never_swells) {
  // The finger rests on the characters button from frame 60 on.
  test::scenario s(test::scenario_options().room("ro_menu").script("60 mouse_down 640 360\n"));
  s.run(80);
  auto* held = s.w().first<characters_button>();
  auto* idle = s.w().first<achievment_button>();
  ASSERT_TRUE(held && idle);
  EXPECT_GT(held->image_xscale, 1.15);  // swollen under the finger
  EXPECT_DOUBLE_EQ(idle->image_xscale, 1);
  // The buttons are destroyed during the test, which would leave the pointers dangling. From here
  // on they are looked up by id, and find gives null once a button is gone.
  const auto held_id = held->id, idle_id = idle->id;
  held->die = 1;
  idle->die = 1;
  double last = held->image_xscale;
  for (int step = 1; step <= 10; ++step) {
    s.run(1);
    const auto* h = s.w().find<characters_button>(held_id);
    ASSERT_NE(h, nullptr);
    EXPECT_LT(h->image_xscale, last);
    EXPECT_EQ(h->image_yscale, h->image_xscale);
    last = h->image_xscale;
    // The idle button starts from scale 1 and must last through step 10; the run after the loop is
    // the eleventh step, which removes it.
    ASSERT_NE(s.w().find<achievment_button>(idle_id), nullptr) << "step " << step;
  }
  s.run(1);
  EXPECT_EQ(s.w().find<achievment_button>(idle_id), nullptr);
}

TEST(icon_button, swells_under_the_finger_where_it_stands_in_a_moved_view) {
  // The view moved 100 pixels to the right: the characters button (room x 640) shows at screen
  // x 540, where the achievements button (room x 504) would be without the move.
  test::scenario s(test::scenario_options().room("ro_menu").script("60 mouse_down 540 360\n"));
  s.run(59);
  // Set at frame 59, just before the press. The finger at screen x 540 then points at room x 540 +
  // 100 = 640. If the view were ignored, it would be 36 pixels from the achievements button
  // instead, and that one would swell.
  view().x = 100;
  s.run(21);
  EXPECT_GT(s.w().first<characters_button>()->image_xscale, 1.15);
  EXPECT_DOUBLE_EQ(s.w().first<achievment_button>()->image_xscale, 1);
}

TEST(icon_button, has_scale_zero_for_its_first_half_second) {
  test::scenario s(test::scenario_options().room("ro_menu"));
  s.run(6);
  // Made after six frames, at a place of its own. After 24 more steps the scale must still be
  // exactly 0, and the 25th must raise it.
  const std::int64_t id = instance_create<help_button>(200, 200).id;
  s.run(24);
  EXPECT_EQ(s.w().find<help_button>(id)->image_xscale, 0);
  s.run(1);  // alarm 1: the grow-in starts
  EXPECT_GT(s.w().find<help_button>(id)->image_xscale, 0);
}

// The taps come at frames 80, 85 and 110. The first turns the skipper on, the second comes too
// soon and is ignored, and the third turns it off again.
TEST(icon_button, performance_switch_takes_one_of_two_quick_taps) {
  test::scenario s(test::scenario_options().room("ro_menu").script(tap(t1, 200, 200) + tap(t2, 200, 200) +
                                                                   tap(t3, 200, 200)));
  s.run(6);
  const std::int64_t id = instance_create<fps_button>(200, 200).id;
  auto* b = s.w().find<fps_button>(id);
  EXPECT_EQ(b->active, 0);  // high performance
  EXPECT_EQ(b->alpha, 1);

  // Runs up to frame 87, past the second tap's release at 86. Had both taps counted, fps_skip
  // would be back at 0.
  s.run(t2 + 2 - 6);
  b = s.w().find<fps_button>(id);
  EXPECT_EQ(state().fps_skip, 1);
  EXPECT_EQ(s.w().count<frameskip>(), 1);
  EXPECT_EQ(b->active, 1);
  EXPECT_EQ(b->alpha, 0.7);
  EXPECT_EQ(s.w().first<menu_text_tag>()->txt, "low performace");

  // Stops at frame 110 with the third tap still to come, so that the drawing flag can be changed
  // just before it. The two frames after that take the press and the release.
  s.run(t3 - s.frame());
  rt().draw_enabled = false;  // as the skipper leaves it on a skipped frame
  s.run(2);
  EXPECT_EQ(state().fps_skip, 0);
  EXPECT_FALSE(s.w().exists<frameskip>());
  // Removing the skipper has to switch drawing back on; otherwise a game left on a skipped frame
  // would stay undrawn.
  EXPECT_TRUE(rt().draw_enabled);
  EXPECT_EQ(s.w().find<fps_button>(id)->active, 0);
  EXPECT_EQ(s.w().first<menu_text_tag>()->txt, "High performace");
  EXPECT_EQ(s.w().room(), ro_menu);  // taps on a button never start a game
}

TEST(icon_button, low_performance_at_creation_starts_the_skipper_once) {
  test::scenario s(test::scenario_options().room("ro_menu"));
  s.run(6);
  // Set before the button is made, because it takes its look from the state at creation. The
  // checks follow without running a frame, and the second button must find the skipper already
  // there and add none.
  state().fps_skip = 1;
  const auto& b = instance_create<fps_button>(200, 200);
  instance_create<fps_button>(200, 400);
  EXPECT_EQ(b.active, 1);
  EXPECT_EQ(b.alpha, 0.7);
  EXPECT_EQ(s.w().count<frameskip>(), 1);
}

// The second tap comes only five frames after the first, yet both count because they hit different
// buttons: the pause after a tap belongs to one button and is not shared.
TEST(icon_button, audio_and_steering_switches_flip_their_state) {
  test::scenario s(test::scenario_options().room("ro_menu").script(tap(t1, 200, 200) + tap(t2, 200, 450) +
                                                                   tap(t3, 200, 200)));
  s.run(6);
  state().music = 1;
  // Deliberately different from the music, to show that creating the audio button copies music to
  // sfx.
  state().sfx = 0;
  state().control_method = 0;
  const auto& audio = instance_create<audio_button>(200, 200);
  const auto& ctrl = instance_create<ctrl_button>(200, 450);
  EXPECT_EQ(state().sfx, 1);  // brought into line with the music
  EXPECT_EQ(audio.active, 1);
  EXPECT_EQ(ctrl.active, 0);

  s.run(t1 + 2 - 6);
  EXPECT_EQ(state().music, 0);
  EXPECT_EQ(state().sfx, 0);
  EXPECT_EQ(audio.alpha, 0.7);
  EXPECT_EQ(s.w().first<menu_text_tag>()->txt, "Audio [OFF]");
  // Five frames on from frame 82, just past the release at 86 on the steering button.
  s.run(t2 + 2 - s.frame());
  EXPECT_EQ(state().control_method, 1);
  EXPECT_EQ(ctrl.active, 1);
  EXPECT_EQ(s.w().first<menu_text_tag>()->txt, "-Tilt- control activate");
  s.run(t3 + 2 - s.frame());
  EXPECT_EQ(state().music, 1);
  EXPECT_EQ(audio.active, 1);
  EXPECT_EQ(audio.alpha, 1);
  EXPECT_EQ(s.w().first<menu_text_tag>()->txt, "Audio [on]");
}

TEST(icon_button, room_buttons_wait_while_the_gift_is_on_screen) {
  // The first four taps, at frames 80, 83, 86 and 89, hit each button once while the gift is
  // there. The fifth repeats the first after it has gone, which shows that the gift was what held
  // the button back.
  const std::string taps = tap(t1, 100, 100) + tap(t1 + 3, 100, 250) + tap(t1 + 6, 250, 100) +
                           tap(t1 + 9, 250, 250) + tap(t3, 100, 100);
  test::scenario s(test::scenario_options().room("ro_menu").script(taps));
  s.run(6);
  instance_create<leaderboard_button>(100, 100);
  instance_create<characters_button>(100, 250);
  instance_create<settings_button>(250, 100);
  instance_create<achievment_button>(250, 250);
  const std::int64_t gift = instance_create<unlock_new_character>(0, 0).id;
  // Runs up to frame 92, after the last of the four releases at 90.
  s.run(t1 + 12 - 6);
  EXPECT_FALSE(s.w().exists<room_transation>());
  // Destroyed well before the tap at 110, which must now start the change to the leaderboard's
  // room.
  instance_destroy(*s.w().find(gift));
  s.run(t3 + 2 - s.frame());
  ASSERT_TRUE(s.w().exists<room_transation>());
  EXPECT_EQ(s.w().first<room_transation>()->room_target, ro_local_highscore);
}

TEST(icon_button, rate_opens_the_store_page_and_thanks_the_player) {
  // The store page is only logged here, not opened, so the captured log is the way to see the
  // address. Capture begins before the boot and ends once the text is copied.
  debug_log_capture(true);
  test::scenario s(test::scenario_options().room("ro_menu").script(tap(t1, 200, 200)));
  s.run(6);
  instance_create<rate_button>(200, 200);
  s.run(t1 + 2 - 6);
  const std::string log(debug_log_captured());
  debug_log_capture(false);
  EXPECT_NE(log.find("url: would open https://play.google.com/store/apps/details?id=com.zogbim.game"),
            std::string::npos)
      << log;
  EXPECT_TRUE(achieved(14));
}

TEST(slide_up_button, rises_to_its_line_and_back_returns_to_the_menu) {
  // Backspace arrives at frame 100, after the position checks at frame 66. The wait at the end
  // covers 60 frames, up to 126, which leaves about 26 for the change of room.
  test::scenario s(test::scenario_options().room("ro_credits").script("100 key_down backspace\n"));
  s.run(6);
  EXPECT_EQ(s.w().count<back_button>(), 1);
  const back_button* b = s.w().first<back_button>();
  // It starts at y 960 and comes to rest at 628, a rise of 332 pixels that must be finished within
  // the 60 frames run next.
  EXPECT_EQ(b->y, 720 + 240);
  s.run(60);
  EXPECT_EQ(s.w().first<back_button>()->y, 720 - 92);
  EXPECT_EQ(s.w().first<back_button>()->x, 640);
  ASSERT_TRUE(s.run_until([&] { return s.w().room() == ro_menu; }, 60));
}

}  // namespace zb
