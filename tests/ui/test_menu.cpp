// The main menu: what starts a game, what opens other screens, and the double Back that quits.
#include <string>
#include <vector>

#include "core/room_change.h"
#include "play/block.h"
#include "support/scenario.h"
#include "ui/buttons.h"
#include "ui/menu_ctrl.h"
#include "ui/menu_text_tag.h"
#include "ui/menu_title.h"

namespace zb {

namespace {

// The menu starts at frame 5; its buttons have grown in by frame 47.
constexpr int menu_ready = 80;

std::string tap(int frame, double x, double y) {
  return std::to_string(frame) + " mouse_down " + std::to_string(x) + " " + std::to_string(y) + "\n" +
         std::to_string(frame + 1) + " mouse_up " + std::to_string(x) + " " + std::to_string(y) + "\n";
}

std::string press(int frame, const char* key) {
  return std::to_string(frame) + " key_down " + key + "\n" + std::to_string(frame + 1) + " key_up " + key +
         "\n";
}

// The room the menu leads to within the transition's time, or ro_menu.
int room_after(test::scenario& s, int frames) {
  s.run(frames);
  return s.w().room();
}

}  // namespace

TEST(menu, builds_its_screen_over_the_play_field) {
  test::scenario s(test::scenario_options().room("ro_menu"));
  s.run(6);
  const menu_ctrl* m = s.w().first<menu_ctrl>();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->ytitle, 76);
  EXPECT_EQ(m->ybutton, 360);
  EXPECT_EQ(s.w().count<block>(), 17);
  EXPECT_EQ(state().block_list.size(), 17u);
  // The square behind the title, 24 + 24 side tiles and 30 along the top.
  EXPECT_EQ(s.w().count<wall>(), 1 + 48 + 30);
  EXPECT_EQ(s.w().count<button_parent>(), 3);
  EXPECT_EQ(s.w().first<characters_button>()->x, 640);
  EXPECT_EQ(s.w().first<settings_button>()->x, 640 + 136);
  EXPECT_EQ(s.w().first<menu_text_tag>()->y, 424);
  EXPECT_EQ(s.w().first<menu_title>()->txt, "ZOG BIM");
}

struct start_case {
  const char* name;
  std::string input;
  int room;
};

class menu_start : public testing::TestWithParam<start_case> {};

TEST_P(menu_start, leads_to) {
  const start_case& c = GetParam();
  test::scenario s(test::scenario_options().room("ro_menu").script(c.input));
  EXPECT_EQ(room_after(s, menu_ready + 30), c.room) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    menu, menu_start,
    testing::Values(start_case{"enter", press(menu_ready, "enter"), ro_game},
                    start_case{"enter_with_the_pointer_on_a_button",
                               "70 mouse_move 640 360\n" + press(menu_ready, "enter"), ro_game},
                    start_case{"tap_in_the_band", tap(menu_ready, 640, 200), ro_game},
                    start_case{"tap_just_inside_left", tap(menu_ready, 401, 200), ro_game},
                    start_case{"tap_on_left_edge", tap(menu_ready, 400, 200), ro_menu},
                    start_case{"tap_on_right_edge", tap(menu_ready, 880, 200), ro_menu},
                    // Between two buttons, where the band ends 48 pixels above their centre line.
                    start_case{"tap_just_above_the_line", tap(menu_ready, 572, 311.5), ro_game},
                    start_case{"tap_on_the_line", tap(menu_ready, 572, 312), ro_menu},
                    // The start bar's lower strip (it ends at 308): the buttons' plates begin at 316.
                    start_case{"tap_on_the_start_bars_lower_strip", tap(menu_ready, 640, 307), ro_game},
                    start_case{"tap_between_the_bar_and_a_button", tap(menu_ready, 640, 315), ro_menu},
                    start_case{"tap_on_a_buttons_top_edge", tap(menu_ready, 640, 316.5), ro_characters},
                    // Before it has grown in, the same place is free.
                    start_case{"tap_there_before_the_buttons_grow", tap(10, 640, 305), ro_game},
                    start_case{"achievements_button", tap(menu_ready, 640 - 136, 360), ro_local_achievement},
                    start_case{"settings_button", tap(menu_ready, 640 + 136, 360), ro_settings},
                    start_case{"key_s", press(menu_ready, "s"), ro_settings},
                    start_case{"key_m", press(menu_ready, "m"), ro_characters}),
    [](const auto& info) { return std::string(info.param.name); });

struct quit_case {
  const char* name;
  std::vector<int> presses;  // frames of the Back presses
  bool quits;
};

class menu_back : public testing::TestWithParam<quit_case> {};

TEST_P(menu_back, twice_within_half_a_second_quits) {
  const quit_case& c = GetParam();
  std::string input;
  for (int f : c.presses) input += press(f, "backspace");
  test::scenario s(test::scenario_options().room("ro_menu").script(input));
  s.run(c.presses.back() + 2);
  EXPECT_EQ(s.w().quit_requested(), c.quits);
  EXPECT_EQ(s.w().room(), ro_menu);
}

INSTANTIATE_TEST_SUITE_P(menu, menu_back,
                         testing::Values(quit_case{"ten_frames_apart", {30, 40}, true},
                                         quit_case{"half_a_second_apart", {30, 55}, false},
                                         quit_case{"thirty_five_apart", {30, 65}, false},
                                         quit_case{"third_press_ten_after_the_second", {30, 65, 75}, true},
                                         quit_case{"a_second_apart", {30, 80}, false},
                                         quit_case{"once", {30}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace zb
