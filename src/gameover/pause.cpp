#include "gameover/pause.h"

#include "core/controls.h"
#include "core/room_change.h"
#include "core/rooms.h"
#include "platform/device.h"

namespace zb {

ZB_REGISTER_KIND(pause);

void pause::on_create() {
  depth = -1000;
  // Say what resumes and what leaves with the inputs this device has.
  if (on_desktop())
    txt = " The Game is paused#Click, Enter, Space or pad A to continue#Esc, Backspace or pad B to exit";
  else if (on_browser() && device_touch_screen())
    txt = " The Game is paused#Tap To Continue";  // a phone's browser has no back button of the game's
  else if (on_browser())
    txt = " The Game is paused#Tap, click, Enter, Space or pad A to continue#Backspace or pad B to exit";
  const auto file = rt().save_dir / "ps.png";
  backdrop = nullptr;
  if (draw_save_screenshot(file)) {
    backdrop = sprite_add_png(file, 0, 0);
    if (backdrop && backdrop->placeholder) backdrop = nullptr;
  }
  audio_pause_all();
  rt().deactivate_all_but(this);
}

void pause::on_step() {
  view().angle = 0;
  // The draw skipper is inactive too and may have left drawing off; the still screen is cheap.
  rt().draw_enabled = true;
  if (mouse().released || confirm_pressed()) {
    rt().activate_all();
    audio_resume_all();
    instance_destroy(*this);
  } else if (back_pressed()) {
    rt().activate_all();
    room_change(ro_menu, room_speed() / 3);
    instance_destroy(*this);
  }
}

void pause::on_draw() {
  // The picture is of the whole screen (which phones may draw smaller than the room), so it is
  // stretched over what the view shows.
  if (backdrop) {
    const double xs = view().width / backdrop->width, ys = view().height / backdrop->height;
    draw_sprite_ext(backdrop, 0, view().x, view().y, xs, ys, 0, c_white, 1);
  }
  draw_rectangle(0, 0, room_width(), room_height(), c_black, 0.5);
  static const font_ref f = font("fnt_ui_ingame");
  draw_set_font(f);
  draw_set_halign(halign::center);
  draw_set_valign(valign::middle);
  draw_text(room_width() / 2, room_height() / 2, txt, c_white, 1);
}

}  // namespace zb
