/*
 * Puts the replay's speed and Back buttons on the screen and answers them from the live input. The
 * two area functions supply both the drawn boxes and the tap tests, so a button answers exactly
 * where it is seen. Speed is kept on the tape itself, which the label and the mark read back when
 * drawn.
 */
#include "records/replay_controls.h"

#include <string>

#include "records/game_replays.h"

namespace zb {

ZB_REGISTER_KIND(replay_controls);

namespace {

constexpr double margin = 24, button_w = 112, button_h = 56;

bool inside(const bbox& b, const touch_point& p) {
  return p.x >= b.left && p.x < b.right && p.y >= b.top && p.y < b.bottom;
}

void draw_button(const bbox& b, const std::string& text) {
  draw_rectangle(b.left, b.top, b.right, b.bottom, c_black, 0.6);
  draw_rectangle(b.left, b.top, b.right, b.bottom, c_white, 1, true);
  draw_set_halign(halign::center);
  draw_set_valign(valign::middle);
  draw_text((b.left + b.right) / 2, (b.top + b.bottom) / 2, text, c_white, 1);
}

}  // namespace

void replay_controls::on_create() {
  outside_game = true;
  depth = -10000;
}

bbox replay_controls::speed_area() {
  // Leaves room for Back and a margin on each side of it: in a room 720 wide, Back spans 584 to
  // 696 and this button 448 to 560.
  const double right = room_width() - margin - button_w - margin;
  return {right - button_w, margin, right, margin + button_h};
}

bbox replay_controls::back_area() {
  const double right = room_width() - margin;
  return {right - button_w, margin, right, margin + button_h};
}

void replay_controls::on_step() {
  const input_state& live = rt().tape.live;
  const touch_point& pointer = live.mouse();
  if (live.key_pressed(vk_backspace) || (pointer.released && inside(back_area(), pointer))) {
    leave_replay();
    // Leaving ends the step, so a speed press in the same frame is ignored.
    return;
  }
  if (live.key_pressed(vk_enter) || (pointer.released && inside(speed_area(), pointer))) {
    int& speed = rt().tape.speed;
    // Cycles 1, 2, 4 and back to 1.
    speed = speed >= 4 ? 1 : speed * 2;
  }
}

void replay_controls::on_draw_gui() {
  static const font_ref f = font("fnt_ui_ingame");
  draw_set_font(f);
  draw_set_halign(halign::left);
  draw_set_valign(valign::top);
  // The mark blinks slowly, as on an arcade cabinet's attract screen.
  const bool lit = (rt().frame() / 25) % 2 == 0 || rt().tape.speed > 1;
  // At 1x the mark is bright for frames 0 to 24 and dim for 25 to 49; at higher speeds it stays
  // bright.
  draw_rectangle(margin, margin + 18, margin + 16, margin + 34, rgb{255, 28, 36}, lit ? 1 : 0.3);
  draw_text(margin + 28, margin + 8, "REPLAY", c_white, 1);
  draw_button(speed_area(), std::to_string(rt().tape.speed) + "x");
  draw_button(back_area(), "Back");
}

}  // namespace zb
