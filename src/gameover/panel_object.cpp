#include "gameover/panel_object.h"

#include "characters/unlock_new_character.h"
#include "ui/die_death_ui.h"

namespace zb {

ZB_REGISTER_KIND(panel_object);

namespace {

bool inside(const bbox& b, const touch_point& p) {
  return !b.empty() && p.x >= b.left && p.x < b.right && p.y >= b.top && p.y < b.bottom;
}

}  // namespace

void panel_object::on_create() {
  depth = panel_depth;
  die = 0;
  alarm[0] = room_speed() / 2;
}

void panel_object::on_alarm_0() {
  tween_x.play(*this, tween_prop::x, x, xtarget, room_speed() / 3, ease::in_out_sine);
  tween_y.play(*this, tween_prop::y, y, ytarget, room_speed() / 3, ease::in_out_sine);
}

void panel_object::on_step() { step_die(); }

bool panel_object::step_die() { return die_death_ui(*this, die); }

bool panel_object::released_over() const { return mouse().released && inside(bounds(), mouse()); }

bool panel_object::held_over() const { return mouse().held && inside(bounds(), mouse()); }

bool gift_screen_open() { return instance_exists<unlock_new_character>(); }

}  // namespace zb
