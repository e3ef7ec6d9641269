#include "core/game_init.h"

#include <algorithm>

#include "core/frameskip.h"
#include "core/game_state.h"
#include "core/room_contents.h"
#include "records/datamap.h"
#include "services/start_services.h"

namespace zb {

ZB_REGISTER_KIND(game_init);

void build_ro_init() { instance_create<game_init>(0, 0); }

void scale_game_android() {
  if (!on_phone()) return;
  constexpr double base_w = 1280, base_h = 720, aspect = base_w / base_h;
  int display_w = 0, display_h = 0;
  draw_display_size(display_w, display_h);
  double w, h;
  if (display_w < display_h) {
    w = std::min(base_w, static_cast<double>(display_w));
    h = w / aspect;
  } else {
    h = std::min(base_h, static_cast<double>(display_h));
    w = h * aspect;
  }
  // Whole pixels: rounding to the nearest keeps the 16:9 shape within half a pixel.
  draw_resize_render_surface(static_cast<int>(w + 0.5), static_cast<int>(h + 0.5));
}

void init_html5() {
  view().port_width = room_width() / 2;
  view().port_height = room_height() / 2;
}

void game_init::on_create() {
  scale_game_android();
  if (on_browser()) init_html5();
  alarm[0] = 4;

  reset_state();
  GameState& g = state();
  g.control_method = 1;
  g.game_real_fps = 50;
  g.music = 1;
  g.sfx = 1;
  g.fps_skip = 0;
  g.games = 0;
  g.highscore = 0;
  g.points = 0;
  g.current_music = environment_music(0);
  g.game_env = 0;
  g.coins = 0;
  g.coins_gift = 0;
  g.char_coins_value = 100;

  init_datamap_characters();

  g.scorex = room_width() / 2;
  g.scorey = 16;
  g.scorex_target = g.scorex;
  g.scorey_target = g.scorey;
  g.bg_color = c_black;
  g.p_color = c_white;
  g.e_color = {rgb{255, 255, 70}, rgb{255, 28, 36}, rgb{35, 100, 255},
               rgb{0, 255, 200},  rgb{100, 255, 35}, rgb{255, 35, 100}};
  g.level = {1000, 5000, 10000, 50000, 100000, 500000};
  g.hits = 0;
  g.block_y = room_height() / 2 + 144;
  g.block_size = 72;

  g.screenshot_surface = surface_create(static_cast<int>(room_width()), static_cast<int>(room_height()));
  g.screenshot_small_surface = surface_create(static_cast<int>(room_width()), static_cast<int>(room_height()));

  init_datamap();
  create_records_controller();
  start_services();
}

void game_init::on_alarm_0() {
  int display_w = 0, display_h = 0;
  draw_display_size(display_w, display_h);
  // Small displays thin their drawing by themselves; a saved low-performance choice is applied
  // too, so the setting and the game agree from the first frame.
  if (display_w < 481 || state().fps_skip == 1) instance_create<frameskip>(0, 0);
  scale_game_android();
  room_goto_next();
}

}  // namespace zb
