/*
 * Cuts a square around the place of death out of the saved game screenshot and shows it as a
 * swaying card. Alarms prepare the picture after half a second and tuck the card into the share
 * button after two; a press on the card can do both earlier. These steps only set targets, and the
 * end step eases position, scale and angle towards them. `active` turns 1 only once the picture is
 * loaded, and until then just the card's back is drawn.
 */
#include "gameover/screenshot_share.h"

#include <cmath>

#include "core/game_state.h"
#include "gameover/panel_object.h"
#include "gameover/screenshot_share_button.h"
#include "play/player_dead.h"
#include "ui/die_death_ui.h"

namespace zb {

ZB_REGISTER_KIND(screenshot_share);

namespace {

constexpr double home_scale = 0.5;
constexpr double sway_angle = 5;
constexpr double picture_side = 480;  // on screen, at scale 1, whatever the surface's size

}  // namespace

// Scales the death point from room to surface pixels, then shifts the square's centre until no
// side sticks out. On a 540 by 720 surface the side is 480; a death in the bottom left corner
// moves the centre from (0, 720) to (240, 480), so the cut starts at (0, 240).
screenshot_cut cut_around(int surface_w, int surface_h, double death_x, double death_y, double room_w,
                          double room_h) {
  const int s = surface_h * 480 / 720;
  double px = surface_w * death_x / room_w;
  double py = surface_h * death_y / room_h;
  // Moved in pixel steps, as far as needed: the square always fits, being two thirds of the height.
  while (px + s / 2.0 > surface_w) px -= 1;
  while (px - s / 2.0 < 0) px += 1;
  while (py + s / 2.0 > surface_h) py -= 1;
  while (py - s / 2.0 < 0) py += 1;
  return {static_cast<int>(std::floor(px - s / 2.0)), static_cast<int>(std::floor(py - s / 2.0)), s};
}

std::filesystem::path screenshot_file() { return rt().save_dir / "death_screenshot.png"; }
std::filesystem::path screenshot_small_file() { return rt().save_dir / "death_screenshot_small.png"; }

void screenshot_share::on_create() {
  depth = panel_depth - 10;
  static const sprite_ref back = sprite("spr_screenshot_back");
  sprite_index = back;
  // The mask stays the card's back when prepare() swaps `sprite_index` for the picture.
  mask_index = back;
  xtarget_real = room_width() / 8 + 48;
  ytarget_real = room_height() / 2 - 96;
  xtarget = xtarget_real;
  ytarget = ytarget_real;
  image_xscale = image_yscale = 0;
  scale_target = home_scale;
  active = 0;
  go_to_button = 1;
  image_angle_target = 0;
  sw = sh = render_surface_height() * 480 / 720;
  alarm[1] = 1;
  alarm[3] = room_speed() / 2;
  alarm[4] = room_speed() * 2;
}

void screenshot_share::on_alarm_1() {
  // The first sway goes to a random side; after that the sign flips every two seconds.
  image_angle_target = image_angle_target == 0 ? choose({sway_angle, -sway_angle}) : -image_angle_target;
  alarm[1] = room_speed() * 2;
}

void screenshot_share::on_alarm_3() { prepare(); }

void screenshot_share::on_alarm_4() {
  const screenshot_share_button* button = instance_first<screenshot_share_button>();
  if (!button) {
    // The button may not exist yet, so look again in a third of a second.
    alarm[4] = room_speed() / 3;
    return;
  }
  if (go_to_button == 1) tuck_into(*button);
}

// Each early return leaves `active` at 0, so a later press on the card tries again.
void screenshot_share::prepare() {
  GameState& g = state();
  const player_dead* body = instance_first<player_dead>();
  if (!surface_exists(g.screenshot_surface) || !body) return;

  surface_free(g.screenshot_small_surface);
  const int w = surface_get_width(g.screenshot_surface), h = surface_get_height(g.screenshot_surface);
  g.screenshot_small_surface = surface_create(w, h);
  if (!surface_exists(g.screenshot_small_surface)) return;

  // Centred on where the body was created, since it may have moved by now.
  cut = cut_around(w, h, body->xstart, body->ystart, room_width(), room_height());
  sw = sh = cut.side;
  surface_set_target(g.screenshot_small_surface);
  // The negative offset brings the cut's corner to (0, 0), so the save below can take `sw` by `sh`
  // pixels from there.
  draw_surface_ext(g.screenshot_surface, -cut.left, -cut.top, 1, 1, 0, c_white, 1);
  surface_reset_target();

  const bool saved_small = surface_save_png(g.screenshot_small_surface, screenshot_small_file(), 0, 0, sw, sh, true);
  surface_save_png(g.screenshot_surface, screenshot_file(), 0, 0, w, h, true);
  // Without its file (the surfaces were lost, nothing renders) the card stays empty, and the
  // share buttons never share.
  if (!saved_small) return;
  picture = sprite_add_png(screenshot_small_file(), sw / 2.0, sh / 2.0);
  if (!picture || picture->placeholder) {
    picture = nullptr;
    return;
  }
  sprite_index = picture;
  active = 1;
}

void screenshot_share::go_home() {
  xtarget = xtarget_real;
  ytarget = ytarget_real;
  scale_target = home_scale;
  tucked_button = 0;
}

void screenshot_share::tuck_into(const instance& button) {
  xtarget = button.x;
  ytarget = button.y;
  scale_target = 0;
  tucked_button = button.id;
}

void screenshot_share::on_step() {
  if (die == 1) return;
  const touch_point& p = mouse();
  if (!p.pressed) return;
  const bbox b = bounds();
  if (b.empty() || p.x < b.left || p.x >= b.right || p.y < b.top || p.y >= b.bottom) return;
  if (active == 0) prepare();
  // An exact comparison works here: `xtarget` is assigned whole, and only `x` is eased.
  if (xtarget == xtarget_real)
    if (const screenshot_share_button* button = instance_first<screenshot_share_button>()) tuck_into(*button);
}

void screenshot_share::on_end_step() {
  if (die_death_ui(*this, die)) return;
  if (die == 1) scale_target = 0;
  // Each frame covers a fifth of what is left: 100 pixels away becomes 80, then 64.
  x += (xtarget - x) / 5;
  y += (ytarget - y) / 5;
  image_xscale += (scale_target - image_xscale) / 5;
  image_yscale = image_xscale;
  image_angle += (image_angle_target - image_angle) / 10;
}

void screenshot_share::on_draw() {
  static const sprite_ref back = sprite("spr_screenshot_back");
  draw_sprite_ext(back, 0, x, y, image_xscale, image_yscale, image_angle, c_white, 1);
  if (active != 1 || !picture) return;
  double sx = image_xscale, sy = image_yscale;
  if (on_phone() && picture->width > 0) {
    // The cut's size follows the surface, so it is brought back to a fixed side: a 960 pixel
    // picture gets a factor of 0.5.
    sx *= picture_side / picture->width;
    sy *= picture_side / picture->width;
  }
  draw_sprite_ext(picture, 0, x, y, sx, sy, image_angle, c_white, 1);
}

}  // namespace zb
