/*
 * Four alarms run the line: one starts the grow-in, one swaps the two texts, and two end a message
 * and its shake. A new message restarts the last two on every tag.
 */
#include "ui/menu_text_tag.h"

#include "core/game_state.h"
#include "core/number_to_text.h"
#include "ui/die_death_ui.h"

namespace zb {

ZB_REGISTER_KIND(menu_text_tag);

namespace {

double swap_frames() { return room_speed() * 3; }

}  // namespace

void change_tag_text(std::string_view text, double frames) {
  with_each<menu_text_tag>([&](menu_text_tag& t) {
    t.txt = text;
    t.alarm[0] = frames;
    t.alarm[1] = room_speed() / 4;
  });
}

void menu_text_tag::on_create() {
  const GameState& g = state();
  org_txt[0] = "Games Played: " + number_to_text(g.games);
  org_txt[1] = "BEST SCORE: " + number_to_text(g.highscore);
  txt = org_txt[1];
  alarm[3] = swap_frames();
  image_xscale = 0;
  image_yscale = 0;
  alarm[2] = room_speed() / 2;
  die = 0;
}

void menu_text_tag::on_alarm_0() {
  // A message gives way to the best score, which then gets a full three seconds.
  txt = org_txt[1];
  alarm[3] = swap_frames();
}

// The last shake offset would otherwise leave the line off centre.
void menu_text_tag::on_alarm_1() { x = xstart; }

void menu_text_tag::on_alarm_2() {
  tween.play(*this, tween_prop::xscale, 0, 1, room_speed() / 3, ease::in_out_back);
}

void menu_text_tag::on_alarm_3() {
  // A message keeps the line; the swap waits for it to end.
  if (!alarm[0].running()) txt = txt == org_txt[1] ? org_txt[0] : org_txt[1];
  // Set again even when a message blocked the swap, so the swapping carries on.
  alarm[3] = swap_frames();
}

void menu_text_tag::on_step() {
  die_death_ui(*this, die);
  // Offsets start from xstart, so they stay within 3 pixels.
  if (alarm[1].running()) x = xstart + choose({1.0, -1.0}) * random_range(0.5, 3);
}

void menu_text_tag::on_draw() {
  static const font_ref f = font("fnt_coins");
  draw_set_font(f);
  draw_set_halign(halign::center);
  draw_set_valign(valign::middle);
  // The tween drives only image_xscale, so it serves for both axes.
  draw_text_transformed(x, y, txt, image_xscale, image_xscale, 0, c_white, 1);
}

}  // namespace zb
