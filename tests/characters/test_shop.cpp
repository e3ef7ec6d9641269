// The character screen: the strip opens on "Random", the arrows scroll it one slot at a time
// (with a repeat while held), an unlocked character is chosen, saved and played, a locked one
// sends the strip back, and Backspace returns to the menu.
#include <filesystem>
#include <string>

#include "characters/shop_button.h"
#include "characters/shop_camera.h"
#include "characters/shop_char_item.h"
#include "core/room_change.h"
#include "support/scenario.h"

namespace zb {
namespace {

constexpr int opened = 4;        // the boot hands over to the screen for this frame
constexpr int ready = 40;        // the button has slid up and the strip has settled
constexpr double home = 640;     // the camera's home: the room's centre
// Neighbouring slots are this many pixels apart, so slot n rests at home + 96 * n: slot 2 at 832
// and the last one, 48, at 5248.
constexpr double slot = 96;
constexpr double button_y = 720 - 128;

// Gives two script lines, the release `held` frames after the press: press(40, "right", 26)
// presses at 40 and releases at 66. Both end in a newline, so scripts can be joined with +.
std::string press(int frame, const std::string& key, int held = 1) {
  return std::to_string(frame) + " key_down " + key + "\n" + std::to_string(frame + held) + " key_up " + key + "\n";
}

std::string tap(int frame, double x, double y) {
  return std::to_string(frame) + " mouse_down " + std::to_string(x) + " " + std::to_string(y) + "\n" +
         std::to_string(frame + 1) + " mouse_up " + std::to_string(x) + " " + std::to_string(y) + "\n";
}

struct shop {
  explicit shop(std::string script = "", test::scenario_options o = {})
      : s(o.room("ro_characters").script(std::move(script))) {}
  shop_camera& camera() { return *s.w().first<shop_camera>(); }
  // Turns an absolute frame number into the count of frames still to run, so the target must not
  // lie behind the current frame. At frame 39, run_to(100) runs 61.
  void run_to(int frame) { s.run(frame - s.frame()); }
  // The strip eases toward its slot, so this waits up to 200 frames and accepts half a pixel of
  // remaining distance.
  bool settles_on(int index) {
    return s.run_until([&] { return std::abs(camera().x - (home + slot * index)) < 0.5; }, 200);
  }
  std::filesystem::path characters_file() const { return s.save_dir() / "zogbim_data_characters.json"; }

  test::scenario s;
};

TEST(shop, opens_on_random_even_when_another_character_is_current) {
  shop sh;
  state().current_character = 1;
  sh.run_to(ready);
  EXPECT_EQ(sh.s.w().count<shop_char_item>(), 49);
  EXPECT_DOUBLE_EQ(sh.camera().xtarget, home);
  EXPECT_EQ(sh.camera().my_name, "Random");
  EXPECT_DOUBLE_EQ(view().x, sh.camera().x - 640);
  EXPECT_DOUBLE_EQ(sh.s.w().first<shop_button>()->y, button_y);
}

struct arrow_case {
  const char* name;
  int start_slot;
  std::string script;
  int slot_after;
};

TEST(shop, arrows_scroll_one_slot_and_repeat_while_held) {
  const arrow_case cases[] = {
      {"right once", 0, press(ready, "right"), 1},
      {"right twice", 0, press(ready, "right") + press(ready + 5, "right"), 2},
      {"right then left", 0, press(ready, "right") + press(ready + 5, "left"), 0},
      {"left on Random stays", 0, press(ready, "left"), 0},
      {"right on the last stays", 48, press(ready, "right"), 48},
      {"a tap on the right key", 0, tap(ready, 640 + 480, 360), 1},
      {"a tap on the left key", 3, tap(ready, 640 - 480, 360), 2},
      // One slot at once, a pause, then one per frame from the 27th frame: 24 more in a second.
      {"held for 26 frames", 0, press(ready, "right", 26), 1},
      {"held for 27 frames", 0, press(ready, "right", 27), 2},
      {"held for a second", 0, press(ready, "right", 50), 25},
      {"held past a second", 0, press(ready, "right", 51), 26},
  };
  for (const arrow_case& c : cases) {
    SCOPED_TRACE(c.name);
    shop sh(c.script);
    // Stops one frame short of the first scripted input, so the strip can be moved to its start
    // slot before the arrow is handled. Target and position are both set, otherwise the camera
    // would still be travelling when the key goes down.
    sh.run_to(ready - 1);
    sh.camera().xtarget = sh.camera().x = home + slot * c.start_slot;
    sh.run_to(ready + 60);
    EXPECT_DOUBLE_EQ(sh.camera().xtarget, home + slot * c.slot_after);
    EXPECT_TRUE(sh.settles_on(c.slot_after));
    // At rest exactly one item is centred: the one at the camera.
    EXPECT_EQ(sh.camera().my_name, state().name_character[static_cast<std::size_t>(c.slot_after)]);
  }
}

TEST(shop, choosing_an_unlocked_character_saves_it_and_starts_a_game) {
  test::temp_dir saves;
  {
    // The tap comes 30 frames after the arrow, which leaves the strip time to bring character 1 to
    // the centre before the button is hit.
    shop sh(press(ready, "right") + tap(ready + 30, 640, button_y), test::scenario_options().saves_in(saves.path()));
    sh.run_to(ready + 30);
    EXPECT_EQ(sh.s.w().first<shop_button>()->image_index, 0);  // character 1 is always unlocked
    // Checked one frame before the tap is handled, so the file that exists afterwards comes from
    // the choice, not from opening the screen or scrolling.
    EXPECT_FALSE(std::filesystem::exists(saves.path() / "zogbim_data_characters.json"));
    sh.s.run(1);
    EXPECT_EQ(state().current_character, 1);
    EXPECT_TRUE(std::filesystem::exists(saves.path() / "zogbim_data_characters.json"));
    ASSERT_TRUE(sh.s.w().exists<room_transation>());
    EXPECT_EQ(sh.s.w().first<room_transation>()->room_target, ro_game);
    EXPECT_TRUE(sh.s.run_until([&] { return sh.s.w().room() == ro_game; }, 60));
  }
  // The choice survives a restart of the program.
  test::scenario again(test::scenario_options().saves_in(saves.path()));
  EXPECT_EQ(state().current_character, 1);
}

TEST(shop, a_locked_character_cannot_be_taken_and_the_strip_goes_back) {
  for (const double current : {0.0, 1.0}) {
    SCOPED_TRACE(current);
    // Two presses bring character 2 to the centre, and the tap follows at frame 80. The strip then
    // has to return to the current character, 640 for 0 and 736 for 1, not simply to Random.
    shop sh(press(ready, "right") + press(ready + 5, "right") + tap(ready + 40, 640, button_y));
    state().current_character = current;
    sh.run_to(ready + 40);
    ASSERT_EQ(sh.camera().my_name, state().name_character[2]);
    EXPECT_EQ(sh.s.w().first<shop_button>()->image_index, 1);
    const double coins = state().coins;
    sh.s.run(1);
    EXPECT_DOUBLE_EQ(sh.camera().xtarget, home + slot * current);
    EXPECT_EQ(state().current_character, current);
    EXPECT_EQ(state().unlocked_character[2], 0);
    EXPECT_EQ(state().coins, coins);
    EXPECT_FALSE(std::filesystem::exists(sh.characters_file()));
    // 60 frames is the time the accepted choice above is given to reach the game room, so a late
    // transition would show here.
    sh.s.run(60);
    EXPECT_FALSE(sh.s.w().exists<room_transation>());
    EXPECT_EQ(sh.s.w().room(), ro_characters);
  }
}

TEST(shop, only_locked_characters_clear_the_random_flag) {
  for (const bool all_unlocked : {false, true}) {
    SCOPED_TRACE(all_unlocked);
    shop sh;
    // The flag is set before the screen opens. With the starting unlocks some characters are still
    // locked and it drops to 0; with the whole list unlocked it stays 1.
    state().random_character = 1;
    if (all_unlocked)
      for (double& u : state().unlocked_character) u = 1;
    sh.run_to(ready);
    EXPECT_EQ(state().random_character, all_unlocked ? 1 : 0);
  }
}

TEST(shop, backspace_goes_back_to_the_menu) {
  shop sh(press(ready, "backspace"));
  EXPECT_TRUE(sh.s.run_until([&] { return sh.s.w().room() == ro_menu; }, ready + 60));
}

TEST(shop, the_centred_unlocked_character_pulses_and_swings_a_locked_one_only_grows) {
  shop sh(press(ready, "right") + press(ready + 60, "right"));
  sh.run_to(ready + 55);
  const auto* one = sh.s.w().nth<shop_char_item>(1);
  ASSERT_EQ(one->my_id, 1);
  // The pulse alternates between two sizes and the swing between two sides, so either phase is
  // accepted instead of tying the test to one frame.
  EXPECT_TRUE(one->scale_target == 2 || one->scale_target == 1.8);
  EXPECT_EQ(std::abs(one->image_angle_target), 30);
  sh.run_to(ready + 120);
  const auto* two = sh.s.w().nth<shop_char_item>(2);
  EXPECT_EQ(two->scale_target, 2);
  EXPECT_EQ(two->image_angle_target, 0);
  EXPECT_EQ(one->scale_target, 1);  // no longer centred
  EXPECT_EQ(one->image_angle_target, 0);
}

}  // namespace
}  // namespace zb
