/*
 * Panels are moved in by an alarm and out by their `die` flag. Creation only arms the alarm, so
 * the creator has half a second to set `xtarget` and `ytarget`; the tweens take them when it
 * fires.
 */
#include "gameover/panel_object.h"

#include "characters/unlock_new_character.h"
#include "ui/die_death_ui.h"

namespace zb {

ZB_REGISTER_KIND(panel_object);

void panel_object::on_create() {
  takes_press = true;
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

// Goes by the runtime's press target; the pointer's position isn't tested here.
bool panel_object::released_over() const { return mouse().released && rt().press_target() == this; }

bool panel_object::held_over() const { return mouse().held && rt().press_target() == this; }

bool gift_screen_open() { return instance_exists<unlock_new_character>(); }

}  // namespace zb
