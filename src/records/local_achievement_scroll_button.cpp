/*
 * Runs a page arrow that turns taps into page requests on the camera. The camera owns the target
 * page; the arrow reads it back each step to choose its opacity, and follows the view for its
 * position.
 */
#include "records/local_achievement_scroll_button.h"

#include <cmath>

#include "records/local_camera.h"

namespace zb {

ZB_REGISTER_KIND(local_achievement_scroll_button);

void local_achievement_scroll_button::on_create() {
  sprite_index = sprite("spr_local_achievement_scroll_button");
  focus = focus_role::control;
  image_speed = 0;
  scale = 1;
  scale_target = 1;
  ytarget = room_height() - 92;
  alarm[0] = room_speed() / 2;
}

void local_achievement_scroll_button::on_alarm_0() {
  tween.play(*this, tween_prop::y, y, ytarget, room_speed() / 3, ease::in_out_sine);
}

void local_achievement_scroll_button::on_alarm_1() { scale_target = 1; }

void local_achievement_scroll_button::on_tap() {
  // A dimmed arrow still answers; the camera ignores a request past the end.
  if (local_camera* cam = instance_first<local_camera>()) {
    if (dir == 1) {
      cam->next_page();
    } else {
      cam->previous_page();
    }
  }
  scale_target = 1.5;
  // Four steps later the target returns to 1, well before the scale reaches 1.5: it eases by a
  // tenth of the gap, 1 to 1.05 to 1.095.
  alarm[1] = 4;
}

void local_achievement_scroll_button::on_end_step() {
  const view_state& v = view();
  x = v.x + v.width / 2 + dir * v.width / 4;
  image_xscale = dir * scale;
  image_yscale = std::abs(image_xscale);
  scale += (scale_target - scale) * 0.1;
  const local_camera* cam = instance_first<local_camera>();
  const double end = dir == 1 ? (cam ? cam->last_page_x() : 0) : 0;
  // Compares the camera's target, not its position, so the arrow dims as soon as the last page is
  // requested.
  image_alpha = cam && cam->xtarget == end ? 0.7 : 1;
}

void local_achievement_scroll_button::on_draw() {
  draw_sprite_ext(sprite_index, 0, x, y, image_xscale, image_yscale, 0, c_white, image_alpha);
}

}  // namespace zb
