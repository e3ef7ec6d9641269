#include "ui/help_ctrl.h"

#include "core/game_settings.h"
#include "core/room_contents.h"
#include "ui/credits_button_parent.h"
#include "ui/slide_up_buttons.h"

namespace zb {

ZB_REGISTER_KIND(help_ctrl);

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
}

void help_ctrl::on_draw() {
  static const sprite_ref logo = sprite("spr_krev_logo");
  draw_sprite_ext(logo, 0, room_width() / 2 - 256, room_height() / 2, 1, 1, 0, c_white, 1);
}

}  // namespace zb
