/*
 * Shows the shared highscore table as rows and turns a tap on a row with a replay into playback.
 * Creation finds which positions have one and makes a focus object for each, then alarm 0 slides
 * the list up. Row positions all derive from y, so drawing, tap tests and focus boxes move
 * together during the slide. Names and values are read from the table at every draw, while the
 * replay flags stay as creation found them.
 */
#include "records/local_highscore_item.h"

#include "core/number_to_text.h"
#include "records/game_replays.h"
#include "records/local_data_ctrl.h"

namespace zb {

ZB_REGISTER_KIND(local_highscore_item);
ZB_REGISTER_KIND(local_highscore_watch);

namespace {
constexpr double half_width = 256, row_height = 36, mark_gap = 24;
}  // namespace

void local_highscore_item::on_create() {
  ytarget = 176;
  alarm[0] = 2;
  const auto files = replays_of_table();
  for (int i = 1; i <= highscore_table::capacity; ++i) {
    has_replay[i] = !files[i].empty();
    if (!has_replay[i]) continue;
    auto& watch = instance_create<local_highscore_watch>(x, y);
    watch.row = i;
    watch.list = id;
  }
}

bbox local_highscore_item::row_box(int i) const {
  // The extra 160 takes in the REPLAY mark, drawn to the right of the values. With y at 176, row 1
  // spans 194 to 230 and row 2 spans 230 to 266; the half-open test in row_under gives 230 to row
  // 2 alone.
  const double left = room_width() / 2 - half_width, right = room_width() / 2 + half_width + 160;
  return {left, y + row_height * i - row_height / 2, right, y + row_height * i + row_height / 2};
}

bbox local_highscore_watch::focus_bounds() const {
  // The list is looked up by id on each call, so once it is gone the focus box is simply empty.
  const auto* l = rt().find<local_highscore_item>(list);
  return l ? l->row_box(row) : bbox{};
}

int local_highscore_item::row_under(double px, double py) const {
  for (int i = 1; i <= highscore_table::capacity; ++i) {
    const bbox b = row_box(i);
    if (px >= b.left && px < b.right && py >= b.top && py < b.bottom) return i;
  }
  return 0;
}

void local_highscore_item::on_step() {
  const touch_point& m = mouse();
  if (!m.released) return;
  const int i = row_under(m.x + view().x, m.y + view().y);
  if (i > 0 && has_replay[i]) watch_replay(i);
}

void local_highscore_item::on_alarm_0() {
  tween.play(*this, tween_prop::y, room_height() + 128, ytarget, room_speed() / 3, ease::in_out_circ);
}

local_highscore_item::row local_highscore_item::row_at(int i) {
  const highscore_table& table = local_highscores();
  // Opacity drops a tenth per row, from 1 at position 1 to 0.1 at position 10.
  return {table.name_at(i), number_to_text(table.value_at(i)), 1 - 0.1 * (i - 1)};
}

void local_highscore_item::on_draw() {
  static const font_ref f = font("fnt_ui_ingame");
  static const font_ref caption = font("fnt_caption");
  const double left = room_width() / 2 - half_width, right = room_width() / 2 + half_width;
  draw_set_font(f);
  draw_set_valign(valign::middle);
  for (int i = 1; i <= highscore_table::capacity; ++i) {
    const row r = row_at(i);
    const double ry = y + row_height * i;
    draw_set_halign(halign::left);
    draw_text(left, ry, r.name, c_white, r.alpha);
    draw_set_halign(halign::right);
    draw_text(right, ry, r.value, c_white, r.alpha);
    if (has_replay[i]) {
      // Fully visible on every row: it is a thing to tap, not part of the fading list.
      draw_set_font(caption);
      draw_set_halign(halign::left);
      draw_text(right + mark_gap, ry, "REPLAY", rgb{255, 28, 36}, 1);
      draw_set_font(f);
    }
  }
}

}  // namespace zb
