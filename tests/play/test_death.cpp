// The end of a game: drowning, enemy kills, the dead body, the revival after a continue, the
// records a game over writes, and the trail every mover draws.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

#include "core/game_state.h"
#include "enemies/enemy_laser.h"
#include "enemies/enemy_parent.h"
#include "play/block.h"
#include "play/draw_trail.h"
#include "play/game_ctrl.h"
#include "play/game_lose.h"
#include "play/player.h"
#include "play/player_dead.h"
#include "play/player_piece.h"
#include "play/screenshake_effect.h"
#include "play/slowmotion_effect.h"
#include "platform/ini_file.h"
#include "platform/secure_map.h"
#include "platform/storage_settings.h"
#include "records/local_data.h"
#include "records/local_data_ctrl.h"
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

TEST(death, game_over_sounds_stops_the_music_and_saves_both_files) {
  for (const double sfx : {1.0, 0.0}) {
    SCOPED_TRACE(sfx);
    game g;
    ASSERT_TRUE(g.s.run_until([&] { return state().points >= 1; }, 200));  // the music is on
    ASSERT_TRUE(audio_is_playing(state().current_music));
    state().sfx = sfx;
    state().points = 321;
    const std::filesystem::path settings = g.s.save_dir() / "zogbim_data.json";
    const std::filesystem::path records = g.s.save_dir() / "zogbim_local_data.ini";
    std::filesystem::remove(settings);
    std::filesystem::remove(records);
    g.place(640, water_line + 10, 0);
    g.s.run(1);
    EXPECT_EQ(audio_is_playing(sound("snd_player_die")), sfx == 1);
    EXPECT_FALSE(audio_is_playing(state().current_music));
    secure_map map;
    load_secure_map(map, settings, storage_key_from_settings());
    EXPECT_EQ(map.get_number("games", -1), 1);
    EXPECT_EQ(map.get_number("highscore", -1), 321);
    ini_file ini;
    ASSERT_EQ(load_ini_file(ini, records), load_source::file);
    EXPECT_EQ(ini.get_number("zogbim_data", "total_points", -1), 321);
    // The score enters the highscore table under one of the game's names.
    const highscore_table& table = local_highscores();
    EXPECT_EQ(table.value_at(1), 321);
    EXPECT_NE(std::find(std::begin(highscore_names), std::end(highscore_names), table.name_at(1)),
              std::end(highscore_names));
    audio_stop_all();
  }
}

TEST(death, the_shake_jumps_the_view_by_its_amount_or_half_of_it) {
  game g;
  g.place(640, water_line + 10, 0);
  g.s.run(1);
  ASSERT_TRUE(g.s.w().exists<screenshake_effect>());
  const auto allowed = [](double v) { return v == -6 || v == -3 || v == 3 || v == 6; };
  int shaken = 0;
  for (;;) {
    g.s.run(1);
    if (!g.s.w().exists<screenshake_effect>()) break;
    EXPECT_TRUE(allowed(view().x)) << view().x;
    EXPECT_TRUE(allowed(view().y)) << view().y;
    ASSERT_LE(++shaken, 30);
  }
  EXPECT_EQ(shaken, 24);  // its half second runs out on the 25th step
  EXPECT_DOUBLE_EQ(view().x, 0);
  EXPECT_DOUBLE_EQ(view().y, 0);
}

TEST(debris, each_kind_throws_its_count_offset_speeds_scale_and_colour) {
  constexpr rgb caller{1, 2, 3}, red{255, 0, 0};
  struct row {
    const char* kind;
    double env;
    int count;
    double y_offset, vmin, vmax, scale;
    rgb color;  // black: any of the six enemy colours
  };
  const row rows[] = {
      {"jump", 0, 10, 32, -16, -10, 0.1, c_black},
      {"jump", 1, 10, 32, -16, -10, 0.1, red},
      {"jump", 2, 10, 32, -16, -10, 0.1, rgb{140, 200, 0}},
      {"jump", 3, 10, 32, -16, -10, 0.1, rgb{240, 210, 175}},
      {"jump", 4, 10, 32, -16, -10, 0.1, c_white},
      {"die_water", 0, 20, 0, -16, -10, 0.1, caller},
      {"die_water", 1, 20, 0, -16, -10, 0.1, red},
      {"bullet_block", 1, 4, 8, -12, -8, 0.1, caller},
      {"die_enemy", 1, 10, 0, -16, -10, 0.2, caller},
      {"no_such_kind", 0, 0, 0, 0, 0, 0, caller},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(std::string(r.kind) + " in environment " + std::to_string(r.env));
    game g;
    g.s.w().each<player_piece>([&](player_piece& pc) { g.s.w().destroy(pc); });
    state().game_env = r.env;
    create_player_pieces(300, 200, caller, r.kind);
    int n = 0;
    g.s.w().each<player_piece>([&](player_piece& pc) {
      ++n;
      EXPECT_DOUBLE_EQ(pc.x, 300);
      EXPECT_DOUBLE_EQ(pc.y, 200 + r.y_offset);
      EXPECT_GE(pc.hspd, -3);
      EXPECT_LE(pc.hspd, 3);
      EXPECT_GE(pc.vspd, r.vmin);
      EXPECT_LE(pc.vspd, r.vmax);
      EXPECT_DOUBLE_EQ(pc.image_xscale, r.scale);
      EXPECT_DOUBLE_EQ(pc.image_yscale, r.scale);
      if (r.color == c_black)
        EXPECT_NE(std::find(state().e_color.begin(), state().e_color.end(), pc.color), state().e_color.end());
      else
        EXPECT_EQ(pc.color, r.color);
    });
    EXPECT_EQ(n, r.count);
  }
}

TEST(debris, a_piece_falls_with_its_gravity_and_ends_only_below_the_room) {
  game g;
  g.s.w().destroy(g.p());  // no landings, no debris but this piece
  player_piece& up = g.s.w().create<player_piece>(300, -50);  // above the room: comes back down
  up.vspd = -2;
  up.hspd = 1;
  g.s.run(1);
  ASSERT_TRUE(g.s.w().first<player_piece>());
  EXPECT_DOUBLE_EQ(up.vspd, -2 + 0.8);
  EXPECT_DOUBLE_EQ(up.x, 301);
  EXPECT_DOUBLE_EQ(up.y, -50 - 1.2);
  ASSERT_TRUE(g.s.run_until([&] { return up.y > 0; }, 60));
  ASSERT_TRUE(g.s.run_until([&] { return !g.s.w().exists<player_piece>(); }, 60));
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

// A trail keeps its points' directions as they move back; what it draws is what a trail whose
// history never kept one draws, through stops (the same point twice) and a length that changes
// with the frame skip.
TEST(draw_trail, kept_directions_draw_the_band_drawn_afresh) {
  game g;
  player_piece& dot = g.s.w().create<player_piece>(100, 100);
  trail_history kept;
  const struct {
    double x, y, length;
  } path[] = {{100, 100, 4}, {110, 95, 4}, {110, 95, 4}, {125, 80, 4}, {125, 80, 3}, {140, 90, 3},
              {150, 120, 4}, {150, 120, 4}, {150, 120, 4}, {130, 125, 4}, {-0.0, 125, 4}, {0, 140, 3}};
  for (const auto& step : path) {
    SCOPED_TRACE(step.x);
    dot.x = step.x;
    dot.y = step.y;
    trail_history fresh = kept;
    for (trail_point& p : fresh) p.side_known = false;
    const auto drawn = draw_trail(kept, dot, step.length, 16, c_white, nullptr, 0.5, 0.2);
    const std::vector<strip_vertex> band(drawn.begin(), drawn.end());  // the next call reuses its buffer
    const auto again = draw_trail(fresh, dot, step.length, 16, c_white, nullptr, 0.5, 0.2);
    ASSERT_EQ(band.size(), again.size());
    for (std::size_t i = 0; i < band.size(); ++i) {
      EXPECT_EQ(band[i].x, again[i].x) << i;
      EXPECT_EQ(band[i].y, again[i].y) << i;
    }
  }
}

}  // namespace
}  // namespace zb
