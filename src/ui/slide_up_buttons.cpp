/*
 * Moves buttons up into view and changes room when one is tapped. Each child's on_create runs the
 * base version first, which sets the resting height, then setup, which picks the sprite and arms
 * alarm 0; that alarm starts the rise. Taps and the Back key end in go_to.
 */
#include "ui/slide_up_buttons.h"

#include "core/controls.h"
#include "core/game_state.h"
#include "core/room_change.h"
#include "core/rooms.h"

namespace zb {

ZB_REGISTER_KIND(slide_up_button);
ZB_REGISTER_KIND(back_button);
ZB_REGISTER_KIND(new_play_button);
ZB_REGISTER_KIND(normal_play_button);
ZB_REGISTER_KIND(credits_button);

namespace {

void go_to(int target) { room_change(target, room_speed() / 3); }

}  // namespace

void slide_up_button::on_create() {
  ytarget = room_height() - 92;
  focus = focus_role::control;
}

void slide_up_button::on_alarm_0() {
  // The rise starts from y as it is when the alarm fires, so the creator decides how far below the
  // button begins.
  tween.play(*this, tween_prop::y, y, ytarget, room_speed() / 3, ease::in_out_sine);
}

void slide_up_button::setup(const char* sprite_name, double delay) {
  sprite_index = sprite(sprite_name);
  image_index = 0;
  image_speed = 0;
  alarm[0] = delay;
}

void back_button::on_create() {
  slide_up_button::on_create();
  setup("spr_back_button", room_speed() / 2);
}

void back_button::on_key_press(key_code key) {
  if (is_back_key(key)) go_to(ro_menu);
}

void back_button::on_tap() { go_to(ro_menu); }

void back_button::on_end_step() { x = view().x + view().width / 2; }

void new_play_button::on_create() {
  slide_up_button::on_create();
  setup("spr_new_play_button", 3);
  focus = focus_role::alone;  // the open gift's one way on; the panel behind it waits
}

// new_chr is read at the tap, not at creation, so the creator can still fill it in afterwards.
void new_play_button::on_tap() {
  // Only the game state changes; the character file keeps the earlier choice.
  if (new_chr >= 0) state().current_character = new_chr;
  go_to(ro_game);
}

void new_play_button::on_end_step() { x = room_width() / 2; }

void normal_play_button::on_create() {
  slide_up_button::on_create();
  setup("spr_normal_play_button", 3);
}

void normal_play_button::on_tap() { go_to(ro_game); }

void credits_button::on_create() {
  slide_up_button::on_create();
  setup("spr_credits_button", 3);
}

void credits_button::on_tap() { go_to(ro_credits); }

// Returns x to the column it was created at, whatever moved it during the step.
void credits_button::on_end_step() { x = xstart; }

}  // namespace zb
