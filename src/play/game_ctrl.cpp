#include "play/game_ctrl.h"

#include "play/steering.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <optional>
#include <string>

#include "core/controls.h"
#include "core/frameskip.h"
#include "core/game_state.h"
#include "core/number_to_text.h"
#include "core/room_change.h"
#include "core/room_contents.h"
#include "gameover/countdown_321.h"
#include "gameover/howtoplay_text.h"
#include "gameover/pause.h"
#include "play/block.h"
#include "play/low_performance_notice.h"
#include "play/player.h"
#include "play/slowmotion_effect.h"
#include "play/water_inback.h"
#include "records/datamap.h"
#include "records/game_replays.h"

namespace zb {

ZB_REGISTER_KIND(game_ctrl);

void build_ro_game() { instance_create<game_ctrl>(0, 0); }

namespace {

constexpr double slow_watch_seconds = 4;  // how long the rate must stay low before drawing is thinned

constexpr double max_view_tilt = 18;  // degrees either way

// Characters of environments 1 to 4; environment 0 holds every character and is the fallback.
const std::array<std::vector<int>, 4> themed_characters = {{
    {24, 25, 27, 29, 31, 32},
    {9, 10, 11, 15, 28, 33, 34, 35, 39},
    {4, 5, 16, 30, 36, 37, 38},
    {40, 41, 42, 43, 44, 45, 46, 47, 48},
}};

std::string whole_text(double v) { return std::to_string(static_cast<long long>(v)); }

}  // namespace

void game_ctrl::on_create() {
  // Before anything is set up or drawn at random: a replay starts its game from this point.
  replay_game_start();
  depth = -100;  // the score goes over the play field
  GameState& g = state();
  g.points = 0;
  g.hits = 0;
  g.block_y = room_height() / 2 + 144;
  g.block_size = 72;
  g.current_block = 0;
  g.block_floor_y = 0;
  current_game_new = 1;

  // Side walls every block_size from the top, and a row along the top edge; the top-left corner
  // holds two tiles.
  for (int i = 0; i <= 11; ++i) {
    instance_create<wall>(0, i * g.block_size);
    instance_create<wall>(room_width(), i * g.block_size);
  }
  for (int j = 0; j <= 17; ++j) instance_create<wall>(j * g.block_size, 0);

  g.block_list.resize(17);
  std::iota(g.block_list.begin(), g.block_list.end(), 0);
  g.block_max = 17;
  create_block_line();
  instance_create<water_inback>(0, 0);
  instance_create<countdown_321>(room_width() / 2, 64);

  g.scorex = room_width() / 2;
  g.scorey = 16;
  g.scorex_target = g.scorex;
  g.scorey_target = g.scorey;

  xcoin = 0;
  ycoin = 0;
  g.coins = 0;
  g.combo = 0;
  instance_create<howtoplay_text>(room_width() / 2, 64);

  choose_character();
  choose_environment();
}

void game_ctrl::choose_character() {
  GameState& g = state();
  g.game_current_chr = g.current_character;
  if (g.random_character == 1 || g.current_character == 0) {
    // Character 1 is always unlocked and listed once more, so it comes up twice as often.
    g.game_current_chr = random_unlocked_character();
  }
}

void game_ctrl::choose_environment() {
  GameState& g = state();
  g.game_env = 0;
  g.game_env_max = 5;
  g.game_env_chr[0].clear();
  for (int i = 1; i < static_cast<int>(g.max_character); ++i) g.game_env_chr[0].push_back(i);
  for (std::size_t e = 1; e < g.game_env_chr.size(); ++e) g.game_env_chr[e] = themed_characters[e - 1];
  const int chr = static_cast<int>(g.game_current_chr);
  for (int i = 4; i >= 1; --i) {
    const auto& list = g.game_env_chr[i];
    if (std::find(list.begin(), list.end(), chr) != list.end()) g.game_env = i;
  }
}

void game_ctrl::on_step() {
  tilt_view();
  ease_room_speed();
  shake_score();
  open_pause_when_asked();
  // A dip counts only when it lasts: the watch is called off as soon as the rate recovers, so
  // another program busy for a second does not switch the game's drawing for good.
  if (!frame_rate_low())
    alarm[10] = -1;
  else if (state().fps_skip == 0 && alarm[10] < 0)
    alarm[10] = room_speed() * slow_watch_seconds;
}

void game_ctrl::open_pause_when_asked() {
  // A window that loses the player's attention pauses the game as soon as one can be paused
  // (after the countdown, say), unless the player came back first.
  if (rt().input.focus_lost()) pause_for_focus_ = true;
  if (rt().input.focused()) pause_for_focus_ = false;
  // So does a pad pulled out: whoever steered with it cannot any more.
  if (!pause_pressed() && !pause_for_focus_ && !rt().input.pad_lost()) return;
  // A pause over a room change would freeze its half-drawn diamond.
  if (!instance_exists<player>() || instance_exists<pause>() || instance_exists<countdown_321>() ||
      instance_exists<room_transation>())
    return;
  pause_for_focus_ = false;
  instance_create<pause>(0, 0);
}

void game_ctrl::tilt_view() {
  double target = 0;
  if (const player* p = instance_first<player>()) target = std::clamp(p->new_hspd, -max_view_tilt, max_view_tilt);
  if (state().reduce_motion == 1) target = 0;
  view().angle += (target - view().angle) * 0.1;
}

void game_ctrl::ease_room_speed() {
  const GameState& g = state();
  const slowmotion_effect* slow = instance_first<slowmotion_effect>();
  const double target = slow ? slow->fps_target : g.game_real_fps;
  double& speed = rt().room_speed;
  if (speed != target) speed += (target - speed) * 0.5;
  // Speeding up snaps back to the full rate as soon as it passes 30.
  if (speed > 30 && target == g.game_real_fps) speed = g.game_real_fps;
}

void game_ctrl::shake_score() {
  GameState& g = state();
  g.scorex += (g.scorex_target - g.scorex) * 0.6;
  g.scorey += (g.scorey_target - g.scorey) * 0.6;
  if (const player* p = instance_first<player>()) {
    const double h = p->hspd;
    g.scorex_target = room_width() / 2 + choose({-1.5 * h, 1.5 * h});
    g.scorey_target = 16 + choose({-2 * h, 1.5 * h});
  } else {
    g.scorex_target = room_width() / 2;
    g.scorey_target = 16;
  }
}

bool game_ctrl::frame_rate_low() const { return rt().measured_fps < room_speed() - 10; }

void game_ctrl::on_alarm_10() {
  // Slow all along: switch to low-performance drawing, remember it and say so.
  if (frame_rate_low() && !instance_exists<frameskip>()) {
    instance_create<frameskip>(0, 0);
    state().fps_skip = 1;
    change_datamap();
    instance_create<low_performance_notice>(0, 0);
  }
}

void game_ctrl::on_key_press(key_code key) {
  if (key == 'r') game_restart();
}

void game_ctrl::on_pre_draw() {
  int w = 0, h = 0;
  draw_display_size(w, h);
  draw_rectangle(0, 0, w, h, state().bg_color, 1);
}

namespace {

constexpr double coin_box_gap = 12;   // between the score's last digit and the coin ring
constexpr double ring_sprite_size = 80;
constexpr double ring_height = 48;    // the ring at scale 0.6 around a single digit
constexpr double ring_side_room = 12; // between the count and the ring on each side

}  // namespace

score_layout score_display_layout(const GameState& g) {
  static const font_ref big = font("fnt_ui_ingame_big");
  static const font_ref coins_font = font("fnt_coins");
  // Asked every step (by the score's drawing, and the pop-up beside it) while the numbers and
  // the fonts mostly stay the same: a text is measured again only when its number or its font
  // changed. The numbers compare by their bits, as -0 and 0 may print differently.
  struct measured {
    double number;
    int revision;
    bool operator==(const measured& o) const {
      return std::memcmp(&number, &o.number, sizeof number) == 0 && revision == o.revision;
    }
  };
  const measured points{g.points, big ? big->revision : 0};
  const measured coins{g.coins, coins_font ? coins_font->revision : 0};
  static std::optional<measured> points_measured, coins_measured;
  static double sw = 0, sh = 0, cw = 0;
  if (points_measured != points) {
    const std::string score = number_to_text(g.points);
    draw_set_font(big);
    sw = string_width(score);
    sh = string_height(score);
    points_measured = points;
  }
  if (coins_measured != coins) {
    draw_set_font(coins_font);
    cw = string_width(whole_text(g.coins));
    coins_measured = coins;
  }
  // Measuring leaves the coins' font set, and so does a layout that measured nothing.
  draw_set_font(coins_font);

  score_layout l;
  l.score_left = g.scorex - sw / 2;
  l.score_right = g.scorex + sw / 2;
  l.score_top = g.scorey;
  l.score_bottom = g.scorey + sh;
  const double ring_width = std::max(ring_height, cw + 2 * ring_side_room);
  l.box_left = l.score_right + coin_box_gap;
  l.box_right = l.box_left + ring_width;
  l.ring_x = l.box_left + ring_width / 2;
  l.ring_y = g.scorey + 32;
  l.ring_xscale = ring_width / ring_sprite_size;
  l.ring_yscale = ring_height / ring_sprite_size;
  l.count_x = l.ring_x - cw / 2;
  l.count_y = l.ring_y;
  return l;
}

bool score_display_shown() { return instance_exists<game_ctrl>() && !instance_exists<countdown_321>(); }

void game_ctrl::on_draw() {
  if (instance_exists<countdown_321>()) return;
  const GameState& g = state();
  static const font_ref big = font("fnt_ui_ingame_big");
  static const font_ref coins_font = font("fnt_coins");
  static const sprite_ref ring = sprite("spr_enemy_mask");

  const score_layout l = score_display_layout(g);
  draw_set_font(big);
  draw_set_halign(halign::center);
  draw_set_valign(valign::top);
  draw_text(g.scorex, g.scorey, number_to_text(g.points), c_white, 1);

  xcoin = l.count_x;
  ycoin = l.count_y;
  // The outline ring: drawn twice, the second a little smaller in the background colour.
  draw_sprite_ext(ring, 0, l.ring_x, l.ring_y, l.ring_xscale, l.ring_yscale, 0, c_white, 0.2);
  draw_sprite_ext(ring, 0, l.ring_x, l.ring_y, l.ring_xscale * 5 / 6, l.ring_yscale * 5 / 6, 0, g.bg_color, 0.2);

  draw_set_font(coins_font);
  draw_set_halign(halign::left);
  draw_set_valign(valign::middle);
  draw_text(xcoin, ycoin, whole_text(g.coins), c_white, 1);
}

}  // namespace zb
