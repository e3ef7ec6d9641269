#include "records/local_highscore_item.h"

#include "core/number_to_text.h"
#include "records/local_data_ctrl.h"

namespace zb {

ZB_REGISTER_KIND(local_highscore_item);

void local_highscore_item::on_create() {
  ytarget = 176;
  alarm[0] = 2;
}

void local_highscore_item::on_alarm_0() {
  tween.play(*this, tween_prop::y, room_height() + 128, ytarget, room_speed() / 3, ease::in_out_circ);
}

local_highscore_item::row local_highscore_item::row_at(int i) {
  const highscore_table& table = local_highscores();
  return {table.name_at(i), number_to_text(table.value_at(i)), 1 - 0.1 * (i - 1)};
}

void local_highscore_item::on_draw() {
  static const font_ref f = font("fnt_ui_ingame");
  const double left = room_width() / 2 - 256, right = room_width() / 2 + 256;
  draw_set_font(f);
  draw_set_valign(valign::middle);
  for (int i = 1; i <= highscore_table::capacity; ++i) {
    const row r = row_at(i);
    const double ry = y + 36 * i;
    draw_set_halign(halign::left);
    draw_text(left, ry, r.name, c_white, r.alpha);
    draw_set_halign(halign::right);
    draw_text(right, ry, r.value, c_white, r.alpha);
  }
}

}  // namespace zb
