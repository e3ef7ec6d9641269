// The first-run choice: a new player picks touch or tilt, the pick is saved at once and the first
// game starts; a returning player passes straight on to the menu.
#include <filesystem>
#include <string>

#include "core/room_change.h"
#include "platform/secure_map.h"
#include "records/datamap.h"
#include "support/scenario.h"
#include "ui/first_time_control_button.h"
#include "ui/first_time_ctrl.h"

namespace zb {

namespace {

// Splash from frame 5, its request at 105, the first-run room from 124, the diamond gone by 142.
constexpr int choice_ready = 150;

std::string tap(int frame, double x, double y) {
  return std::to_string(frame) + " mouse_down " + std::to_string(x) + " " + std::to_string(y) + "\n" +
         std::to_string(frame + 1) + " mouse_up " + std::to_string(x) + " " + std::to_string(y) + "\n";
}

double saved_control_method(const std::filesystem::path& dir) {
  secure_map map;
  load_secure_map(map, dir / "zogbim_data.json", storage_key_from_settings());
  return map.get_number("control_method", -1);
}

}  // namespace

struct choice_case {
  const char* name;
  double x;
  int method;
};

class first_run_choice : public testing::TestWithParam<choice_case> {};

TEST_P(first_run_choice, is_saved_before_the_first_game_starts) {
  const choice_case c = GetParam();
  test::temp_dir saves;
  {
    test::scenario s(test::scenario_options().saves_in(saves.path()).script(tap(choice_ready, c.x, 360)));
    ASSERT_TRUE(s.run_until([&] { return s.w().room() == ro_first_time; }, 200));
    s.run(choice_ready - s.frame());
    ASSERT_EQ(s.w().count<first_time_control_button>(), 2);
    EXPECT_FALSE(std::filesystem::exists(saves.path() / "zogbim_data.json"));  // nothing saved yet

    s.run(2);  // the release lands on the choice
    EXPECT_EQ(state().control_method, c.method);
    EXPECT_EQ(saved_control_method(saves.path()), c.method);
    EXPECT_EQ(s.w().room(), ro_first_time);
    ASSERT_TRUE(s.run_until([&] { return s.w().room() == ro_game; }, 40));
  }
  // No game was finished: the next start asks again, with the earlier choice loaded.
  test::scenario again(test::scenario_options().saves_in(saves.path()));
  EXPECT_EQ(state().control_method, c.method);
  ASSERT_TRUE(again.run_until([&] { return again.w().room() == ro_first_time; }, 200));
  again.run(1);
  EXPECT_EQ(again.w().count<first_time_control_button>(), 2);
}

INSTANTIATE_TEST_SUITE_P(first_time, first_run_choice,
                         testing::Values(choice_case{"tilt", 640 - 148, 1},
                                         choice_case{"touch", 640 + 148, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(first_time, a_tap_between_the_choices_changes_nothing) {
  test::scenario s(test::scenario_options().script(tap(choice_ready, 640, 360)));
  s.run(choice_ready + 40);
  EXPECT_EQ(s.w().room(), ro_first_time);
  EXPECT_FALSE(s.w().exists<room_transation>());
}

TEST(first_time, a_returning_player_goes_straight_to_the_menu) {
  test::temp_dir saves;
  {
    test::scenario first(test::scenario_options().saves_in(saves.path()));
    first.run(5);
    state().games = 3;
    change_datamap();
  }
  test::scenario s(test::scenario_options().saves_in(saves.path()));
  EXPECT_EQ(state().games, 3);
  ASSERT_TRUE(s.run_until([&] { return s.w().room() == ro_first_time; }, 200));
  EXPECT_TRUE(s.w().first<first_time_ctrl>()->skipping);
  EXPECT_FALSE(s.w().exists<first_time_control_button>());
  s.run(1);
  EXPECT_EQ(s.w().room(), ro_menu);
  // The splash's diamond is still shrinking: it covers the switch.
  EXPECT_TRUE(s.w().exists<room_transation>());
}

}  // namespace zb

namespace zb {

// "RECOMMENDED" stands under tilt where the device can tilt (a phone; a browser once its
// orientation comes in) and under touch where it cannot, so a keyboard player is not sent to a
// choice that cannot steer.
TEST(first_time, the_recommended_mark_follows_the_tilt_sensor) {
  struct row {
    const char* name;
    platform_kind on;
    std::string script;
    int marked;
  };
  const row rows[] = {
      {"phone", platform_kind::os_android, "", 1},
      {"desktop", platform_kind::os_linux, "", 0},
      {"browser with no orientation", platform_kind::os_browser, "", 0},
      {"browser on a phone", platform_kind::os_browser, "10 orientation 0 40 2\n", 1},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    test::scenario s(test::scenario_options().on(r.on).script(r.script));
    s.run(choice_ready);
    ASSERT_EQ(s.w().room(), ro_first_time);
    int marked = -1, marks = 0;
    s.w().each<first_time_control_button>([&](first_time_control_button& b) {
      if (b.recommended()) marked = b._method, ++marks;
    });
    EXPECT_EQ(marks, 1);
    EXPECT_EQ(marked, r.marked);
  }
}

}  // namespace zb
