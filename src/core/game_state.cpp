#include "core/game_state.h"

#include <string>

#include "platform/trace_writer.h"

namespace zb {

GameState game_state_now;

void reset_state() { game_state_now = GameState{}; }

sound_ref environment_music(int env) {
  static const char* names[5] = {"snd_music_0", "snd_music_1", "snd_music_2", "snd_music_3", "snd_music_4"};
  return sound(names[env < 0 || env > 4 ? 0 : env]);
}

const std::vector<state_number>& state_numbers() {
  static const std::vector<state_number> numbers = {
      {"highscore", &GameState::highscore},
      {"games", &GameState::games},
      {"music", &GameState::music},
      {"fps_skip", &GameState::fps_skip},
      {"control_method", &GameState::control_method},
      {"coins_gift", &GameState::coins_gift},
      {"char_coins_value", &GameState::char_coins_value},
      {"sfx", &GameState::sfx},
      {"reduce_motion", &GameState::reduce_motion},
      {"points", &GameState::points},
      {"hits", &GameState::hits},
      {"coins", &GameState::coins},
      {"combo", &GameState::combo},
      {"game_env", &GameState::game_env},
      {"game_current_chr", &GameState::game_current_chr},
      {"game_env_max", &GameState::game_env_max},
      {"game_real_fps", &GameState::game_real_fps},
      {"block_size", &GameState::block_size},
      {"block_y", &GameState::block_y},
      {"block_max", &GameState::block_max},
      {"current_block", &GameState::current_block},
      {"block_floor_y", &GameState::block_floor_y},
      {"scorex", &GameState::scorex},
      {"scorey", &GameState::scorey},
      {"scorex_target", &GameState::scorex_target},
      {"scorey_target", &GameState::scorey_target},
      {"current_character", &GameState::current_character},
      {"random_character", &GameState::random_character},
      {"max_character", &GameState::max_character},
      {"total_time", &GameState::total_time},
      {"total_points", &GameState::total_points},
      {"total_die_water", &GameState::total_die_water},
      {"total_die_enemy", &GameState::total_die_enemy},
      {"total_wall_jump", &GameState::total_wall_jump},
      {"total_continue", &GameState::total_continue},
  };
  return numbers;
}

// The numbers and the texts each in one call: the trace compares their names only once.
void trace_state(trace_writer& out) {
  const GameState& g = game_state_now;
  const auto& numbers = state_numbers();
  static const std::vector<std::string_view> number_names = [&] {
    std::vector<std::string_view> names;
    for (const state_number& n : numbers) names.push_back(n.name);
    names.push_back("screenshot_surface");
    names.push_back("screenshot_small_surface");
    return names;
  }();
  // Reused, so a frame allocates nothing.
  thread_local std::vector<double> values(number_names.size());
  std::size_t at = 0;
  for (const state_number& n : numbers) values[at++] = g.*n.field;
  values[at++] = static_cast<double>(g.screenshot_surface);
  values[at++] = static_cast<double>(g.screenshot_small_surface);
  out.numbers(number_names, values.data());
  static constexpr std::string_view text_names[] = {"current_music", "local_data", "inter_id",
                                                     "googleplay_leaderboard_id"};
  const std::string_view texts[] = {g.current_music ? std::string_view(g.current_music->name) : std::string_view(""),
                                    g.local_data, g.inter_id, g.googleplay_leaderboard_id};
  out.texts(text_names, texts);
}

}  // namespace zb
