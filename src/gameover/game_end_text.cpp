#include "gameover/game_end_text.h"

#include <algorithm>
#include <cmath>

#include "characters/unlock_new_character.h"
#include "core/game_state.h"
#include "gameover/game_continue.h"
#include "gameover/game_end_text_beside.h"
#include "records/datamap.h"

namespace zb {

ZB_REGISTER_KIND(game_end_text);

namespace {

constexpr double bar_left = 128, bar_width = 320;
constexpr double icon_offset = 180;

enum icon_frame { icon_star = 0, icon_gift = 1, icon_coins = 2 };

std::string whole(double v) { return std::to_string(std::llround(v)); }

bool gift_due() {
  const GameState& g = state();
  return g.coins_gift >= g.char_coins_value;
}

}  // namespace

void say_beside(double x, double y, const std::string& txt) {
  instance_destroy_all<game_end_text_beside>();
  instance_create<game_end_text_beside>(x, y).txt = txt;
}

void game_end_text::on_create() {
  panel_object::on_create();
  sprite_index = sprite("spr_game_end_text");
  focus = focus_role::control;  // it opens a due gift
  i = 0;
  txt.clear();
  draw_scale = 1;
}

void game_end_text::on_step() {
  // A due gift is offered only when no continue can be paid; otherwise the plate points to the
  // revive, and the gift waits for a game over with fewer coins.
  if (gift_due())
    if (const game_continue* panel = instance_first<game_continue>()) i = panel->cond != 1 ? 2 : 3;
  if (step_die()) return;

  switch (i) {
    case 2: txt = "Open a prize!"; break;
    case 3: txt = " revive needs 10 coins"; break;
    default: txt.clear(); break;
  }
  if (released_over()) tap();
}

void game_end_text::tap() {
  GameState& g = state();
  switch (i) {
    case 1: say_beside(x, y + reply_offset, whole(g.char_coins_value - g.coins_gift) + " Coins left"); break;
    case 2:
      if (gift_due()) {
        g.coins_gift = 0;
        change_datamap();
        instance_create<unlock_new_character>(x, y);
      }
      break;
    case 3: say_beside(x, y + reply_offset, ""); break;
    default: break;
  }
}

void game_end_text::on_end_step() {
  // The pulse of a due gift; eased in the step so undrawn frames take the same random picks.
  if (i == 2) draw_scale += (choose({1.0, 1.2}) - draw_scale) * 0.1;
  // The plate shrinks faster than its scale while it dies.
  draw_scale *= image_xscale;
}

void game_end_text::on_draw() {
  const GameState& g = state();
  draw_sprite_ext(sprite_index, 0, x, y, draw_scale, draw_scale, 0, c_white, 1);

  static const font_ref coins_font = font("fnt_coins");
  draw_set_font(coins_font);
  draw_set_halign(halign::center);
  draw_set_valign(valign::middle);
  if (i == 1) {
    const double fill = g.char_coins_value > 0 ? std::clamp(g.coins_gift / g.char_coins_value, 0.0, 1.0) : 1.0;
    const double a = std::clamp(image_xscale, 0.0, 1.0);
    draw_rectangle(x - bar_left, y - 2, x - bar_left + bar_width, y + 6, rgb{128, 128, 128}, a);
    if (fill > 0) draw_rectangle(x - bar_left, y - 2, x - bar_left + bar_width * fill, y + 6, c_black, a);
  }
  static const sprite_ref icons = sprite("spr_small_icons");
  double icon_x = x - icon_offset;
  if (i != 1 && !txt.empty()) {
    // The icon and the text are centred on the plate together, with a clear gap between them.
    constexpr double gap = 12;
    const double tw = string_width(txt) * draw_scale;
    const double left = x - (icons->width + gap + tw) / 2;
    icon_x = left + icons->width / 2.0;
    draw_text_transformed(left + icons->width + gap + tw / 2, y, txt, draw_scale, draw_scale, 0, c_black, 1);
  }
  const int icon = i == 3 ? icon_coins : icon_gift;
  if (i != 0) draw_sprite_ext(icons, icon, icon_x, y, image_xscale, image_yscale, 0, c_white, 1);
}

}  // namespace zb
