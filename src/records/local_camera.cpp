#include "records/local_camera.h"

#include "core/room_contents.h"
#include "core/rooms.h"

namespace zb {

ZB_REGISTER_KIND(local_camera);

// The lists themselves are built by the records controller once the room shows.
void build_ro_local_highscore() { instance_create<local_camera>(0, 0); }
void build_ro_local_achievement() {
  // Left and right page the list here; the focus moves up and down.
  rt().focus.horizontal = false;
  instance_create<local_camera>(0, 0);
}

void local_camera::next_page() {
  if (xtarget >= last_page_x()) return;
  xtarget += room_width();
  alarm[0] = 2;
}

void local_camera::previous_page() {
  if (xtarget <= 0) return;
  xtarget -= room_width();
  alarm[0] = 2;
}

void local_camera::on_alarm_0() {
  // From wherever the camera is, so a request during a slide turns it smoothly.
  tween.play(*this, tween_prop::x, x, xtarget, room_speed() / 3, ease::in_out_circ);
}

void local_camera::on_key_press(key_code key) {
  if (room() != ro_local_achievement) return;
  if (key == vk_left) previous_page();
  if (key == vk_right) next_page();
}

void local_camera::on_step() { view().x = x; }

void local_camera::on_draw() {
  static const font_ref big = font("fnt_ui_ingame_big");
  const char* title = room() == ro_local_achievement ? "Achievements"
                      : room() == ro_local_highscore ? "Highscores"
                                                     : " NO TITLE ";
  draw_set_font(big);
  draw_set_halign(halign::center);
  draw_set_valign(valign::top);
  draw_text(x + room_width() / 2, 64, title, c_white, 1);
}

}  // namespace zb
