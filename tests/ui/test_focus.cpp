// Every screen worked by the keyboard alone: the focus moves between the controls, Enter presses
// the focused one as a tap would, and the ring shows only while the keys are in use.
#include <string>

#include "characters/shop_button.h"
#include "characters/unlock_new_character.h"
#include "core/game_state.h"
#include "core/rooms.h"
#include "gameover/game_continue.h"
#include "gameover/game_end_text.h"
#include "play/player.h"
#include "play/player_dead.h"
#include "records/local_achievement_scroll_button.h"
#include "support/scenario.h"
#include "ui/buttons.h"
#include "ui/credits_button_parent.h"
#include "ui/first_time_control_button.h"
#include "ui/menu_taptostart.h"
#include "ui/settings_switches.h"
#include "ui/slide_up_buttons.h"

namespace zb {

namespace {

constexpr double water_line = 560;

const instance* focused(test::scenario& s) { return s.w().find(s.w().focus.target()); }

template <class T>
bool focus_is(test::scenario& s) {
  const instance* i = focused(s);
  return i && i->is<T>();
}

// One way of working the screens: the event pair of a press, and the names of its buttons.
struct hands {
  const char* name;
  const char* down_event;
  const char* up_event;
  const char* arrow_prefix;  // before "down", "right", "up", "left"
  const char* ok;
};

void press(test::scenario& s, const hands& h, const std::string& button) {
  s.send(std::string(h.down_event) + " " + button);
  s.run(1);
  s.send(std::string(h.up_event) + " " + button);
  s.run(1);
}

template <class T>
void focus_to(test::scenario& s, const hands& h) {
  for (const char* dir : {"down", "right", "up", "left"})
    for (int i = 0; i < 8 && !focus_is<T>(s); ++i) press(s, h, std::string(h.arrow_prefix) + dir);
  ASSERT_TRUE(focus_is<T>(s)) << "no arrow reaches a " << T::kind().name;
}

const hands keys{"keys", "key_down", "key_up", "", "enter"};

// Waits for a room and for its controls to have grown in.
void arrive(test::scenario& s, int room) {
  ASSERT_TRUE(s.run_until([&] { return s.w().room() == room; }, 200)) << "still in " << s.w().room();
  s.run(60);
}

void drown(test::scenario& s) {
  ASSERT_TRUE(s.run_until([&] { return s.w().exists<player>(); }, 300));
  player& p = *s.w().first<player>();
  p.x = 640;
  p.y = water_line + 10;
  p.hspd = 0;
  p.vspd = -p.grv;
  ASSERT_TRUE(s.run_until([&] { return s.w().exists<player_dead>(); }, 5));
  s.run(60);  // the panel flies into place
}

}  // namespace

TEST(focus, the_ring_shows_after_a_key_and_hides_when_the_mouse_moves) {
  test::scenario s(test::scenario_options().room("ro_menu"));
  s.run(80);
  EXPECT_FALSE(s.w().focus.shown());
  EXPECT_TRUE(focus_is<menu_taptostart>(s));  // where Enter starts a game
  s.press("down");
  EXPECT_TRUE(s.w().focus.shown());
  EXPECT_TRUE(focus_is<menu_taptostart>(s)) << "the first press only shows the focus";
  s.press("down");
  EXPECT_TRUE(focus_is<characters_button>(s)) << "down from the bar is the button under it";
  s.press("right");
  EXPECT_TRUE(focus_is<settings_button>(s));
  s.press("right");
  EXPECT_TRUE(focus_is<menu_taptostart>(s)) << "past the last control the screen order goes round";
  s.send("mouse_move 100 100");
  s.run(1);
  EXPECT_FALSE(s.w().focus.shown());
  s.press("down");
  EXPECT_TRUE(s.w().focus.shown());
}

TEST(focus, enter_on_a_focused_button_is_its_tap_and_nothing_else) {
  test::scenario s(test::scenario_options().room("ro_menu"));
  s.run(80);
  s.press("down");
  focus_to<settings_button>(s, keys);
  s.press("enter");
  // Not the menu's own Enter as well: that would have started a game.
  arrive(s, ro_settings);
}

class by_hand : public testing::TestWithParam<hands> {};

TEST_P(by_hand, from_the_first_run_through_every_screen_and_back_without_a_tap) {
  const hands& h = GetParam();
  test::scenario s;
  arrive(s, ro_first_time);
  focus_to<first_time_control_button>(s, h);
  const int method = static_cast<const first_time_control_button*>(focused(s))->_method;
  press(s, h, h.ok);
  arrive(s, ro_game);
  EXPECT_EQ(state().control_method, method);

  // Lost with coins for a continue: the panel's press continues the same game.
  state().coins = 12;
  drown(s);
  ASSERT_TRUE(focus_is<game_continue>(s));
  press(s, h, h.ok);
  EXPECT_EQ(state().coins, 2);
  EXPECT_EQ(state().total_continue, 1);

  // Lost again with a gift due: the plate opens it, and the button held down opens the box.
  state().coins_gift = state().char_coins_value;
  drown(s);
  focus_to<game_end_text>(s, h);
  press(s, h, h.ok);
  ASSERT_TRUE(s.w().exists<unlock_new_character>());
  ASSERT_TRUE(focus_is<unlock_new_character>(s)) << "the gift holds the focus alone";
  s.send(std::string(h.down_event) + " " + h.ok);
  ASSERT_TRUE(s.run_until([&] { return s.w().first<unlock_new_character>()->open(); }, 200));
  s.send(std::string(h.up_event) + " " + h.ok);
  s.run(40);
  ASSERT_TRUE(focus_is<new_play_button>(s));
  const double won = s.w().first<unlock_new_character>()->new_chr;
  press(s, h, h.ok);
  arrive(s, ro_game);
  EXPECT_EQ(state().current_character, won);

  // From the game-over row to the characters, where the arrows scroll the strip and the press
  // plays the centred one.
  drown(s);
  focus_to<characters_button>(s, h);
  press(s, h, h.ok);
  arrive(s, ro_characters);
  EXPECT_TRUE(focus_is<shop_button>(s));
  press(s, h, h.ok);
  arrive(s, ro_game);

  drown(s);
  focus_to<settings_button>(s, h);
  press(s, h, h.ok);
  arrive(s, ro_settings);
  focus_to<settings_reduce_motion>(s, h);
  press(s, h, h.ok);
  EXPECT_EQ(state().reduce_motion, 1) << "the press flips the focused row";
  focus_to<credits_button>(s, h);
  press(s, h, h.ok);
  arrive(s, ro_credits);
  focus_to<credits_button_parent>(s, h);
  focus_to<back_button>(s, h);
  press(s, h, h.ok);
  arrive(s, ro_menu);

  focus_to<achievment_button>(s, h);
  press(s, h, h.ok);
  arrive(s, ro_local_achievement);
  focus_to<leaderboard_button>(s, h);
  press(s, h, h.ok);
  arrive(s, ro_local_highscore);
  focus_to<back_button>(s, h);
  press(s, h, h.ok);
  arrive(s, ro_menu);
}

INSTANTIATE_TEST_SUITE_P(focus, by_hand,
                         testing::Values(keys,
                                         hands{"space", "key_down", "key_up", "", "space"},
                                         hands{"pad", "pad_down", "pad_up", "dpad_", "a"}),
                         [](const testing::TestParamInfo<hands>& i) { return std::string(i.param.name); });

TEST(focus, the_achievements_arrows_page_while_the_focus_moves_up_and_down) {
  test::scenario s(test::scenario_options().room("ro_local_achievement"));
  s.run(80);
  s.press("down");
  const std::int64_t before = s.w().focus.target();
  const double view_x = s.w().view.x;
  s.press("right");
  s.run(30);
  EXPECT_EQ(s.w().focus.target(), before);
  EXPECT_GT(s.w().view.x, view_x);
}

}  // namespace zb
