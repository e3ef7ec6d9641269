#include "records/local_data_ctrl.h"

#include <limits>
#include <string>

#include "core/game_state.h"
#include "core/rooms.h"
#include "platform/ini_file.h"
#include "platform/log.h"
#include "play/player.h"
#include "records/game_replays.h"
#include "records/local_achievement_item.h"
#include "records/local_achievement_scroll_button.h"
#include "records/local_data.h"
#include "records/local_highscore_item.h"
#include "records/new_achievement_effect.h"
#include "records/stored_value.h"
#include "ui/buttons.h"
#include "ui/slide_up_buttons.h"

namespace zb {

ZB_REGISTER_KIND(local_data_ctrl);

namespace {

constexpr const char* section = "zogbim_data";

std::filesystem::path records_file() { return rt().save_dir / state().local_data; }

std::string indexed(const char* name, int index) { return std::string(name) + "[" + std::to_string(index) + "]"; }

struct total {
  const char* key;
  double GameState::*field;
};
constexpr total totals[] = {
    {"total_time", &GameState::total_time},           {"total_points", &GameState::total_points},
    {"total_die_water", &GameState::total_die_water}, {"total_die_enemy", &GameState::total_die_enemy},
    {"total_wall_jump", &GameState::total_wall_jump}, {"total_continue", &GameState::total_continue},
};

local_data_ctrl* controller() { return instance_first<local_data_ctrl>(); }

// The records file is plain text on purpose, so an edited file is welcome as long as it could
// have come from the game: every key a save writes, each with a value a save could write. A file
// cut short or replaced by other text fails this and is kept aside instead of being saved over.
std::string records_damage(const ini_file& ini) {
  if (!ini.has_section(section)) return std::string("it has no [") + section + "] section";
  const auto check = [&](const std::string& key, const value_rule& rule) -> std::string {
    if (!ini.has_key(section, key)) return "the key " + key + " is missing";
    const double v = ini.get_number(section, key, std::numeric_limits<double>::quiet_NaN());
    if (!follows(v, rule)) return "the key " + key + " holds '" + ini.get_text(section, key, "") + "', which the game never writes";
    return {};
  };
  for (int id = 0; id < ac_n; ++id) {
    // Files from before the last achievement existed lack its flag; it loads as not achieved.
    if (id == ac_n - 1 && !ini.has_key(section, indexed("ac", id))) continue;
    if (std::string why = check(indexed("ac", id), a_flag); !why.empty()) return why;
  }
  for (int pos = 1; pos <= highscore_table::capacity; ++pos) {
    if (std::string why = check(indexed("hs_v", pos), any_count); !why.empty()) return why;
    if (!ini.has_key(section, indexed("hs_t", pos))) return "the key " + indexed("hs_t", pos) + " is missing";
  }
  for (const total& t : totals)
    if (std::string why = check(t.key, any_count); !why.empty()) return why;
  return {};
}


}  // namespace

highscore_table& local_highscores() {
  static highscore_table table;
  return table;
}

void init_local_data(local_data_ctrl& c) {
  ini_file ini;
  load_ini_file(ini, records_file(), records_damage);
  const auto get = [&](const char* key, double fallback) { return ini.get_number(section, key, fallback); };
  for (int id = 0; id < ac_n; ++id) c.ac[id] = stored_number(get, indexed("ac", id).c_str(), 0, a_flag);
  highscore_table& table = local_highscores();
  table.clear();
  for (int pos = 1; pos <= c.hs_n; ++pos) {
    c.hs_t[pos] = ini.get_text(section, indexed("hs_t", pos), "NO NAME");
    c.hs_v[pos] = stored_number(get, indexed("hs_v", pos).c_str(), 0, any_count);
    table.add(c.hs_t[pos], c.hs_v[pos]);
  }
  for (const total& t : totals) state().*t.field = stored_number(get, t.key, 0, any_count);
}

void change_local_data() {
  local_data_ctrl* c = controller();
  if (!c) return;
  // Every key of the game is written from memory, in the game's order, into the file as it is
  // now, so keys and sections the game does not know survive the save.
  ini_file ini;
  load_ini_file(ini, records_file(), records_damage);
  for (int id = 0; id < ac_n; ++id) {
    ini.set_number(section, indexed("ac", id), c->ac[id]);
    debug_log(indexed("ac", id) + " = " + std::to_string(static_cast<int>(c->ac[id])));
  }
  const highscore_table& table = local_highscores();
  for (int pos = 1; pos <= c->hs_n; ++pos) {
    ini.set_number(section, indexed("hs_v", pos), table.value_at(pos));
    ini.set_text(section, indexed("hs_t", pos), table.name_at(pos));
  }
  for (const total& t : totals) ini.set_number(section, t.key, state().*t.field);
  save_ini_file(ini, records_file(), records_damage);
}

void new_achievement(int id) {
  local_data_ctrl* c = controller();
  if (!c || id < 0 || id >= ac_n || c->ac[id] == 1) return;
  c->ac[id] = 1;
  with_each<new_achievement_effect>([](new_achievement_effect& e) { e.die = 1; });
  instance_create<new_achievement_effect>(0, 0).n = id;
  change_local_data();
}

bool achieved(int id) {
  local_data_ctrl* c = controller();
  return c && id >= 0 && id < ac_n && c->ac[id] == 1;
}

int local_highscore_add(const std::string& name, double value) { return local_highscores().add(name, value); }

void local_data_ctrl::on_create() {
  persistent = true;
  init_local_data(*this);
  alarm[0] = room_speed();
}

void local_data_ctrl::on_alarm_0() {
  if (instance_exists<player>()) state().total_time += 1;
  alarm[0] = room_speed();
}

void local_data_ctrl::on_key_press(key_code k) {
  if (k == static_cast<key_code>('r')) game_restart();
}

namespace {
constexpr double highscores_inset = 88;  // from the view's top right corner to the button's centre
}  // namespace

void local_data_ctrl::on_step() {
  replay_follow_room();
  const double w = room_width(), h = room_height();
  const auto back = [w, h] {
    if (!instance_exists<back_button>()) instance_create<back_button>(w / 2, h + 240);
  };
  if (room() == ro_local_achievement) {
    if (instance_number<local_achievement_scroll_button>() < 2) {
      instance_create<local_achievement_scroll_button>(w / 2 + w / 4, h + 240).dir = 1;
      instance_create<local_achievement_scroll_button>(w / 2 - w / 4, h + 240).dir = -1;
    }
    // Five pages of five, side by side; id 25 has no entry. Each entry keeps the flag it was
    // made with.
    if (instance_number<local_achievement_item>() < 25) {
      for (int id = 0; id < 25; ++id) {
        auto& item = instance_create<local_achievement_item>(w / 2 + w * (id / 5), 176 + 78 * (id % 5));
        item.n = id;
        item.done = ac[id] == 1 ? 1 : 0;
      }
      back();
    }
    // The way to the highscore list, which no other screen offers: in the top corner of
    // whichever page the view shows.
    if (!instance_exists<leaderboard_button>()) instance_create<leaderboard_button>(w - highscores_inset, highscores_inset);
  } else if (room() == ro_local_highscore) {
    if (!instance_exists<local_highscore_item>()) {
      instance_create<local_highscore_item>(w / 2, h + 128);
      back();
    }
  }
}

void local_data_ctrl::on_end_step() {
  // Pinned after every step, the camera's included, so the button never trails a scroll.
  if (room() != ro_local_achievement) return;
  if (leaderboard_button* b = instance_first<leaderboard_button>())
    b->x = view().x + room_width() - highscores_inset;
}

void local_data_ctrl::trace_fields(trace_writer& out) const {
  for (int id = 0; id < ac_n; ++id) out.field(indexed("ac", id), ac[id]);
}

}  // namespace zb
