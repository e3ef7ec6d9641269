// The credits screen: the logo, three entries that answer the finger and open nothing, and one
// back button.
#include "core/game_settings.h"
#include "core/room_change.h"
#include "platform/log.h"
#include "records/local_data.h"
#include "support/scenario.h"
#include "ui/buttons.h"
#include "ui/credits_button_parent.h"
#include "ui/help_ctrl.h"
#include "ui/slide_up_buttons.h"

namespace zb {

TEST(credits, shows_the_three_entries_from_the_settings) {
  test::scenario s(test::scenario_options().room("ro_credits"));
  s.run(6);
  ASSERT_EQ(s.w().count<credits_button_parent>(), 3);
  const credits_button_parent* top = s.w().nth<credits_button_parent>(0);
  const credits_button_parent* bottom = s.w().nth<credits_button_parent>(2);
  EXPECT_EQ(top->x, 640 + 256);
  EXPECT_EQ(top->y, 360 - 128);
  EXPECT_EQ(top->txt, credit_author().label);
  EXPECT_EQ(top->link, credit_author().link);
  EXPECT_EQ(bottom->y, 360 + 128);
  EXPECT_EQ(bottom->up_txt, credit_tool().caption);
}

TEST(credits, an_entry_swells_under_the_finger_and_opens_nothing) {
  debug_log_capture(true);
  test::scenario s(
      test::scenario_options().room("ro_credits").script("20 mouse_down 896 360\n40 mouse_up 896 360\n"));
  s.run(35);
  const credits_button_parent* music = s.w().nth<credits_button_parent>(1);
  EXPECT_GT(music->image_xscale, 1.15);
  EXPECT_EQ(s.w().nth<credits_button_parent>(0)->image_xscale, 1);
  s.run(30);
  const std::string log(debug_log_captured());
  debug_log_capture(false);
  EXPECT_LT(s.w().nth<credits_button_parent>(1)->image_xscale, 1.01);
  EXPECT_EQ(log.find("url:"), std::string::npos);
  EXPECT_FALSE(s.w().exists<room_transation>());
  EXPECT_EQ(s.w().room(), ro_credits);
}

TEST(credits, makes_a_back_button_only_when_none_exists) {
  test::scenario s(test::scenario_options().room("ro_credits"));
  s.run(6);
  instance_create<help_ctrl>(0, 0);
  EXPECT_EQ(s.w().count<back_button>(), 1);
}

}  // namespace zb

namespace zb {

// The credits screen is where a player who likes the game finds the rate button; a tap on it
// earns "Thanks!".
TEST(credits, offers_the_rate_button_and_a_tap_earns_thanks) {
  test::scenario s(test::scenario_options().room("ro_credits").script("80 mouse_down 1100 628\n81 mouse_up 1100 628\n"));
  s.run(40);
  ASSERT_EQ(s.w().count<rate_button>(), 1);
  EXPECT_FALSE(achieved(14));
  s.run(45);
  EXPECT_TRUE(achieved(14));
}

}  // namespace zb

namespace zb {

// Held under a finger an entry swells to 1.2 times its size; its caption stays clear of it, and
// of the swollen entry above.
TEST(credits, a_pressed_entry_leaves_its_caption_whole) {
  test::scenario s(test::scenario_options().room("ro_credits"));
  s.run(6);
  ASSERT_EQ(s.w().count<credits_button_parent>(), 3);
  for (int k = 0; k < 3; ++k) {
    const credits_button_parent* e = s.w().nth<credits_button_parent>(k);
    draw_set_font(font("fnt_credits"));
    const double half_caption = string_height(e->up_txt) / 2;
    const double swollen_half = e->sprite_index->height * 1.2 / 2;
    EXPECT_LE(e->caption_y() + half_caption, e->y - swollen_half) << k;
    EXPECT_GE(e->caption_y() - half_caption, e->y - 128 + swollen_half) << k;
  }
}

}  // namespace zb
