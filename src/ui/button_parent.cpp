#include "ui/button_parent.h"

#include <algorithm>

#include "characters/unlock_new_character.h"
#include "core/rooms.h"
#include "ui/die_death_ui.h"

namespace zb {

ZB_REGISTER_KIND(button_parent);

void button_parent::on_create() {
  image_xscale = 0;
  image_yscale = 0;
  focus = focus_role::control;
  die = 0;
  active = 0;
  alpha = 1;
  color = c_white;
  // The game-over row is smaller, to leave room for the panel above it.
  static const sprite_ref medium = sprite("spr_button_medium");
  static const sprite_ref small = sprite("spr_button_small");
  my_sprite = room() == ro_game ? small : medium;
  mask_index = my_sprite;
  alarm[1] = room_speed() / 2;
}

void button_parent::on_alarm_1() {
  grown_ = true;
  tween_xscale.play(*this, tween_prop::xscale, 0, xscaletarget, room_speed() / 3, ease::in_out_sine);
  tween_yscale.play(*this, tween_prop::yscale, 0, yscaletarget, room_speed() / 3, ease::in_out_sine);
}

void button_parent::on_step() {
  die_death_ui(*this, die);
  if (die == 1 || !grown_) return;
  // The same test as a tap's, so the button swells where it answers even under a moved view.
  const bool pressed_on = mouse().held && rt().press_target() == this;
  const double target = pressed_on ? 1.2 : 1.0;
  image_xscale += (target - image_xscale) * 0.2;
  image_yscale = image_xscale;
}

void button_parent::on_draw() {
  draw_sprite_ext(my_sprite, 0, x, y, image_xscale, image_yscale, 0, color, alpha);
  // The icon never swells past full size: only the background answers the finger.
  const double s = std::min(image_xscale, 1.0);
  if (icon) draw_sprite_ext(icon, active, x, y, s, s, 0, color, 1);
}

bbox button_parent::focus_bounds() const {
  // The plate drawn fills about three quarters of the background sprite, whose edge is the mask.
  const bbox b = bounds();
  const double cx = (b.left + b.right) / 2, cy = (b.top + b.bottom) / 2;
  const double hw = (b.right - b.left) * 0.375, hh = (b.bottom - b.top) * 0.375;
  return {cx - hw, cy - hh, cx + hw, cy + hh};
}

void button_parent::set_icon(const char* sprite_name) { icon = sprite(sprite_name); }

bool button_parent::gift_on_screen() { return instance_exists<unlock_new_character>(); }

}  // namespace zb
