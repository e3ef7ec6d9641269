// Until the saved files land, the character tables start as a fresh install has them and
// nothing is written: the stores keep their defaults.
#include "records/datamap.h"

#include "core/game_state.h"

namespace zb {

void init_datamap_characters() {
  GameState& g = state();
  g.current_character = 0;
  g.random_character = 0;
  g.max_character = 49;
  g.unlocked_character.assign(49, 0);
  g.unlocked_character[0] = g.unlocked_character[1] = 1;
  g.name_character.assign(49, "");
  g.name_character[0] = "Random";
}

void init_datamap() {
  GameState& g = state();
  g.control_method = 0;
  g.char_coins_value = 50;
}

void change_datamap() {}

void create_records_controller() {}

}  // namespace zb
