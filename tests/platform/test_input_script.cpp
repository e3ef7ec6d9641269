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
}

}  // namespace zb
