#include "ui/menu_ctrl.h"

#include <numeric>

#include "core/controls.h"
#include "core/game_state.h"
#include "core/room_change.h"
#include "core/room_contents.h"
#include "core/rooms.h"
#include "play/block.h"
#include "play/water_inback.h"
#include "ui/buttons.h"
#include "ui/menu_taptostart.h"
#include "ui/menu_text_tag.h"
#include "ui/menu_title.h"
#include "ui/player_menu.h"

namespace zb {

ZB_REGISTER_KIND(menu_ctrl);

void build_ro_menu() { instance_create<menu_ctrl>(0, 0); }

namespace {

void go_to(int target) { room_change(target, room_speed() / 3); }

constexpr key_code key_s = static_cast<key_code>('s');
constexpr key_code key_m = static_cast<key_code>('m');

}  // namespace

void menu_ctrl::on_create() {
  xtitle = room_width() / 2;
  ytitle = room_height() / 2 - 284;
  ytaptostart = ytitle + 200;
  ybutton = ytaptostart + 84;

  instance_create<menu_title>(xtitle + 12, ytitle);
  instance_create<menu_taptostart>(xtitle, ytaptostart);

  GameState& g = state();
  // An invisible square behind the title and the bar, as wide as the bar, for the character to
  // bounce on: a block_size tile scaled up to 516 pixels.
  wall& square = instance_create<wall>(xtitle, room_height() / 2);
  square.image_xscale = 43.0 / 6;
  square.image_yscale = 43.0 / 6;

  const double step = button_size + p;
  instance_create<achievment_button>(xtitle - step, ybutton);
  instance_create<characters_button>(xtitle, ybutton);
  instance_create<settings_button>(xtitle + step, ybutton);
  instance_create<menu_text_tag>(xtitle, ybutton + 64);

  // The frame reaches twelve tiles above the room: the character starts and bounces up there.
  const double bs = g.block_size;
  for (int i = -12; i <= 11; ++i) {
    instance_create<wall>(0, i * bs);
    instance_create<wall>(room_width(), i * bs);
  }
  for (int j = -12; j <= 17; ++j) instance_create<wall>(j * bs, 0);

  g.block_max = 17;
  g.block_list.resize(17);
  std::iota(g.block_list.begin(), g.block_list.end(), 0);
  create_block_line();

  instance_create<water_inback>(0, 0);
  // The demo character drops in from above the top edge, onto the square behind the title.
  instance_create<player_menu>(xtitle, -320);
}

void menu_ctrl::on_key_press(key_code key) {
  if (key == key_s) {
    go_to(ro_settings);
  } else if (key == key_m) {
    go_to(ro_characters);
  } else if (is_back_key(key)) {
    // A second press within half a second of the one that opened the window quits.
    if (alarm[0] > room_speed() / 2) {
      game_end();
      return;
    }
    alarm[0] = room_speed();
  }
}

void menu_ctrl::on_end_step() {
  const bool enter = keyboard_check_pressed(vk_enter);
  if (enter) go_to(ro_game);
  const touch_point& m = mouse();
  if (!m.released && !enter) return;
  if (collision_point<button_parent>(m.x, m.y)) return;
  const button_parent* first = instance_first<button_parent>();
  const double row_y = first ? first->y : ybutton;
  const double cx = room_width() / 2;
  if (m.x > cx - 240 && m.x < cx + 240 && m.y < row_y - 48) go_to(ro_game);
}

}  // namespace zb
