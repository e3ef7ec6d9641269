#include "ui/help_ctrl.h"

#include "core/game_settings.h"
#include "core/room_contents.h"
#include "ui/buttons.h"
#include "ui/credits_button_parent.h"
#include "ui/slide_up_buttons.h"

namespace zb {

ZB_REGISTER_KIND(help_ctrl);

namespace {

constexpr double rate_x = 1100;  // the rate button, in the bottom row right of the back button

}  // namespace

void build_ro_credits() { instance_create<help_ctrl>(0, 0); }

void help_ctrl::on_create() {
  if (!instance_exists<back_button>()) instance_create<back_button>(room_width() / 2, room_height() + 240);
  const double ex = room_width() / 2 + 256, cy = room_height() / 2;
  const auto entry = [ex](double ey, const credit_entry& c) {
    credits_button_create(ex, ey, c.caption, c.label, c.link);
  };
  entry(cy - ypad, credit_author());
  entry(cy, credit_music());
  entry(cy + ypad, credit_tool());
  // A player who looks at the credits likes the game: the store page is one tap away here.
  instance_create<rate_button>(rate_x, room_height() - 92);
}

void help_ctrl::on_draw() {
  static const sprite_ref logo = sprite("spr_krev_logo");
  draw_sprite_ext(logo, 0, room_width() / 2 - 256, room_height() / 2, 1, 1, 0, c_white, 1);
  static const font_ref f = font("fnt_credits");
  draw_set_font(f);
  draw_set_halign(halign::right);
  draw_set_valign(valign::middle);
  draw_text(rate_x - 76, room_height() - 92, "Rate the game", c_white, 1);
  draw_set_halign(halign::left);
  draw_set_valign(valign::top);
}

}  // namespace zb
