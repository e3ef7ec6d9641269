/*
 * Fills the settings room from one controller: creating it spawns four switches and two buttons,
 * which then run on their own. The controller keeps no state of its own; it draws the heading and
 * answers the Back key.
 */
#include "ui/settings_ctrl.h"

#include "core/controls.h"
#include "core/room_change.h"
#include "core/room_contents.h"
#include "core/rooms.h"
#include "ui/settings_switches.h"
#include "ui/slide_up_buttons.h"

namespace zb {

ZB_REGISTER_KIND(settings_ctrl);

void build_ro_settings() { instance_create<settings_ctrl>(0, 0); }

void settings_ctrl::on_create() {
  // A row reaches from x - 240 to x + 308, so the shift of 32 nearly centres it: 272 pixels to the
  // left of the middle, 276 to the right.
  const double sx = room_width() / 2 - 32, cy = room_height() / 2;
  instance_create<settings_reduce_motion>(sx, cy + 128);
  instance_create<settings_control>(sx, cy + 64);
  instance_create<settings_sound>(sx, cy);
  instance_create<settings_fps>(sx, cy - 64);
  // They start well below the screen and rise to their line near the bottom.
  if (!instance_exists<normal_play_button>())
    instance_create<normal_play_button>(room_width() / 2 + 128, room_height() * 2);
  if (!instance_exists<credits_button>()) instance_create<credits_button>(room_width() / 2 - 128, room_height() * 2);
}

void settings_ctrl::on_key_press(key_code key) {
  if (is_back_key(key)) room_change(ro_menu, room_speed() / 3);
}

void settings_ctrl::on_draw() {
  static const font_ref big = font("fnt_ui_ingame_big");
  draw_set_font(big);
  draw_set_halign(halign::center);
  draw_set_valign(valign::middle);
  draw_text(room_width() / 2, 128, "Settings", c_white, 1);
}

}  // namespace zb
