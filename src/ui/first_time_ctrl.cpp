/*
 * Decides on creation whether the steering question is needed, and either leaves the room or sets
 * out the two choices.
 */
#include "ui/first_time_ctrl.h"

#include "core/game_state.h"
#include "core/room_contents.h"
#include "ui/first_time_control_button.h"

namespace zb {

ZB_REGISTER_KIND(first_time_ctrl);

void build_ro_first_time() { instance_create<first_time_ctrl>(0, 0); }

void first_time_ctrl::on_create() {
  if (state().games != 0) {
    skipping = true;
    // Returning here creates no choice buttons, and skipping keeps on_draw blank for as long as
    // this instance still gets drawn.
    room_goto_next();
    return;
  }
  // The method is set after creation; the button picks its picture again two steps later, so it
  // shows the right one.
  auto& tilt = instance_create<first_time_control_button>(room_width() / 2 - 148, room_height() / 2);
  tilt._method = 1;
  auto& touch = instance_create<first_time_control_button>(room_width() / 2 + 148, room_height() / 2);
  touch._method = 0;
}

void first_time_ctrl::on_draw() {
  if (skipping) return;
  static const font_ref big = font("fnt_ui_ingame_big");
  static const font_ref small = font("fnt_ui_ingame");
  draw_set_halign(halign::center);
  draw_set_valign(valign::top);
  draw_set_font(big);
  draw_text(room_width() / 2, 64, "Choose control", c_white, 1);
  draw_set_font(small);
  draw_text(room_width() / 2, 144, "Can be changed from settings later", c_white, 1);
}

}  // namespace zb
