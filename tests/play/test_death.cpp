// The end of a game: drowning, enemy kills, the dead body, the revival after a continue, the
// records a game over writes, and the trail every mover draws.
#include <cmath>

#include "core/game_state.h"
#include "enemies/enemy_laser.h"
#include "enemies/enemy_parent.h"
#include "play/block.h"
#include "play/draw_trail.h"
#include "play/game_ctrl.h"
#include "play/player.h"
#include "play/player_dead.h"
#include "play/player_piece.h"
#include "play/screenshake_effect.h"
#include "play/slowmotion_effect.h"
#include "records/local_data.h"
#include "support/scenario.h"

namespace zb {

// An armed member of the enemy family, standing still wherever it is put.
class test_killer : public enemy_parent {
  ZB_KIND(test_killer, enemy_parent)
 public:
  void on_create() override {
    can_kill = 1;
    color = rgb{10, 200, 30};
    sprite_index = sprite("spr_enemy_mask");
    image_xscale = image_yscale = 0.4;
  }
};

namespace {

constexpr double water_line = 560;

struct game {
  game() : s(test::scenario_options().room("ro_game")) {
    EXPECT_TRUE(s.run_until([&] { return s.w().exists<player>(); }, 300));
  }
  player& p() { return *s.w().first<player>(); }
  player_dead* body() { return s.w().first<player_dead>(); }
  // Puts the player at (x, y), level for this step; the idle steering then takes 1.2 off hspd.
  void place(double x, double y, double hspd) {
    p().x = x;
    p().y = y;
    p().hspd = hspd;
    p().vspd = -p().grv;
  }
  int pieces(double scale) {
    int n = 0;
    s.w().each<player_piece>([&](player_piece& pc) { n += pc.image_xscale == scale; });
    return n;
  }
  test::scenario s;
};

TEST(death, drowning_leaves_a_white_body_that_does_not_slide) {
  game g;
  const double drowned = state().total_die_water;
  g.place(640, water_line + 10, 7.2);
  g.s.run(1);
  EXPECT_FALSE(g.s.w().exists<player>());
  ASSERT_NE(g.body(), nullptr);
  EXPECT_EQ(state().total_die_water, drowned + 1);
  EXPECT_EQ(g.pieces(0.1), 20);
  EXPECT_EQ(g.body()->color, c_white);
  EXPECT_DOUBLE_EQ(g.body()->hspd, 0);  // below the water line: no bounce back
  auto* shake = g.s.w().first<screenshake_effect>();
  ASSERT_NE(shake, nullptr);
  EXPECT_EQ(shake->shake_amount, 6);
  EXPECT_TRUE(g.s.w().exists<slowmotion_effect>());
  const double x = g.body()->x;
  g.s.run(40);
  EXPECT_DOUBLE_EQ(g.body()->x, x);
  EXPECT_LE(g.body()->y, water_line + 8);  // floats on its bob
  // The row has been swept away below the room.
  g.s.w().each<block>([](block& b) { EXPECT_DOUBLE_EQ(b.y, 720 + 48); });
  // The shake is over and the view is back at rest; slow motion has ended too.
  EXPECT_FALSE(g.s.w().exists<screenshake_effect>());
  EXPECT_DOUBLE_EQ(view().x, 0);
  EXPECT_DOUBLE_EQ(view().y, 0);
  EXPECT_FALSE(g.s.w().exists<slowmotion_effect>());
}

TEST(death, an_enemy_above_the_water_bounces_the_body_back_in_its_colour) {
  game g;
  const double killed = state().total_die_enemy;
  g.place(500, 300, 7.2);
  g.s.w().create<test_killer>(500, 300);
  g.s.run(1);
  ASSERT_NE(g.body(), nullptr);
  EXPECT_EQ(state().total_die_enemy, killed + 1);
  EXPECT_NEAR(g.body()->hspd, -(7.2 - 1.2), 1e-9);  // the opposite of the player's last speed
  EXPECT_EQ(g.body()->color, (rgb{10, 200, 30}));
  EXPECT_EQ(g.pieces(0.2), 10);
  // The killer's colour shows for a quarter of a second.
  g.s.run(12);
  EXPECT_EQ(g.body()->color, (rgb{10, 200, 30}));
  g.s.run(1);
  EXPECT_EQ(g.body()->color, c_white);
}

TEST(death, after_a_laser_beam_kill_the_body_takes_the_nearest_enemys_colour) {
  game g;
  enemy_laser& laser = g.s.w().create<enemy_laser>(1000, 150);
  laser.ididit = 1;  // its beam got the player; the body is nowhere near it
  g.s.w().create<test_killer>(900, 150).can_kill = 0;
  g.place(640, water_line + 10, 0);
  g.s.run(1);
  ASSERT_NE(g.body(), nullptr);
  EXPECT_EQ(g.body()->color, (rgb{10, 200, 30}));  // the nearer of the two
}

TEST(death, an_unarmed_enemy_does_not_kill) {
  game g;
  g.place(500, 300, 0);
  g.s.w().create<test_killer>(500, 300).can_kill = 0;
  g.s.run(1);
  EXPECT_TRUE(g.s.w().exists<player>());
  EXPECT_FALSE(g.s.w().exists<player_dead>());
}

TEST(death, a_harmless_enemy_under_the_player_does_not_shield_it_from_an_armed_one) {
  game g;
  g.place(500, 300, 0);
  g.s.w().create<test_killer>(500, 300).can_kill = 0;  // found first by a plain overlap test
  g.s.w().create<test_killer>(505, 300);
  g.s.run(1);
  EXPECT_FALSE(g.s.w().exists<player>());
  EXPECT_TRUE(g.s.w().exists<player_dead>());
}

TEST(death, drowning_on_an_enemy_ends_the_game_once) {
  game g;
  const GameState before = state();
  g.place(640, water_line + 10, 0);
  g.s.w().create<test_killer>(640, water_line + 10);
  g.s.run(1);
  const GameState& st = state();
  EXPECT_EQ(g.s.w().count<player_dead>(), 1);
  EXPECT_EQ(st.total_die_water, before.total_die_water + 1);
  EXPECT_EQ(st.total_die_enemy, before.total_die_enemy + 1);
  EXPECT_EQ(g.pieces(0.1), 20);  // the water's debris only
  EXPECT_EQ(g.pieces(0.2), 0);
  EXPECT_EQ(st.games, before.games + 1);
  EXPECT_EQ(st.total_points, before.total_points + st.points);
}

TEST(death, the_body_never_leaves_the_screen_sideways) {
  struct row {
    double x, hspd;
  };
  for (const row r : {row{1200, 18}, row{80, -18}}) {
    SCOPED_TRACE(r.x);
    game g;
    g.place(r.x, 300, -(r.hspd + (r.hspd > 0 ? 1.2 : -1.2)));  // the body bounces back at full speed
    g.s.w().create<test_killer>(r.x, 300);
    g.s.run(1);
    ASSERT_NE(g.body(), nullptr);
    for (int i = 0; i < 40; ++i) {
      g.s.run(1);
      EXPECT_GE(g.body()->x, 32);
      EXPECT_LE(g.body()->x, 1280 - 32);
    }
    EXPECT_DOUBLE_EQ(g.body()->x, r.hspd > 0 ? 1248 : 32);
  }
}

TEST(death, a_revived_body_becomes_a_player_two_steps_after_it_starts_to_fall) {
  game g;
  g.place(640, water_line + 10, 0);
  g.s.run(30);
  ASSERT_NE(g.body(), nullptr);
  // The paid continue's kick.
  g.body()->vspd = -28;
  g.body()->alarm[7] = room_speed();
  int steps = 0;
  while (g.body()->vspd <= 0) {
    g.s.run(1);
    ++steps;
    ASSERT_NE(g.body(), nullptr);
    EXPECT_GT(g.s.w().count<player_piece>(), 0);  // the spray of the revival
  }
  EXPECT_LT(steps, 45);
  EXPECT_EQ(static_cast<int>(g.body()->alarm[7]), 2);
  g.s.run(1);
  EXPECT_FALSE(g.s.w().exists<player>());
  const double vspd = g.body()->vspd;
  g.s.run(1);
  ASSERT_TRUE(g.s.w().exists<player>());
  EXPECT_FALSE(g.s.w().exists<player_dead>());
  // The new player carries on with the body's fall (and has taken its own first step).
  EXPECT_NEAR(g.p().vspd, vspd + g.p().grv, 1e-9);
}

TEST(death, a_first_game_lost_with_one_point_is_recorded_once_even_when_continued) {
  game g;
  ASSERT_TRUE(g.s.run_until([&] { return state().points >= 1; }, 200));
  ASSERT_EQ(state().points, 1);
  g.place(640, water_line + 10, 0);
  g.s.run(1);
  const GameState& st = state();
  EXPECT_EQ(st.games, 1);
  EXPECT_EQ(st.highscore, 1);
  EXPECT_EQ(st.total_points, 1);
  EXPECT_TRUE(achieved(0));
  EXPECT_TRUE(achieved(15));
  EXPECT_FALSE(achieved(1));
  EXPECT_EQ(g.s.w().first<game_ctrl>()->current_game_new, 0);
  EXPECT_EQ(st.combo, 0);

  // Continued and lost again: the game still counts once, its score twice.
  g.body()->vspd = -28;
  g.body()->alarm[7] = room_speed();
  ASSERT_TRUE(g.s.run_until([&] { return g.s.w().exists<player>(); }, 100));
  ASSERT_TRUE(g.s.run_until([&] { return g.s.w().exists<player_dead>(); }, 200));  // the row is down
  EXPECT_EQ(st.games, 1);
  EXPECT_EQ(st.total_points, 2);
}

TEST(draw_trail, the_first_two_calls_draw_nothing_then_a_fading_band) {
  game g;
  player_piece& dot = g.s.w().create<player_piece>(100, 100);
  trail_history rows;
  const auto call = [&](double x) {
    dot.x = x;
    return draw_trail(rows, dot, 4, 16, c_white, nullptr, 0, 0.2);
  };
  EXPECT_TRUE(call(100).empty());
  EXPECT_EQ(call(110).size(), 2u);  // one point: no triangle
  EXPECT_EQ(call(120).size(), 4u);  // one quad
  call(130);
  call(140);
  const auto band = call(150);
  ASSERT_EQ(band.size(), 8u);  // four points at most
  const double alphas[] = {0.4, 0.3, 0.2, 0.1};
  for (std::size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(band[2 * i].alpha, alphas[i], 1e-9);
    EXPECT_NEAR(band[2 * i].x, 150 - 10.0 * i, 1e-9);
    // Moving right, the band spreads 8 pixels above and below the path.
    EXPECT_NEAR(std::abs(band[2 * i].y - band[2 * i + 1].y), 16, 1e-9);
  }
  EXPECT_EQ(rows.size(), 5u);  // length + 1 rows are kept
  // A full narrowing closes the band at its oldest point.
  const auto slim = draw_trail(rows, dot, 4, 16, c_white, nullptr, 1, 0.2);
  EXPECT_NEAR(slim[6].y, slim[7].y, 1e-9);
}

}  // namespace
}  // namespace zb
