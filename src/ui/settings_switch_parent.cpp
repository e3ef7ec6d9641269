#include "ui/settings_switch_parent.h"

#include <algorithm>

#include "play/screenshake_effect.h"
#include "records/datamap.h"

namespace zb {

ZB_REGISTER_KIND(settings_switch_parent);

namespace {

// A release counts for a row when it lies within this many pixels of the row's centre line,
// above or below; rows are 64 apart, so one release never reaches two of them.
constexpr double reach = 16;

}  // namespace

void settings_switch_parent::on_begin_step() {
  const touch_point& p = mouse();
  // The row is judged in room pixels: a switched-off row shakes the view for a moment.
  const double py = p.y + view().y;
  if (p.released && py >= y - reach && py <= y + reach) {
    if (setting_on()) {
      turn_off();
    } else {
      turn_on();
    }
    // Written at once, so a flip survives the program being closed right after it.
    change_datamap();
  }
  active = setting_on() ? 1 : 0;
  txt = label();
}

void settings_switch_parent::on_step() {
  starget = active == 1 ? 32 : 0;
  s += (starget - s) * 0.2;
}

namespace {

rgb mix(rgb a, rgb b, double t) {
  auto m = [t](std::uint8_t x, std::uint8_t y) { return static_cast<std::uint8_t>(x + (y - x) * t + 0.5); };
  return rgb{m(a.r, b.r), m(a.g, b.g), m(a.b, b.b)};
}

}  // namespace

void settings_switch_parent::on_draw() {
  static const font_ref f = font("fnt_ui_settings");
  // Off: a dark track with a grey knob at the left. On: the track fills in bright and the knob,
  // white, sits at the right. The knob keeps a black gap to the white border, so the two never
  // merge, and the states differ in brightness as well as colour, so they read in greyscale too.
  static const rgb on_fill{0, 255, 200};
  static const rgb off_knob{110, 110, 110};
  const double track = x + w / 2;
  const double on = std::clamp(s / 32, 0.0, 1.0);  // 0 at the left end, 1 at the right
  draw_rectangle(track - 4, y - 16, track + 68, y + 16, c_white, 1);
  draw_rectangle(track, y - h, track + 64, y + h, c_black, 1);
  draw_rectangle(track, y - h, track + s, y + h, mix(rgb{128, 128, 128}, on_fill, on), 1);
  draw_rectangle(track + s, y - h, track + s + 32, y + h, c_black, 1);
  draw_rectangle(track + s + 4, y - h + 4, track + s + 28, y + h - 4, mix(off_knob, c_white, on), 1);
  draw_set_font(f);
  draw_set_halign(halign::left);
  draw_set_valign(valign::middle);
  draw_text(x - w / 2, y, txt, c_white, 1);
}

bbox settings_switch_parent::focus_bounds() const {
  // The whole row answers a tap, label and track: the ring goes round both.
  return {x - w / 2 - 8, y - reach - 4, x + w / 2 + 76, y + reach + 4};
}

void settings_switch_parent::shake() const { instance_create<screenshake_effect>(x, y).shake_amount = 2; }

}  // namespace zb
