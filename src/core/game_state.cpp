#include "core/game_state.h"

#include <string>

#include "platform/trace_writer.h"

namespace zb {

namespace {
GameState the_state;
}

GameState& state() { return the_state; }

void reset_state() { the_state = GameState{}; }

sound_ref environment_music(int env) {
  static const char* names[5] = {"snd_music_0", "snd_music_1", "snd_music_2", "snd_music_3", "snd_music_4"};
  return sound(names[env < 0 || env > 4 ? 0 : env]);
}

void trace_state(trace_writer& out) {
  const GameState& g = the_state;
  const std::pair<const char*, double> numbers[] = {
      {"highscore", g.highscore},
      {"games", g.games},
      {"music", g.music},
      {"fps_skip", g.fps_skip},
      {"control_method", g.control_method},
      {"coins_gift", g.coins_gift},
      {"char_coins_value", g.char_coins_value},
      {"sfx", g.sfx},
      {"points", g.points},
      {"hits", g.hits},
      {"coins", g.coins},
      {"combo", g.combo},
      {"game_env", g.game_env},
      {"game_current_chr", g.game_current_chr},
      {"game_env_max", g.game_env_max},
      {"game_real_fps", g.game_real_fps},
      {"block_size", g.block_size},
      {"block_y", g.block_y},
      {"block_max", g.block_max},
      {"current_block", g.current_block},
      {"block_floor_y", g.block_floor_y},
      {"scorex", g.scorex},
      {"scorey", g.scorey},
      {"scorex_target", g.scorex_target},
      {"scorey_target", g.scorey_target},
      {"current_character", g.current_character},
      {"random_character", g.random_character},
      {"max_character", g.max_character},
      {"total_time", g.total_time},
      {"total_points", g.total_points},
      {"total_die_water", g.total_die_water},
      {"total_die_enemy", g.total_die_enemy},
      {"total_wall_jump", g.total_wall_jump},
      {"total_continue", g.total_continue},
      {"screenshot_surface", static_cast<double>(g.screenshot_surface)},
      {"screenshot_small_surface", static_cast<double>(g.screenshot_small_surface)},
  };
  for (auto [name, value] : numbers) out.field(name, value);
  out.field("current_music", g.current_music ? std::string_view(g.current_music->name) : std::string_view(""));
  out.field("local_data", g.local_data);
  out.field("inter_id", g.inter_id);
  out.field("googleplay_leaderboard_id", g.googleplay_leaderboard_id);
}

}  // namespace zb
