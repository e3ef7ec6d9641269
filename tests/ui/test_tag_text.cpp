// The tag text: its two lines with thousands separators, the swap every three seconds, and the
// messages that interrupt it.
#include <string>

#include "support/scenario.h"
#include "ui/menu_text_tag.h"

namespace zb {

struct tag_case {
  double highscore, games;
  const char* best;
  const char* played;
};

class tag_text_lines : public testing::TestWithParam<tag_case> {};

TEST_P(tag_text_lines, read_the_state_with_thousands_separators) {
  const tag_case& c = GetParam();
  test::scenario s(test::scenario_options().room("ro_menu"));
  s.run(6);
  state().highscore = c.highscore;
  state().games = c.games;
  const menu_text_tag& t = instance_create<menu_text_tag>(640, 132);
  EXPECT_EQ(t.org_txt[1], c.best);
  EXPECT_EQ(t.org_txt[0], c.played);
  EXPECT_EQ(t.txt, c.best);  // the best score shows first
}

INSTANTIATE_TEST_SUITE_P(tag_text, tag_text_lines,
                         testing::Values(tag_case{100000, 1000, "BEST SCORE: 100,000", "Games Played: 1,000"},
                                         tag_case{0, 0, "BEST SCORE: 0", "Games Played: 0"},
                                         tag_case{999, 7, "BEST SCORE: 999", "Games Played: 7"},
                                         tag_case{1234567, 12, "BEST SCORE: 1,234,567", "Games Played: 12"}));

TEST(tag_text, swaps_every_three_seconds_and_a_message_restarts_the_swap) {
  test::scenario s(test::scenario_options().room("ro_menu"));
  s.run(6);
  state().highscore = 2500;
  state().games = 4;
  const std::int64_t id = instance_create<menu_text_tag>(640, 132).id;
  auto tag = [&] { return s.w().find<menu_text_tag>(id); };
  s.run(149);
  EXPECT_EQ(tag()->txt, "BEST SCORE: 2,500");
  s.run(1);
  EXPECT_EQ(tag()->txt, "Games Played: 4");

  change_tag_text("Audio [OFF]", room_speed() * 2);
  s.run(5);
  EXPECT_NE(tag()->x, 640);  // the shake announces it
  EXPECT_EQ(tag()->txt, "Audio [OFF]");
  s.run(45);
  change_tag_text("Audio [on]", room_speed() * 2);  // replaces it, and its timer starts again
  s.run(99);
  EXPECT_EQ(tag()->txt, "Audio [on]");
  EXPECT_EQ(tag()->x, 640);  // the shake is over
  // The swap due meanwhile waited for the message to end.
  s.run(1);
  EXPECT_EQ(tag()->txt, "BEST SCORE: 2,500");
  s.run(149);
  EXPECT_EQ(tag()->txt, "BEST SCORE: 2,500");
  s.run(1);
  EXPECT_EQ(tag()->txt, "Games Played: 4");
}

TEST(tag_text, a_message_without_a_tag_text_does_nothing) {
  test::scenario s(test::scenario_options().room("ro_credits"));
  s.run(6);
  change_tag_text("Audio [on]", room_speed() * 2);
  EXPECT_FALSE(s.w().exists<menu_text_tag>());
}

}  // namespace zb
