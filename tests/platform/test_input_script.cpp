// Input scripts: what a line means, and clear messages for lines that mean nothing.
#include <gtest/gtest.h>

#include "platform/input.h"

namespace zb {

TEST(input_script, lines_become_events) {
  std::vector<input_event> events;
  std::string error;
  ASSERT_TRUE(parse_input_script("# a comment\n0 key_down left\n\n3 mouse_down 10 20.5\n4 touch_down 1 5 6\n"
                                 "5 tilt -0.25\n6 key_up r\n",
                                 events, &error))
      << error;
  ASSERT_EQ(events.size(), 5u);
  EXPECT_EQ(events[0].key, vk_left);
  EXPECT_EQ(events[1].kind, input_kind::mouse_down);
  EXPECT_DOUBLE_EQ(events[1].y, 20.5);
  EXPECT_EQ(events[2].index, 1);
  EXPECT_DOUBLE_EQ(events[3].x, -0.25);
  EXPECT_EQ(events[4].key, static_cast<key_code>('r'));
  for (const auto& e : events) {
    auto again = parse_input_line(format_input_event(e), &error);
    ASSERT_TRUE(again) << error;
    EXPECT_EQ(format_input_event(*again), format_input_event(e));
  }
}

TEST(input_script, empty_and_unterminated_scripts) {
  const struct {
    std::string_view script;
    std::size_t events;
  } rows[] = {{std::string_view(), 0}, {"", 0},  {"\n\n", 0}, {"# only a comment", 0},
              {"7 key_down up", 1},      {"1 key_down up\r\n2 key_up up", 2}};
  for (const auto& r : rows) {
    std::vector<input_event> events;
    std::string error;
    EXPECT_TRUE(parse_input_script(r.script, events, &error)) << error;
    EXPECT_EQ(events.size(), r.events) << "'" << r.script << "'";
  }
}

// The gamepad, the browser's orientation and the window's focus, as recordings write them back.
TEST(input_script, pad_orientation_and_focus_lines_round_trip) {
  std::vector<input_event> events;
  std::string error;
  ASSERT_TRUE(parse_input_script("0 pad_down a\n1 pad_up dpad_left\n2 orientation 10 -20.5 30\n"
                                 "3 orientation 0 5 0 -90\n4 focus_lost\n5 focus_gained\n6 key_down escape\n"
                                 "7 key_down space\n",
                                 events, &error))
      << error;
  ASSERT_EQ(events.size(), 8u);
  EXPECT_EQ(events[0].kind, input_kind::pad_down);
  EXPECT_EQ(events[0].key, vk_pad_a);
  EXPECT_EQ(events[1].key, vk_pad_dpad_left);
  EXPECT_DOUBLE_EQ(events[2].y, -20.5);
  EXPECT_DOUBLE_EQ(events[2].z, 30);
  EXPECT_EQ(events[2].index, 0);    // the screen's angle is the natural one unless given
  EXPECT_EQ(events[3].index, 270);  // -90, as older browsers say it
  EXPECT_EQ(events[4].kind, input_kind::focus_lost);
  EXPECT_EQ(events[5].kind, input_kind::focus_gained);
  EXPECT_EQ(events[6].key, vk_escape);
  EXPECT_EQ(events[7].key, vk_space);
  const char* written[] = {"0 pad_down a", "1 pad_up dpad_left", "2 orientation 10 -20.5 30 0",
                           "3 orientation 0 5 0 270", "4 focus_lost", "5 focus_gained", "6 key_down escape",
                           "7 key_down space"};
  for (std::size_t i = 0; i < events.size(); ++i) {
    EXPECT_EQ(format_input_event(events[i]), written[i]);
    auto again = parse_input_line(format_input_event(events[i]), &error);
    ASSERT_TRUE(again) << error;
    EXPECT_EQ(format_input_event(*again), written[i]);
  }
}

TEST(input_script, bad_lines_name_the_line_and_the_fault) {
  struct row {
    const char* script;
    const char* expected;
  } rows[] = {
      {"0 key_down left\n1 jump\n", "line 2: unknown event 'jump'"},
      {"x key_down left\n", "line 1: frame 'x'"},
      {"0 key_down banana\n", "line 1: unknown key 'banana'"},
      {"0 mouse_down 1\n", "line 1: mouse_down takes 2 number(s)"},
      {"0 touch_down 2 1 1\n", "line 1: touch index must be 0 or 1"},
      {"5 key_down left\n3 key_up left\n", "line 2: frames must not go backwards"},
      {"0 tilt nan\n", "line 1: 'nan' is not a number"},
      {"0 pad_down z\n", "line 1: unknown gamepad button 'z'"},
      {"0 pad_down\n", "line 1: pad_down takes one button name"},
      {"0 key_down a\n1 key_down pad_a\n", "line 2: unknown key 'pad_a'"},
      {"0 orientation 1 2\n", "line 1: orientation takes 3 or 4 number(s)"},
      {"0 orientation 1 2 3 45\n", "line 1: the screen angle must be 0, 90, 180 or 270"},
      {"0 focus_lost now\n", "line 1: focus_lost takes 0 number(s)"},
      // More words than any event has: counted, not cut off to a valid line.
      {"0 orientation 1 2 3 0 4 5 6 7 8 9\n", "line 1: orientation takes 3 or 4 number(s)"},
      {"0 key_down left right\n", "line 1: key_down takes one key name"},
  };
  for (const auto& r : rows) {
    std::vector<input_event> events;
    std::string error;
    EXPECT_FALSE(parse_input_script(r.script, events, &error)) << r.script;
    EXPECT_NE(error.find(r.expected), std::string::npos) << error;
  }
}

TEST(input_state, press_hold_release_edges) {
  input_state in;
  in.begin_frame();
  in.apply({0, input_kind::key_down, vk_right}, true);
  EXPECT_TRUE(in.key_pressed(vk_right));
  EXPECT_TRUE(in.key_held(vk_right));
  in.begin_frame();
  EXPECT_FALSE(in.key_pressed(vk_right));
  EXPECT_TRUE(in.key_held(vk_right));
  in.apply({2, input_kind::key_up, vk_right}, true);
  EXPECT_TRUE(in.key_released(vk_right));
  EXPECT_FALSE(in.key_held(vk_right));
  // The desktop mouse is touch point 0.
  in.apply({3, input_kind::mouse_down, vk_none, 0, 100, 200}, true);
  EXPECT_TRUE(in.touch(0).held);
  EXPECT_DOUBLE_EQ(in.touch(0).x, 100);
  // A gamepad button is pressed, held and released like a key, and is told apart from keys.
  in.begin_frame();
  in.apply({4, input_kind::pad_down, vk_pad_start}, true);
  EXPECT_TRUE(in.key_pressed(vk_pad_start));
  EXPECT_EQ(in.keys_pressed(), std::vector<key_code>{vk_pad_start});
  in.begin_frame();
  EXPECT_TRUE(in.key_held(vk_pad_start));
  EXPECT_FALSE(in.key_pressed(vk_pad_start));
  in.apply({5, input_kind::pad_up, vk_pad_start}, true);
  EXPECT_TRUE(in.key_released(vk_pad_start));
  EXPECT_FALSE(in.key_held(vk_pad_start));
}

TEST(input_state, keys_pressed_lists_every_new_press_in_code_order) {
  input_state in;
  in.begin_frame();
  EXPECT_TRUE(in.keys_pressed().empty());
  // The lowest and highest codes, given out of order, and one pressed key taken back.
  for (key_code k : {vk_pad_dpad_down, vk_space, static_cast<key_code>(1), vk_left, vk_right})
    in.apply({0, input_kind::key_down, k}, true);
  in.consume_press(vk_right);
  EXPECT_EQ(in.keys_pressed(), (std::vector<key_code>{static_cast<key_code>(1), vk_space, vk_left, vk_pad_dpad_down}));
  in.begin_frame();
  EXPECT_TRUE(in.keys_pressed().empty());
}

TEST(input_state, focus_loss_is_an_edge_and_a_state) {
  input_state in;
  EXPECT_TRUE(in.focused());
  in.begin_frame();
  in.apply({0, input_kind::focus_lost}, true);
  EXPECT_TRUE(in.focus_lost());
  EXPECT_FALSE(in.focused());
  in.begin_frame();
  in.apply({1, input_kind::focus_lost}, true);  // said twice: lost once
  EXPECT_FALSE(in.focus_lost());
  in.apply({1, input_kind::focus_gained}, true);
  EXPECT_TRUE(in.focused());
}

// The browser's orientation becomes the tilt a phone's accelerometer gives: positive when the
// screen's right edge is lower, whichever way the phone is held.
TEST(input_state, orientation_tilts_by_the_screens_own_left_and_right) {
  struct row {
    double beta, gamma;
    int angle;
    double tilt;
  } rows[] = {
      {0, 30, 0, 0.5},       // portrait, right edge down
      {0, -30, 0, -0.5},     // portrait, left edge down
      {60, 30, 0, 0.25},     // held up towards the face: less of the lean shows
      {30, 0, 90, 0.5},      // landscape with the top to the left: the right edge is the bottom
      {30, 0, 270, -0.5},    // landscape the other way round
      {0, 30, 180, -0.5},    // upside down
      {0, 0, 0, 0},          // lying flat
      {90, 0, 90, 1},        // as far as it goes
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << r.beta << " " << r.gamma << " " << r.angle);
    EXPECT_NEAR(tilt_from_orientation(r.beta, r.gamma, r.angle), r.tilt, 1e-9);
  }
  input_state in;
  EXPECT_FALSE(in.tilt_reported());
  in.apply({0, input_kind::orientation, vk_none, 90, 0, 30, 0}, true);
  EXPECT_TRUE(in.tilt_reported());
  EXPECT_NEAR(in.tilt(), 0.5, 1e-9);
}

}  // namespace zb
