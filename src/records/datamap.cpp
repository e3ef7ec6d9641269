// The settings file and the character file: read once at boot into GameState, rewritten at the
// game's save moments by read-modify-write, so keys this program does not write survive.
#include "records/datamap.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "core/game_state.h"
#include "platform/log.h"
#include "platform/runtime.h"
#include "platform/secure_map.h"
#include "platform/storage_settings.h"
#include "records/local_data_ctrl.h"
#include "records/stored_value.h"

namespace zb {

namespace {

std::filesystem::path settings_file() { return rt().save_dir / "zogbim_data.json"; }
std::filesystem::path characters_file() { return rt().save_dir / "zogbim_data_characters.json"; }

// Index 7 gives "unlocked_character[7]". Loading and saving both build their keys here, so
// changing the form would leave stored unlocks unread.
std::string unlocked_key(int index) { return "unlocked_character[" + std::to_string(index) + "]"; }

// The working map of a load; it holds nothing between operations.
secure_map open_map(const std::filesystem::path& file) {
  secure_map map;
  load_secure_map(map, file, storage_key_from_settings());
  return map;
}

// The returned function refers to the map rather than copying it, so the map has to outlive it.
auto reader(const secure_map& map) {
  return [&map](const char* key, double fallback) { return map.get_number(key, fallback); };
}

// The key names have to match those in change_datamap, or a saved value is not found at the next
// start.
void load_datamap(const secure_map& map) {
  GameState& g = state();
  const auto get = reader(map);
  g.highscore = stored_number(get, "highscore", 0, any_count);
  g.games = stored_number(get, "games", 0, any_count);
  g.music = stored_number(get, "music", 1, a_flag);
  g.fps_skip = stored_number(get, "fps_skip", 0, a_flag);
  g.control_method = stored_number(get, "control_method", 0, a_flag);
  g.reduce_motion = stored_number(get, "reduce_motion", 0, a_flag);
  g.coins_gift = stored_number(get, "coins_gift", 0, any_count);
  g.char_coins_value = stored_number(get, "char_coins_value", 50, a_price);
}

// Writes into unlocked_character by index, so max_character and the list's size must be set first;
// init_datamap_characters does both.
void load_datamap_characters() {
  GameState& g = state();
  const secure_map map = open_map(characters_file());
  const auto get = reader(map);
  const int n = static_cast<int>(g.max_character);
  // The upper bound follows the art: with 49 characters the accepted range is 0 to 48, which keeps
  // the choice a valid index into the character lists.
  g.current_character = stored_number(get, "current_character", 0, value_rule{0, g.max_character - 1, true});
  g.random_character = stored_number(get, "random_character", 0, a_flag);
  // Entries 0 and 1 are open whatever the file says, which is why the loop below starts at 2.
  g.unlocked_character[0] = 1;
  g.unlocked_character[1] = 1;
  for (int i = 2; i < n; ++i) g.unlocked_character[i] = stored_number(get, unlocked_key(i).c_str(), 0, a_flag);
}

// Display names of characters 1 to 48, a content table beside the art.
std::vector<std::string> content_names() {
  std::ifstream in(assets_folder() / "characters.json");
  if (!in) return {};
  // The last argument turns exceptions off: malformed text gives a discarded value, which is not
  // an object, so the list stays empty.
  const auto j = nlohmann::json::parse(in, nullptr, false);
  std::vector<std::string> names;
  // An entry that is not a string becomes an empty name instead of being skipped, so the names
  // after it keep their index.
  if (j.is_object() && j.contains("names") && j["names"].is_array())
    for (const auto& n : j["names"]) names.push_back(n.is_string() ? n.get<std::string>() : "");
  return names;
}

}  // namespace

// The order matters: the sprite gives the count, the count sizes both lists, and only then can the
// file's values be stored in them.
void init_datamap_characters() {
  GameState& g = state();
  g.current_character = 0;
  g.random_character = 0;
  const sprite_ref chars = sprite("spr_player");
  // Placeholder art has no meaningful frame count, so 49 stands in: the random entry plus
  // characters 1 to 48.
  g.max_character = chars->placeholder ? 49 : chars->frames;
  const int n = static_cast<int>(g.max_character);
  g.unlocked_character.assign(n, 0);
  g.name_character.assign(n, "");
  load_datamap_characters();
  // Every slot gets a numbered name first, so a missing or short name table still leaves no
  // character nameless.
  for (int i = 0; i < n; ++i) g.name_character[i] = "Zogbim chr [" + std::to_string(i) + "]";
  g.name_character[0] = "Random";
  const auto names = content_names();
  // Entry 0 of the table is never used, as slot 0 stays "Random". With 49 characters and a table
  // of 30 entries, 1 to 29 can take their names and 30 to 48 keep the numbered ones.
  for (int i = 1; i < n && i <= 48 && i < static_cast<int>(names.size()); ++i)
    if (!names[i].empty()) g.name_character[i] = names[i];
}

void init_datamap() { load_datamap(open_map(settings_file())); }

// Writes whatever GameState holds now, so calling it before init_datamap would put the starting
// values over the saved ones.
void change_datamap() {
  const GameState& g = state();
  update_secure_map(settings_file(), storage_key_from_settings(), [&](secure_map& map) {
    map.set_number("highscore", g.highscore);
    map.set_number("games", g.games);
    map.set_number("music", g.music);
    map.set_number("fps_skip", g.fps_skip);
    map.set_number("control_method", g.control_method);
    map.set_number("reduce_motion", g.reduce_motion);
    map.set_number("coins_gift", g.coins_gift);
    map.set_number("char_coins_value", g.char_coins_value);
  });
}

void change_datamap_characters() {
  const GameState& g = state();
  update_secure_map(characters_file(), storage_key_from_settings(), [&](secure_map& map) {
    map.set_number("current_character", g.current_character);
    for (int i = 0; i < static_cast<int>(g.max_character); ++i)
      map.set_number(unlocked_key(i), g.unlocked_character[i]);
  });
}

void create_records_controller() { instance_create<local_data_ctrl>(0, 0); }

}  // namespace zb
