// Reduced motion changes what the view does and nothing of the game: the same seed and input
// give the same game, frame by frame, with the switch on or off.
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/game_state.h"
#include "records/datamap.h"
#include "support/scenario.h"

namespace zb {

namespace {

// Steering both ways for a while, so the view tilts, then waiting for the fall into the water
// and the shake of the game's end.
std::string steering() {
  std::string s;
  for (int f = 90; f < 900; f += 60) {
    const char* key = (f / 60) % 2 ? "left" : "right";
    s += std::to_string(f) + " key_down " + key + "\n" + std::to_string(f + 40) + " key_up " + key + "\n";
  }
  return s;
}

std::vector<nlohmann::json> played(bool reduce_motion, const test::temp_dir& saves) {
  {
    // The switch as a player leaves it: saved in the settings file, read at the next boot.
    test::scenario setup(test::scenario_options().room("ro_menu").saves_in(saves.path()));
    setup.run(2);
    state().reduce_motion = reduce_motion ? 1 : 0;
    change_datamap();
  }
  const auto trace = saves.path() / "trace.jsonl";
  {
    test::scenario s(
        test::scenario_options().room("ro_game").script(steering()).with_seed(7).saves_in(saves.path()).traced_to(trace));
    s.run(1100);
  }
  std::vector<nlohmann::json> lines;
  std::ifstream in(trace);
  for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
  return lines;
}

}  // namespace

TEST(reduce_motion, keeps_the_view_level_and_calm_and_the_game_the_same) {
  test::temp_dir calm_dir, moving_dir;
  const auto calm = played(true, calm_dir);
  const auto moving = played(false, moving_dir);
  ASSERT_EQ(calm.size(), moving.size());
  ASSERT_GT(calm.size(), 1000u);

  double most_tilt = 0, most_shake = 0, calm_shake = 0;
  bool shook_calm = false;
  for (std::size_t i = 0; i < calm.size(); ++i) {
    if (calm[i]["room"] == "ro_game") {
      EXPECT_EQ(calm[i]["state"]["reduce_motion"], 1);
    }
    EXPECT_EQ(calm[i]["view"]["angle"], 0) << "frame " << i;
    most_tilt = std::max(most_tilt, std::abs(moving[i]["view"]["angle"].get<double>()));
    most_shake = std::max(most_shake, std::abs(moving[i]["view"]["x"].get<double>()));
    const double calm_x = std::abs(calm[i]["view"]["x"].get<double>());
    calm_shake = std::max(calm_shake, calm_x);
    shook_calm = shook_calm || calm_x > 0;

    nlohmann::json a = calm[i], b = moving[i];
    for (nlohmann::json* line : {&a, &b}) {
      line->erase("view");
      (*line)["state"].erase("reduce_motion");
      // Handles of render surfaces, numbered across the whole test program.
      (*line)["state"].erase("screenshot_surface");
      (*line)["state"].erase("screenshot_small_surface");
    }
    ASSERT_EQ(a, b) << "the game differs at frame " << i;
  }
  // The run did tilt and shake without the switch, so the level view above means something.
  EXPECT_GT(most_tilt, 5);
  EXPECT_GT(most_shake, 2);
  EXPECT_TRUE(shook_calm) << "a shake still gives a nudge";
  EXPECT_LE(calm_shake, 2);
  EXPECT_EQ(calm.back()["state"]["games"], 1) << "the game ended within the run";
}

}  // namespace zb
