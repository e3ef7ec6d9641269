#include "gameover/screenshot_share_button.h"

#include <algorithm>
#include <cmath>
#include <system_error>

#include "core/game_settings.h"
#include "core/game_state.h"
#include "gameover/game_end_text.h"
#include "gameover/panel_object.h"
#include "gameover/screenshot_share.h"
#include "platform/share.h"
#include "ui/button_parent.h"
#include "ui/menu_text_tag.h"
#include "ui/social_post.h"
#include "play/player_dead.h"
#include "ui/die_death_ui.h"

namespace zb {

ZB_REGISTER_KIND(screenshot_share_base);
ZB_REGISTER_KIND(screenshot_share_button);
ZB_REGISTER_KIND(screenshot_share_button_flying);

namespace {

constexpr double bump_scale = 1.2;
constexpr double hover_side = 64, hover_above = 32;
constexpr double reply_room = 24;  // half the reply line's height and a gap

}  // namespace

std::string share_text(double points) { return "I've got " + std::to_string(std::llround(points)) + " in #Zog_Bim!"; }

void screenshot_share_base::on_create() {
  focus = focus_role::control;
  depth = panel_depth;
  image_xscale = image_yscale = 0;
  active = 0;
  alpha = 1;
  color = c_white;
  die = 0;
  xscaletarget = yscaletarget = 1;
  alarm[1] = room_speed() / 2;
}

void screenshot_share_base::on_alarm_1() { start_grow(); }

void screenshot_share_base::grow(double from_x, double from_y) {
  tween_xscale.play(*this, tween_prop::xscale, from_x, xscaletarget, room_speed() / 3, ease::in_out_sine);
  tween_yscale.play(*this, tween_prop::yscale, from_y, yscaletarget, room_speed() / 3, ease::in_out_sine);
}

void screenshot_share_base::on_step() { die_death_ui(*this, die); }

void screenshot_share_base::on_tap() {
  if (die == 1 || gift_screen_open()) return;
  screenshot_share* card = instance_first<screenshot_share>();
  if (!card) {
    screenshot_share& c = instance_create<screenshot_share>(x, y);
    c.alarm[3] = 2;
    c.go_to_button = 0;
    alarm[0] = room_speed() / 2;
    return;
  }
  std::error_code ec;
  // The card's picture is written off the frame loop; it is whole by the time a player presses.
  if (card->active != 1 || !picture_wait(screenshot_small_file()) || !std::filesystem::exists(screenshot_small_file(), ec))
    return;
  if (card->tucked_into(*this)) {
    card->go_home();
    share();
  } else {
    card->tuck_into(*this);
  }
}

void screenshot_share_base::on_alarm_0() {
  const screenshot_share* card = instance_first<screenshot_share>();
  if (card && card->active == 1)
    share();
  else
    alarm[0] = room_speed() / 2;
}

void screenshot_share_base::share() {
  const std::string text = share_text(state().points);
  const share_result r = share_image({screenshot_small_file(), text, link(), social_post_url_for(text, link())});
  if (r.handed_on) ++shared;
  // Desktop says where the picture went (or that it could not be kept). After a new highscore the
  // game-over screen has no tag text, so the message brings one, where the screen puts it.
  if (r.message.empty()) return;
  if (!instance_exists<menu_text_tag>()) instance_create<menu_text_tag>(room_width() / 2, 228 - 96);
  change_tag_text(r.message, message_frames() * 2);
}

void screenshot_share_button::on_create() {
  screenshot_share_base::on_create();
  static const sprite_ref background = sprite("spr_button_small");
  static const sprite_ref share_icon = sprite("spr_screenshot_share_button");
  my_sprite = background;
  mask_index = background;
  icon = share_icon;
  screen_collision = 0;
}

void screenshot_share_button::on_alarm_2() {
  xscaletarget = yscaletarget = 1;
  alarm[1] = 2;
}

void screenshot_share_button::on_step() {
  screenshot_share_base::on_step();
  if (!alive()) return;
  // The card bumps the button once as it flies in.
  const screenshot_share* card = instance_first<screenshot_share>();
  const bool touching = card && world::overlaps(card->bounds(), bounds());
  if (touching && screen_collision == 0) {
    xscaletarget = yscaletarget = bump_scale;
    alarm[1] = 1;
    alarm[2] = room_speed() * 0.3;
  }
  screen_collision = touching ? 1 : 0;
}

void screenshot_share_button::on_draw() {
  draw_sprite_ext(my_sprite, 0, x, y, image_xscale, image_yscale, 0, color, alpha);
  draw_sprite_ext(icon, active, x, y, image_xscale, image_xscale, 0, color, 1);
}

const std::string& screenshot_share_button::link() const { return store_url(); }

void screenshot_share_button_flying::on_create() {
  screenshot_share_base::on_create();
  static const sprite_ref square = sprite("spr_button_square_mask");
  static const sprite_ref share_icon = sprite("spr_screenshot_share_button_flying");
  mask_index = square;
  icon = share_icon;
}

void screenshot_share_button_flying::start_grow() {
  // Mirrored in the left half, so it always hovers on the side of the body facing the middle.
  xscaletarget = x > room_width() / 2 ? 1 : -1;
  yscaletarget = 1;
  grow(0, 0);
}

void screenshot_share_button_flying::on_step() {
  screenshot_share_base::on_step();
  if (!alive()) return;
  if (const player_dead* body = instance_first<player_dead>()) {
    double ty = body->y - hover_above;
    // Kept below the message plate's reply line, so "N Coins left" never runs into it.
    if (const game_end_text* plate = instance_first<game_end_text>()) {
      const double half = icon ? icon->height / 2.0 : 0;
      ty = std::max(ty, plate->ytarget + game_end_text::reply_offset + reply_room + half);
    }
    x += (body->x - hover_side * image_xscale - x) / 10;
    y += (ty - y) / 10;
  }
}

void screenshot_share_button_flying::on_draw() {
  draw_sprite_ext(icon, active, x, y, image_xscale, std::min(image_yscale, 1.0), 0, color, 1);
}

const std::string& screenshot_share_button_flying::link() const { return maker_url(); }

}  // namespace zb
