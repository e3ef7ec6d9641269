#include "ui/first_time_control_button.h"

#include "core/controls.h"
#include "core/game_state.h"
#include "core/room_change.h"
#include "core/rooms.h"
#include "records/datamap.h"

namespace zb {

ZB_REGISTER_KIND(first_time_control_button);

namespace {

sprite_ref picture_of(int method) {
  static const sprite_ref tilt = sprite("spr_first_time_tilt");
  static const sprite_ref touch = sprite("spr_first_time_touch");
  return method == 1 ? tilt : touch;
}

}  // namespace

void first_time_control_button::on_create() {
  _method = 1;
  // The rim is what the finger hits; the picture inside is animated by the runtime.
  mask_index = sprite("spr_first_time_control_mask");
  focus = focus_role::control;
  m_sprite = picture_of(_method);
  sprite_index = m_sprite;
  image_speed = 0.05;
  // The picture is picked once the controller has set _method.
  alarm[0] = 2;
}

void first_time_control_button::on_alarm_0() {
  m_sprite = picture_of(_method);
  sprite_index = m_sprite;
}

void first_time_control_button::on_step() { image_angle += 1; }

void first_time_control_button::on_tap() {
  GameState& g = state();
  g.control_method = _method;
  // Written at once: the choice must hold even if the first game is never finished.
  change_datamap();
  room_change(ro_game, room_speed() / 3);
}

bool first_time_control_button::recommended() const {
  // Tilt only where the device has a tilt to steer with.
  return (_method == 1) == has_tilt_sensor();
}

void first_time_control_button::on_draw() {
  static const sprite_ref rim = sprite("spr_first_time_control_mask");
  draw_sprite_ext(rim, 0, x, y, 1, 1, image_angle, c_white, 1);
  draw_sprite_ext(rim, 0, x, y, 0.95, 0.95, image_angle, c_black, 1);
  draw_sprite_ext(m_sprite, image_index, x, y, 1, 1, 0, c_white, 1);
  if (recommended()) {
    static const font_ref f = font("fnt_ui_ingame");
    draw_set_font(f);
    draw_set_halign(halign::center);
    draw_set_valign(valign::top);
    const double below_rim = rim->height - rim->yorigin + 16;
    draw_text(x, y + below_rim, "RECOMMENDED", c_white, 1);
  }
}

}  // namespace zb
