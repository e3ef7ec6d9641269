// The play field: the block row, the water and the drop schedule that every landing runs.
#include <stb_image.h>

#include <cstdlib>
#include <set>

#include "gameover/continue_game_rythm_slower.h"
#include "gameover/countdown_321.h"
#include "gameover/newhighscore_text.h"
#include "play/block.h"
#include "play/change_blocks.h"
#include "play/coin.h"
#include "play/game_ctrl.h"
#include "play/player.h"
#include "play/water_inback.h"
#include "core/game.h"
#include "platform/app.h"
#include "support/scenario.h"

namespace zb {
namespace {

// A game room just entered, with the countdown taken away so that no player comes to land by
// itself: each test lands by calling the schedule.
class field : public ::testing::Test {
 protected:
  void SetUp() override {
    // The boot takes four frames, so after five the game room stands and its countdown exists to
    // be removed; destroying it any earlier would find nothing.
    s.run(5);
    s.w().each<countdown_321>([&](countdown_321& c) { s.w().destroy(c); });
  }
  // GoogleTest builds a new fixture for each test, so each one gets a scenario of its own.
  test::scenario s{test::scenario_options().room("ro_game")};

  game_ctrl& ctrl() { return *s.w().first<game_ctrl>(); }
  // Collects the row afresh on each call. The pointers belong to the world, so they hold only
  // while those blocks live.
  std::vector<block*> blocks() {
    std::vector<block*> out;
    s.w().each<block>([&](block& b) { out.push_back(&b); });
    return out;
  }
  // Gives null when no block carries the number. The callers dereference the result unchecked,
  // relying on the row keeping all of 0 to 16.
  block* numbered(int n) {
    for (block* b : blocks())
      if (b->n == n) return b;
    return nullptr;
  }
  // Lets every tween of the drop run out (a drop lasts room_speed / 3 frames).
  void settle() { s.run(20); }
};

TEST_F(field, the_room_holds_walls_a_row_of_seventeen_and_water) {
  ASSERT_EQ(s.w().room(), ro_game);
  EXPECT_EQ(s.w().count<wall>(), 24 + 18);
  const auto row = blocks();
  ASSERT_EQ(row.size(), 17u);
  for (const block* b : row) {
    // Block 0 stands at x 64 and block 16 at 72 * 16 + 64 = 1216; the coin tests use the same
    // formula to go between a block's number and its x.
    EXPECT_DOUBLE_EQ(b->x, 72.0 * b->n + 64);
    EXPECT_DOUBLE_EQ(b->y, 504);
  }
  const water_inback* water = s.w().first<water_inback>();
  ASSERT_NE(water, nullptr);
  EXPECT_DOUBLE_EQ(water->y_water_base, 560);
}

// Uses its own scenario instead of the fixture, because here the countdown must run out and bring
// in the player whose landing is tested.
TEST(drop_schedule, the_first_landing_of_a_game_drops_three_blocks_and_sends_up_a_coin) {
  test::scenario s(test::scenario_options().room("ro_game"));
  ASSERT_TRUE(s.run_until([] { return state().points >= 1; }, 200));
  EXPECT_EQ(state().points, 1);
  EXPECT_EQ(state().hits, 1);
  s.run(17);  // room_speed / 3 frames of drop
  int down = 0;
  // Counts only blocks exactly at 1008, the end of a drop. At 50 steps a second a drop takes 50 /
  // 3 = 16.7 frames, hence the 17 above.
  s.w().each<block>([&](block& b) { down += b.y == 1008; });
  EXPECT_EQ(down, 3);
  EXPECT_EQ(s.w().count<coin>(), 1);
}

TEST(drop_schedule, drop_count_grows_with_the_score_up_to_ten) {
  struct row {
    double points, blocks;
  };
  // The rows sit on both sides of a step: each full 2,500 points adds a block to the first three,
  // so 17,499 gives 3 + 6 = 9 and 17,500 gives 3 + 7 = 10, the cap.
  for (const row r : {row{0, 3}, row{2499, 3}, row{2500, 4}, row{4999, 4}, row{5000, 5}, row{17499, 9},
                      row{17500, 10}, row{1e9, 10}})
    EXPECT_EQ(drop_count(r.points, 1000), r.blocks) << r.points << " points";
}

TEST(drop_schedule, a_continue_slow_down_divides_the_count_but_never_below_three) {
  // The function may return a fraction, so the test floors it. In the rows below, 10 / 5 = 2 is
  // raised to 3, and a divisor of 0 leaves the count as it was.
  EXPECT_EQ(std::floor(slowed_drop_count(9, 2)), 4);  // 4.5 blocks drop as 4
  EXPECT_EQ(slowed_drop_count(10, 5), 3);
  EXPECT_EQ(slowed_drop_count(3, 5), 3);
  EXPECT_EQ(slowed_drop_count(9, 0), 9);  // no slow-down object
}

TEST_F(field, enemy_spacing_tightens_above_the_thresholds) {
  struct row {
    double points;
    int hits;
  };
  // Both thresholds are strict: exactly 1,000 points still needs five landings, and 1,001 needs
  // four.
  for (const row r : {row{0, 5}, row{1000, 5}, row{1001, 4}, row{50000, 4}, row{50001, 3}})
    EXPECT_EQ(hits_to_enemy(r.points), r.hits) << r.points << " points";
}

TEST_F(field, a_landing_drops_the_first_three_of_the_shuffled_list_and_sends_up_one_coin) {
  state().points = 1;
  state().hits = 1;
  change_blocks(ctrl());
  const GameState& g = state();
  EXPECT_DOUBLE_EQ(g.block_floor_y, 1008);
  std::set<int> list(g.block_list.begin(), g.block_list.end());
  // A set drops repeats, so 17 entries mean that no number appears twice in the list.
  EXPECT_EQ(list.size(), 17u);  // still a shuffle of 0 to 16
  // With three blocks to drop, the last one taken is at index 2, and current_block is left on it.
  EXPECT_EQ(g.current_block, g.block_list[2]);
  settle();
  std::set<int> down;
  for (const block* b : blocks())
    if (b->y == 1008) down.insert(b->n);
  EXPECT_EQ(down, (std::set<int>{g.block_list[0], g.block_list[1], g.block_list[2]}));
  EXPECT_EQ(s.w().count<coin>(), 1);
  const coin* c = s.w().first<coin>();
  EXPECT_DOUBLE_EQ(c->ytarget, 272);
  // Turns the coin's x back into a block number: 280 gives (280 - 64) / 72 = 3.
  EXPECT_TRUE(down.count(static_cast<int>((c->xtarget - 64) / 72)));
}

TEST_F(field, the_next_landing_brings_back_only_the_blocks_that_finished_their_drop) {
  change_blocks(ctrl());
  settle();
  // Copied, not referenced, because the next landing reorders block_list in place.
  const std::vector<int> first(state().block_list.begin(), state().block_list.begin() + 3);
  block* still_dropping = nullptr;
  for (block* b : blocks())
    if (b->y == 504 && !still_dropping) still_dropping = b;
  // Starts a drop by hand on a resting block. Over 100 frames it moves about 5 pixels a frame, so
  // it is still far above 1008 when the next landing comes.
  still_dropping->tween.play(*still_dropping, tween_prop::y, 504, 1008, 100, ease::linear);
  s.run(1);
  const double midway = still_dropping->y;

  change_blocks(ctrl());
  const std::vector<int> second(state().block_list.begin(), state().block_list.begin() + 3);
  s.run(1);
  for (int n : first) {
    // The new shuffle may pick a block that has just been down. Such a block gets another drop, so
    // the check for rising skips it.
    const bool picked_again = std::find(second.begin(), second.end(), n) != second.end();
    if (!picked_again) {
      EXPECT_LT(numbered(n)->y, 1008) << "block " << n << " rises again";
    }
  }
  const bool moving_block_picked = std::find(second.begin(), second.end(), still_dropping->n) != second.end();
  if (!moving_block_picked) {
    EXPECT_GT(still_dropping->y, midway) << "a block still dropping is left alone";
  }
  settle();
  for (int n : second) EXPECT_DOUBLE_EQ(numbered(n)->y, 1008);
}

TEST_F(field, the_end_blocks_never_send_up_a_coin_and_only_one_coin_exists_at_a_time) {
  int coins_seen = 0;
  for (int landing = 0; landing < 120; ++landing) {
    // Any coin left from the previous landing would keep this one from sending up its own, so it
    // is removed and a step is run before landing again.
    s.w().each<coin>([&](coin& c) { s.w().destroy(c); });
    s.run(1);
    change_blocks(ctrl());
    const coin* c = s.w().first<coin>();
    ASSERT_NE(c, nullptr) << "three drops hold at least one block that is not at an end";
    ++coins_seen;
    // The coin comes out of the first dropped block that is not an end block.
    double expected = -1;
    for (int k = 0; k < 3 && expected < 0; ++k) {
      const double bx = 72.0 * state().block_list[k] + 64;
      if (bx != 64 && bx != 1216) expected = bx;
    }
    // Must be checked before the second landing below, which reorders the list that the expected x
    // was read from.
    EXPECT_DOUBLE_EQ(c->xtarget, expected);
    change_blocks(ctrl());  // a coin is still in the room: none is added
    EXPECT_EQ(s.w().count<coin>(), 1);
    settle();
  }
  EXPECT_EQ(coins_seen, 120);
}

TEST_F(field, the_first_landing_past_a_real_best_shows_the_banner_and_drops_nothing_once) {
  GameState& g = state();
  // Only a best above zero can be beaten with a banner; with 0, as in a first game, the landing
  // would drop blocks as usual.
  g.highscore = 5;
  g.points = 6;
  change_blocks(ctrl());
  settle();
  EXPECT_EQ(s.w().count<newhighscore_text>(), 1);
  for (const block* b : blocks()) EXPECT_DOUBLE_EQ(b->y, 504);
  EXPECT_FALSE(s.w().exists<coin>());

  // The test leaves highscore at 5, so 7 points are past it too. The blocks drop this time because
  // the banner has already been shown, not because the score falls short.
  g.points = 7;
  change_blocks(ctrl());
  settle();
  EXPECT_EQ(s.w().count<newhighscore_text>(), 1);
  int down = 0;
  for (const block* b : blocks()) down += b->y == 1008;
  EXPECT_EQ(down, 3);
}

TEST_F(field, a_continue_slow_down_in_the_room_shrinks_the_drop) {
  struct row {
    double points, slowdown_hits;
    int down;
  };
  // 15,000 points drop 9 blocks, 9 / 2 drops 4; 30,000 drop 10, 10 / 5 is 2, raised to 3.
  for (const row r : {row{15000, 2, 4}, row{30000, 5, 3}}) {
    // Both rows share one room, so the blocks the first row left at 1008 are put back at 504
    // before the second is counted.
    s.w().each<block>([&](block& b) { b.y = 504; });
    auto& slower = s.w().create<continue_game_rythm_slower>(0, 0);
    slower.hits = r.slowdown_hits;
    state().points = r.points;
    // Keeps the banner away, since a landing that shows it drops nothing.
    state().highscore = 0;
    change_blocks(ctrl());
    // The landing has already fixed its count, so the object can go at once; left in the room, it
    // would meet the next row's slow-down.
    s.w().destroy(slower);
    settle();
    int down = 0;
    for (const block* b : blocks()) down += b->y == 1008;
    EXPECT_EQ(down, r.down) << r.points << " points, slow-down " << r.slowdown_hits;
  }
}

TEST_F(field, a_first_game_shows_no_banner_however_high_the_score) {
  state().highscore = 0;
  state().points = 30000;
  change_blocks(ctrl());
  settle();
  EXPECT_FALSE(s.w().exists<newhighscore_text>());
  int down = 0;
  for (const block* b : blocks()) down += b->y == 1008;
  // 30,000 points would give 3 + 12 = 15 blocks, held to the cap of ten.
  EXPECT_EQ(down, 10);
}

TEST_F(field, an_enemy_rises_once_enough_landings_passed_and_a_player_exists) {
  struct row {
    double points, hits;
    bool with_player, raises;
  };
  for (const row r : {row{1000, 4, true, false}, row{1001, 4, true, true}, row{10, 5, true, true},
                      row{10, 5, false, false}, row{60000, 3, true, true}}) {
    // Clears the player of an earlier row, so that the row without one really has none.
    s.w().each<player>([&](player& p) { s.w().destroy(p); });
    s.run(1);
    // No step runs between this and the landing, so the player has not moved or landed by itself
    // when change_blocks looks for it.
    if (r.with_player) s.w().create<player>(640, -96);
    state().points = r.points;
    state().hits = r.hits;
    change_blocks(ctrl());
    // Raising sets hits to 0, or to 5 when the picked kind is already in the room.
    const bool raised = state().hits != r.hits;
    EXPECT_EQ(raised, r.raises) << r.points << " points, " << r.hits << " hits";
  }
}

TEST_F(field, the_water_bobs_between_its_targets_and_scrolls_in_a_cycle_of_97) {
  const water_inback* water = s.w().first<water_inback>();
  const int x0 = water->x_start;
  double highest = 0, lowest = 0;
  // x_start takes the 97 values from 0 to 96, so 194 steps are two full cycles and must end on x0.
  // Both extremes start at 0, so a bob to one side only would fail.
  for (int i = 0; i < 97 * 2; ++i) {
    s.run(1);
    highest = std::max(highest, water->y_water);
    lowest = std::min(lowest, water->y_water);
    EXPECT_GE(water->x_start, 0);
    EXPECT_LE(water->x_start, 96);
  }
  EXPECT_GT(highest, 6);
  EXPECT_LE(highest, 8);
  EXPECT_LT(lowest, -6);
  EXPECT_GE(lowest, -8);
  EXPECT_EQ(water->x_start, x0);
}

// A picture of the game room drawn headless, `frame` frames into a run that plays `character`.
// With ZB_SHOT_DIR set the picture is kept there for a look.
struct room_picture {
  int width = 0, height = 0;
  std::vector<unsigned char> rgba;
  // Pixels lie row by row, four bytes each: in a picture 1280 wide, (12, 650) starts at byte (650
  // * 1280 + 12) * 4 = 3,328,048. Alpha is dropped and the bounds are not checked.
  rgb at(int x, int y) const {
    const unsigned char* p = &rgba[(std::size_t(y) * width + x) * 4];
    return rgb{p[0], p[1], p[2]};
  }
};

// Failures are reported with ADD_FAILURE because ASSERT macros cannot be used in a function that
// returns a value. The caller must check the picture's size before reading pixels.
room_picture picture_of_game(int character, std::int64_t frame, const std::string& name) {
  test::temp_dir dir;
  app_options a;
  a.seed = 1;
  a.headless = true;
  a.start_room = "ro_game";
  a.save_dir = dir.path();
  a.screenshot_file = dir.path() / (name + ".png");
  a.at_frame = frame;
  std::string error;
  // The right key is held from frame 100 to 118, so it affects the picture at frame 160 but not
  // the one at frame 40.
  EXPECT_TRUE(parse_input_script("100 key_down right\n118 key_up right\n", a.input, &error)) << error;
  room_picture pic;
  {
    session run(a, make_game_hooks());
    if (!run.init(&error)) {
      ADD_FAILURE() << error;
      return pic;
    }
    // Set after init but before any frame runs, because the game room settles its character and
    // environment when it starts. Clearing random_character keeps the choice fixed.
    state().current_character = character;
    state().random_character = 0;
    // Frames count from 0, so one more than the number must run for that frame to be drawn.
    run.run_frames(frame + 1);
  }
  int channels = 0;
  // The last argument makes stb_image deliver four channels whatever the file holds, as at()
  // expects.
  unsigned char* data = stbi_load(a.screenshot_file.string().c_str(), &pic.width, &pic.height, &channels, 4);
  if (!data) {
    ADD_FAILURE() << "no picture " << a.screenshot_file;
    return pic;
  }
  pic.rgba.assign(data, data + std::size_t(pic.width) * pic.height * 4);
  stbi_image_free(data);
  if (const char* keep = std::getenv("ZB_SHOT_DIR")) {
    // With an error code the copy does not throw, so a missing folder costs the kept picture but
    // not the test.
    std::error_code ec;
    std::filesystem::copy_file(a.screenshot_file, std::filesystem::path(keep) / (name + ".png"),
                               std::filesystem::copy_options::overwrite_existing, ec);
  }
  return pic;
}

// Allows 3 per channel for rounding in the blend: full red at alpha 0.33 is 84.15, expected as 84,
// and 255 at 0.55 is 140.25, expected as 140.
bool near(rgb a, rgb b) { return std::abs(a.r - b.r) <= 3 && std::abs(a.g - b.g) <= 3 && std::abs(a.b - b.b) <= 3; }

TEST(field_look, each_environment_tints_its_water_and_env_4_its_columns) {
  struct row {
    int character, env;
    rgb water;   // over the black background, beside the row under the water line
    rgb column;  // the left edge of a block's column, below its top tile
  };
  // Water alpha 0.33 (0.55 in environment 2) over black; env 4's columns are plum.
  for (const row r : {row{2, 0, rgb{0, 0, 0}, c_white}, row{24, 1, rgb{84, 0, 0}, c_white},
                      row{9, 2, rgb{0, 140, 140}, c_white}, row{4, 3, rgb{37, 48, 63}, c_white},
                      row{40, 4, rgb{0, 0, 0}, rgb{163, 75, 107}}}) {
    // During the countdown: no player, so the view is level and the row is whole.
    const room_picture pic = picture_of_game(r.character, 40, "countdown_env" + std::to_string(r.env));
    // Stops the test here if the picture failed to load, before at() reads from an empty buffer.
    ASSERT_EQ(pic.width, 1280);
    // Block 0 is at x 64 with a pitch of 72, so x 12 is left of the row and x 29 just inside the
    // column's edge at 64 - 36 = 28. Both points lie below the water line at 560.
    const rgb water = pic.at(12, 650), column = pic.at(29, 700);
    EXPECT_TRUE(near(water, r.water)) << "env " << r.env << " water (" << int(water.r) << ", " << int(water.g)
                                      << ", " << int(water.b) << ")";
    if (r.env == 4) {
      // Repeat tiles cover the column; somewhere down its left edge the plum shows.
      bool plum = false;
      for (int y = 541; y < 720 && !plum; ++y) plum = near(pic.at(29, y), r.column);
      EXPECT_TRUE(plum) << "env 4 columns";
    } else {
      EXPECT_TRUE(near(column, r.column)) << "env " << r.env << " column";
    }
    // Run only for the file it keeps, with the player in the room by then; the returned picture is
    // not checked.
    if (std::getenv("ZB_SHOT_DIR")) picture_of_game(r.character, 160, "play_env" + std::to_string(r.env));
  }
}

}  // namespace
}  // namespace zb
