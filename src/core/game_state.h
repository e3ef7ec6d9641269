// GameState: the one record of game-wide values through which the game's objects talk to each
// other. The boot (game_init) gives every field its starting value; the fields are listed by
// what they serve: stored settings, the game in progress, the play field, the score display,
// fixed colours and thresholds, characters, lifetime totals, services and screenshot surfaces.
#pragma once
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets.h"
#include "platform/color.h"

namespace zb {

class trace_writer;

struct GameState {
  // Settings the settings file stores.
  double highscore = 0;
  double games = 0;
  double music = 1;
  double fps_skip = 0;
  double control_method = 1;  // 0 touch (plus arrow keys and gamepad on desktop), 1 tilt
  double coins_gift = 0;
  double char_coins_value = 100;
  double sfx = 1;  // sound effects; not stored, follows music through the sound switches
  // 1: the view stays level and shakes are a brief nudge. Only what is drawn changes, never the
  // game: the same random picks are drawn either way, so a recording plays the same.
  double reduce_motion = 0;

  // The game in progress.
  double points = 0;
  double hits = 0;
  double coins = 0;
  double combo = 0;
  double game_env = 0;
  double game_current_chr = 0;
  std::array<std::vector<int>, 5> game_env_chr;
  double game_env_max = 5;
  sound_ref current_music = nullptr;
  double game_real_fps = 50;

  // Play field.
  double block_size = 72;
  double block_y = 720.0 / 2 + 144;
  double block_max = 17;
  std::vector<int> block_list;
  double current_block = 0;
  double block_floor_y = 0;

  // Score display.
  double scorex = 640, scorey = 16, scorex_target = 640, scorey_target = 16;

  // Colours and thresholds, fixed for the whole run.
  rgb bg_color{0, 0, 0};
  rgb p_color{255, 255, 255};
  std::array<rgb, 6> e_color{rgb{255, 255, 70}, rgb{255, 28, 36}, rgb{35, 100, 255},
                             rgb{0, 255, 200},  rgb{100, 255, 35}, rgb{255, 35, 100}};
  std::array<double, 6> level{1000, 5000, 10000, 50000, 100000, 500000};

  // Characters (one per frame of spr_player; 0 is "Random").
  double current_character = 0;
  double random_character = 0;
  double max_character = 49;
  std::vector<double> unlocked_character;
  std::vector<std::string> name_character;

  // Lifetime totals, loaded by the records controller.
  double total_time = 0;
  double total_points = 0;
  double total_die_water = 0;
  double total_die_enemy = 0;
  double total_wall_jump = 0;
  double total_continue = 0;
  std::string local_data = "zogbim_local_data.ini";

  // Services.
  std::string inter_id;
  std::string googleplay_leaderboard_id;

  // Render surfaces of the death screenshot; -1 is none.
  int screenshot_surface = -1;
  int screenshot_small_surface = -1;
};

// The one record; reached through state(), inline because the game's handlers read it in
// nearly every call.
extern GameState game_state_now;
inline GameState& state() { return game_state_now; }
// A fresh record, as before the boot's first step.
void reset_state();
// Every scalar field under its own name, for the trace.
void trace_state(trace_writer& out);
// The numeric fields by name (all scalar fields but the surface handles): the trace lists them
// and a replay restores them.
struct state_number {
  std::string_view name;  // with its length: the trace reads every name every frame
  double GameState::*field;
};
const std::vector<state_number>& state_numbers();

// The music track of an environment, 0 to 4.
sound_ref environment_music(int env);

}  // namespace zb
