// The menu's demo character: the drop-in onto the square behind the title, bounces on the row
// that leave the row and the score alone, steering, wall contacts, drowning into the floating
// body, and the choice of character.
#include <cmath>
#include <map>
#include <string>

#include "core/game_state.h"
#include "play/block.h"
#include "play/coin.h"
#include "play/player_piece.h"
#include "play/water_inback.h"
#include "support/scenario.h"
#include "ui/menu_taptostart.h"
#include "ui/menu_title.h"
#include "ui/player_menu.h"
#include "ui/player_menu_dead.h"

namespace zb {
namespace {

// The main menu with its demo character just created above the screen.
struct menu {
  explicit menu(std::string script = "", platform_kind on = platform_kind::os_linux)
      : s(test::scenario_options().room("ro_menu").script(std::move(script)).on(on)) {
    EXPECT_TRUE(s.run_until([&] { return s.w().exists<player_menu>(); }, 60));
    state().control_method = 0;
  }
  player_menu& p() { return *s.w().first<player_menu>(); }
  // Puts the character at a spot with the given speeds.
  void place(double x, double y, double hspd, double vspd) {
    p().x = x;
    p().y = y;
    p().hspd = hspd;
    p().vspd = vspd;
  }
  int pieces() { return s.w().count<player_piece>(); }
  test::scenario s;
};

// Every block up on the row line: nothing dropped.
bool row_intact(world& w) {
  bool up = true;
  w.each<block>([&](const block& b) { up = up && b.y == state().block_y; });
  return up && w.count<block>() == 17;
}

}  // namespace

TEST(player_menu, drops_in_and_bounces_on_the_square_behind_the_title) {
  menu m;
  EXPECT_DOUBLE_EQ(m.p().x, 640);
  EXPECT_LT(m.p().y, -300);
  // The first bounce comes on top of the invisible square, with the title's top not far below.
  ASSERT_TRUE(m.s.run_until([&] { return m.p().vspd < 0 && m.p().y > 0; }, 200));
  EXPECT_LT(m.p().y, 120);
  EXPECT_DOUBLE_EQ(m.p().vspd, -18 + 0.75);
  EXPECT_DOUBLE_EQ(m.p().x, 640);
  // It keeps bouncing there by itself; the start bar trembles meanwhile.
  m.s.run(300);
  ASSERT_TRUE(m.s.w().exists<player_menu>());
  EXPECT_GT(m.p().y, -130);
  EXPECT_LT(m.p().y, 130);
  EXPECT_TRUE(row_intact(m.s.w()));
  EXPECT_EQ(state().points, 0);
}

TEST(player_menu, the_title_swells_while_the_character_touches_it) {
  menu m;
  m.s.run(80);  // the title has grown in
  const menu_title* title = m.s.w().first<menu_title>();
  ASSERT_NE(title, nullptr);
  const auto hold_at = [&](double x, double y, int frames) {
    for (int i = 0; i < frames; ++i) {
      m.place(x, y, 0, -5);
      m.s.run(1);
    }
  };
  hold_at(200, 300, 60);  // far from it
  EXPECT_NEAR(title->image_xscale, 1, 0.001);
  const double s0 = title->image_xscale;
  hold_at(640, 150, 10);  // inside the title
  EXPECT_NEAR(title->image_xscale, 1.2 - (1.2 - s0) * std::pow(0.9, 10), 1e-9);
  EXPECT_EQ(title->image_yscale, title->image_xscale);
  hold_at(200, 300, 60);
  EXPECT_NEAR(title->image_xscale, 1, 0.001);
  // Near the ends of the text, 330 pixels from its centre (the text is 683 wide at scale 1).
  for (double x : {652.0 - 330, 652.0 + 330}) {
    SCOPED_TRACE(x);
    hold_at(x, 150, 10);
    EXPECT_GT(title->image_xscale, 1.1);
    hold_at(200, 300, 60);
  }
  const bbox drawn = title->drawn_bounds();
  EXPECT_NEAR(drawn.right - drawn.left, 683, 2);
}

TEST(player_menu, bounces_on_the_row_without_scoring_or_dropping_blocks) {
  menu m;
  state().combo = 0;
  m.place(208, 400, 0, 10);  // falling onto block 2
  const int before = m.pieces();
  ASSERT_TRUE(m.s.run_until([&] { return m.p().vspd < 0; }, 30));
  EXPECT_DOUBLE_EQ(m.p().vspd, -18 + 0.75);
  EXPECT_LT(m.p().y, state().block_y);
  EXPECT_EQ(m.pieces(), before + 10);  // "jump" debris
  EXPECT_EQ(m.p().can_wall_jump, 1);   // low in the room a wall contact would throw it up
  // A full flight later it lands again on the untouched row.
  ASSERT_TRUE(m.s.run_until([&] { return m.p().vspd > 0; }, 60));
  ASSERT_TRUE(m.s.run_until([&] { return m.p().vspd < 0; }, 60));
  EXPECT_TRUE(row_intact(m.s.w()));
  EXPECT_EQ(state().points, 0);
  EXPECT_EQ(state().hits, 0);
  EXPECT_EQ(m.s.w().count<coin>(), 0);
}

TEST(player_menu, falling_into_a_gap_against_a_block_turns_it_round) {
  menu m;
  m.place(208, 520, 6, 2);  // below the row line, against block 2
  m.s.run(1);
  EXPECT_DOUBLE_EQ(m.p().hspd, -6 + 1.2);  // reversed, then nothing pressed slows it
}

TEST(player_menu, one_step_of_steering) {
  struct row {
    const char* name;
    std::string script;
    platform_kind on;
    double control, y, hspd, expected;
  };
  const platform_kind desktop = platform_kind::os_windows, phone = platform_kind::os_android;
  const row rows[] = {
      {"nothing pressed slows down", "", desktop, 0, 300, 6, 4.8},
      {"nothing pressed slows a leftward speed", "", desktop, 0, 300, -6, -4.8},
      {"right arrow", "1 key_down right\n", desktop, 0, 300, 6, 7.2},
      {"left arrow", "1 key_down left\n", desktop, 0, 300, 6, 4.8},
      {"steered above the top edge too", "1 key_down right\n", desktop, 0, -200, 0, 1.2},
      {"right half of the screen", "1 touch_down 0 1000 300\n", phone, 0, 300, 6, 7.2},
      {"both halves cancel", "1 touch_down 0 200 300\n1 touch_down 1 1000 300\n", phone, 0, 300, 6, 6},
      {"arrow keys are not read on phones", "1 key_down right\n", phone, 0, 300, 6, 4.8},
      {"no gamepad on the menu", "1 stick 0.9\n", desktop, 0, 300, 0, 0},
      {"tilt aims at 75 times the reading", "1 tilt 0.1\n", phone, 1, 300, 0, 1.2},
      {"half a step from the tilt target stops", "1 tilt 0.1\n", phone, 1, 300, 6.9, 0},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    menu m(r.script, r.on);
    state().control_method = r.control;
    m.place(300, r.y, r.hspd, -5);  // in mid-air, clear of the square, walls and blocks
    m.s.run(1);
    EXPECT_NEAR(m.p().hspd, r.expected, 1e-9);
  }
}

TEST(player_menu, held_arrow_key_moves_it_sideways) {
  menu m("1 key_down left\n", platform_kind::os_windows);
  m.place(300, 300, 0, -5);
  m.s.run(5);
  EXPECT_NEAR(m.p().hspd, -6, 1e-9);
  EXPECT_NEAR(m.p().x, 300 - (1.2 + 2.4 + 3.6 + 4.8 + 6), 1e-9);
}

TEST(player_menu, side_walls_reverse_and_quadruple_the_speed) {
  struct row {
    const char* name;
    double x, y, hspd, hspd_after, vspd_after;
  };
  const row rows[] = {
      // Slowing by 1.2 first (nothing pressed), then the contact: -4 x 4.8.
      {"right wall throws it up", 1230, 300, 6, -18, -14.4 + 0.75},
      {"left wall, mirrored", 50, 300, -3, 7.2, -14.4 + 0.75},
      {"at y 120 or less it is not thrown up", 1230, 100, 6, -18, -5 + 0.75},
      {"moving away from the wall does nothing", 1230, 300, -6, -4.8, -5 + 0.75},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    menu m;
    m.place(r.x, r.y, r.hspd, -5);
    m.s.run(1);
    EXPECT_NEAR(m.p().hspd, r.hspd_after, 1e-9);
    EXPECT_NEAR(m.p().vspd, r.vspd_after, 1e-9);
  }
}

TEST(player_menu, a_second_wall_contact_soon_after_is_silent) {
  menu m;
  m.place(1230, 300, 6, -5);
  const int before = m.pieces();
  m.s.run(1);
  EXPECT_EQ(m.pieces(), before + 10);
  EXPECT_TRUE(m.p().alarm[7].running());
  // Back against the same wall within a third of a second: reversed, but no debris.
  m.place(1230, 300, 6, -5);
  m.s.run(1);
  EXPECT_NEAR(m.p().hspd, -18, 1e-9);
  EXPECT_EQ(m.pieces(), before + 10);
}

TEST(player_menu, the_middle_square_bounces_from_the_top_and_throws_from_the_sides) {
  {
    menu m;
    m.place(500, 100, 0, 5);  // on top: its top edge is at 102, "on top" means above 120
    m.s.run(1);
    EXPECT_DOUBLE_EQ(m.p().vspd, -18 + 0.75);
    EXPECT_DOUBLE_EQ(m.p().hspd, 0);
  }
  {
    menu m;
    m.place(360, 300, 3, 5);  // against its left side
    m.s.run(1);
    EXPECT_NEAR(m.p().hspd, -4 * (3 - 1.2), 1e-9);
    EXPECT_DOUBLE_EQ(m.p().vspd, -18 + 0.75);
  }
}

TEST(player_menu, drowns_into_a_floating_body_and_no_new_character_follows) {
  menu m;
  GameState& g = state();
  g.sfx = 1;
  g.combo = 4;
  const sound_ref music = sound("snd_music_ingame");
  audio_play_sound(music, 0, true);
  const double frame = m.p().image_index;
  // Pushed through the row, over the water: exactly half its height under the line is not yet
  // drowning, the next step is.
  const double line = m.s.w().first<water_inback>()->y_water_base;
  m.place(200, line + 32 - 0.75, 0, 0);
  m.s.run(1);
  ASSERT_TRUE(m.s.w().exists<player_menu>());
  EXPECT_DOUBLE_EQ(m.p().y, line + 32);
  const int before = m.pieces();
  m.s.run(1);
  EXPECT_FALSE(m.s.w().exists<player_menu>());
  EXPECT_EQ(m.pieces(), before + 20);  // "die_water" debris
  const player_menu_dead* body = m.s.w().first<player_menu_dead>();
  ASSERT_NE(body, nullptr);
  EXPECT_DOUBLE_EQ(body->x, 200);
  EXPECT_EQ(body->image_index, frame);
  EXPECT_EQ(g.combo, 0);
  EXPECT_TRUE(audio_is_playing(sound("snd_player_die")));
  EXPECT_FALSE(audio_is_playing(music));

  // The body pops up out of the water by about 20 pixels and then floats on the line.
  double highest = line;
  for (int i = 0; i < 60; ++i) {
    m.s.run(1);
    highest = std::min(highest, m.s.w().first<player_menu_dead>()->y);
  }
  EXPECT_LT(highest, line - 15);
  EXPECT_GT(highest, line - 25);
  m.s.run(300);
  body = m.s.w().first<player_menu_dead>();
  ASSERT_NE(body, nullptr);
  EXPECT_DOUBLE_EQ(body->x, 200);
  EXPECT_NEAR(body->y, line, 8.5);
  EXPECT_EQ(m.s.w().count<player_menu>(), 0);
  // With no live character the start bar stands still.
  const menu_taptostart* bar = m.s.w().first<menu_taptostart>();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->x, bar->xstart);
}

TEST(player_menu, drowning_with_sound_effects_off_is_silent) {
  menu m;
  state().sfx = 0;
  audio_stop_sound(sound("snd_player_die"));
  m.place(200, 620, 0, 0);
  m.s.run(1);
  EXPECT_TRUE(m.s.w().exists<player_menu_dead>());
  EXPECT_FALSE(audio_is_playing(sound("snd_player_die")));
}

TEST(player_menu, the_body_keeps_to_the_screen) {
  menu m;
  m.place(10, 620, 0, 0);
  m.s.run(2);
  const player_menu_dead* body = m.s.w().first<player_menu_dead>();
  ASSERT_NE(body, nullptr);
  EXPECT_DOUBLE_EQ(body->x, 32);
}

namespace {

// Unlocks exactly the given characters besides the "Random" entry.
void unlock_only(std::initializer_list<int> chars) {
  GameState& g = state();
  g.unlocked_character.assign(static_cast<std::size_t>(g.max_character), 0);
  g.unlocked_character[0] = 1;
  for (int c : chars) g.unlocked_character[c] = 1;
}

}  // namespace

TEST(player_menu, random_picks_only_unlocked_characters) {
  menu m;
  GameState& g = state();
  unlock_only({1, 5, 9});
  g.random_character = 1;
  std::map<int, int> chosen, shown;
  for (int i = 0; i < 2000; ++i) {
    shown[pick_menu_character()]++;
    chosen[static_cast<int>(g.current_character)]++;
  }
  for (const auto& [c, n] : shown) EXPECT_TRUE(c == 1 || c == 5 || c == 9) << c;
  for (const auto& [c, n] : chosen) EXPECT_TRUE(c == 1 || c == 5 || c == 9) << c;
  // The shown frame comes from a list with character 1 twice: half of the picks.
  EXPECT_NEAR(shown[1] / 2000.0, 0.5, 0.05);
  EXPECT_NEAR(chosen[1] / 2000.0, 1.0 / 3, 0.05);
}

TEST(player_menu, a_chosen_character_is_shown_and_entry_zero_picks_at_random) {
  menu m;
  GameState& g = state();
  unlock_only({1, 5, 9});
  g.random_character = 0;
  g.current_character = 5;
  EXPECT_EQ(pick_menu_character(), 5);
  EXPECT_EQ(g.current_character, 5);
  g.current_character = 0;
  std::map<int, int> shown;
  for (int i = 0; i < 2000; ++i) shown[pick_menu_character()]++;
  EXPECT_EQ(g.current_character, 0);
  EXPECT_EQ(shown.size(), 3u);
  EXPECT_NEAR(shown[1] / 2000.0, 0.5, 0.05);
  EXPECT_NEAR(shown[9] / 2000.0, 0.25, 0.05);
}

TEST(player_menu, each_visit_with_random_on_picks_a_new_unlocked_character) {
  menu m;
  GameState& g = state();
  unlock_only({1, 7, 12, 30});
  g.random_character = 1;
  std::map<int, int> seen;
  for (int visit = 0; visit < 12; ++visit) {
    const std::int64_t old = m.p().id;
    room_restart();
    ASSERT_TRUE(m.s.run_until([&] { return m.s.w().exists<player_menu>() && m.p().id != old; }, 10));
    const int frame = static_cast<int>(m.p().image_index);
    EXPECT_TRUE(frame == 1 || frame == 7 || frame == 12 || frame == 30) << frame;
    seen[static_cast<int>(g.current_character)]++;
  }
  EXPECT_GT(seen.size(), 1u);
  for (const auto& [c, n] : seen) EXPECT_TRUE(c == 1 || c == 7 || c == 12 || c == 30) << c;
}

}  // namespace zb
