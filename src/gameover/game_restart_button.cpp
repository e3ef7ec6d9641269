/*
 * The button flies in and shrinks out through the shared panel code, and a tap on it changes to
 * the current room again, which starts it afresh.
 */
#include "gameover/game_restart_button.h"

#include "core/room_change.h"

namespace zb {

ZB_REGISTER_KIND(game_restart_button);

void game_restart_button::on_create() {
  panel_object::on_create();
  sprite_index = sprite("spr_game_restart");
  focus = focus_role::control;
  image_speed = 0;
}

void game_restart_button::on_step() {
  // step_die() comes first because the shrink-out must go on while the button is dying.
  if (step_die() || die == 1 || gift_screen_open()) return;
  if (released_over()) room_change(room(), room_speed() / 3);
}

void game_restart_button::on_draw() { draw_sprite_ext(sprite_index, 0, x, y, image_xscale, image_yscale, 0, c_white, 1); }

}  // namespace zb
