#include "records/game_replays.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

#include "core/game_state.h"
#include "core/room_change.h"
#include "core/rooms.h"
#include "platform/log.h"
#include "platform/replay.h"
#include "platform/runtime.h"
#include "platform/safe_file.h"
#include "platform/save_queue.h"
#include "records/local_data_ctrl.h"
#include "records/replay_controls.h"

namespace zb {

namespace {

constexpr std::string_view file_prefix = "zogbim_replay_", file_suffix = ".txt";
// Steering by tilt sends a reading every frame, so a long game's replay outgrows a save's bound
// (about 70 bytes a frame: 1 MiB in five minutes); this one holds about two hours.
constexpr std::size_t max_replay_bytes = std::size_t{32} << 20;

// The start of the game being recorded; its input is on the world's tape.
std::optional<replay> recording_start;
int recorded_game_overs = 0;

// What watching changed, to put back. It belongs to the world it started in (tests run several
// worlds in turn).
struct watch_state {
  const world* owner = nullptr;
  GameState state;
  std::array<double, ac_n> ac{};
  highscore_table table;
  std::filesystem::path save_dir, scratch;
  bool entered = false;  // the game room has started playing it
};
std::optional<watch_state> watch_slot;

watch_state* current_watch() {
  // A world that starts where an ended one was is another world: it does not save in the scratch.
  if (watch_slot && (watch_slot->owner != world::current_or_null() || rt().save_dir != watch_slot->scratch))
    watch_slot.reset();
  return watch_slot ? &*watch_slot : nullptr;
}

bool mouse_is_touch0() { return rt().platform != platform_kind::os_android; }

replay start_of_game() {
  world& w = rt();
  replay r;
  r.random = w.random.state();
  for (const auto& [name, field] : state_numbers()) r.values.emplace_back(name, state().*field);
  r.lists.emplace_back("unlocked_character", state().unlocked_character);
  if (const local_data_ctrl* c = instance_first<local_data_ctrl>())
    r.lists.emplace_back("ac", std::vector<double>(c->ac.begin(), c->ac.end()));
  r.held = w.input.held_events();
  return r;
}

// Whether the replay's start fits this game: a known generator state and known names.
std::string start_problem(const replay& r) {
  random_source probe;
  if (!probe.set_state(r.random)) return "its random state is not one";
  for (const auto& value : r.values) {
    // A named copy: this clang cannot capture a structured binding in a lambda.
    const std::string& name = value.first;
    const auto& numbers = state_numbers();
    if (std::none_of(numbers.begin(), numbers.end(), [&](const state_number& n) { return name == n.name; }))
      return "it sets '" + name + "', which this game does not have";
  }
  for (const auto& [name, list] : r.lists) {
    if (name == "ac" && list.size() != ac_n) return "its achievement list is not " + std::to_string(ac_n) + " long";
    if (name != "ac" && name != "unlocked_character") return "it sets the list '" + name + "', which this game does not have";
  }
  return {};
}

void apply_start(const replay& r) {
  world& w = rt();
  w.random.set_state(r.random);
  GameState& g = state();
  // How calm the view is stays the watcher's choice; the game plays the same either way.
  const double calm = g.reduce_motion;
  for (const auto& [name, v] : r.values)
    for (const auto& n : state_numbers())
      if (name == n.name) g.*n.field = v;
  g.reduce_motion = calm;
  for (const auto& [name, list] : r.lists) {
    if (name == "unlocked_character") g.unlocked_character = list;
    if (name == "ac")
      if (local_data_ctrl* c = instance_first<local_data_ctrl>()) std::copy(list.begin(), list.end(), c->ac.begin());
  }
  w.input = input_state{};
  for (const input_event& e : r.held) w.input.apply(e, mouse_is_touch0());
}

struct kept {
  long long id = 0;
  std::filesystem::path file;
  replay r;
};

std::optional<long long> id_of(const std::filesystem::path& file) {
  const std::string name = file.filename().string();
  if (name.size() <= file_prefix.size() + file_suffix.size() || !name.starts_with(file_prefix) ||
      !name.ends_with(file_suffix))
    return std::nullopt;
  const std::string_view digits =
      std::string_view(name).substr(file_prefix.size(), name.size() - file_prefix.size() - file_suffix.size());
  long long id = 0;
  auto [p, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), id);
  if (ec != std::errc() || p != digits.data() + digits.size() || id < 0) return std::nullopt;
  return id;
}

std::string check_replay(std::string_view bytes) {
  replay r;
  std::string why;
  if (!parse_replay(bytes, r, &why)) return why;
  return start_problem(r);
}

// What was last read of each kept replay, with its file's size and time on disk then: a game
// over reads every kept replay, and parsing ten long games again took 20-27 ms of its frame.
struct replay_read {
  std::uintmax_t size = 0;
  std::filesystem::file_time_type time;
  replay r;
};
std::map<std::string, replay_read> replays_read;

// The file's size and time on disk, when it is there and no save of it is pending.
std::optional<std::pair<std::uintmax_t, std::filesystem::file_time_type>> disk_stamp(const std::filesystem::path& file) {
  if (save_pending(file)) return std::nullopt;
  std::error_code size_error, time_error;
  const std::uintmax_t size = std::filesystem::file_size(file, size_error);
  const std::filesystem::file_time_type time = std::filesystem::last_write_time(file, time_error);
  if (size_error || time_error) return std::nullopt;
  return std::pair{size, time};
}

// Every readable replay in the save folder, oldest first; damaged ones are moved aside.
std::vector<kept> load_kept() {
  std::vector<kept> out;
  std::map<std::string, replay_read> still_there;
  // As the folder will be: a replay still being saved is kept already.
  for (const std::filesystem::path& file : saves_in_folder(rt().save_dir)) {
    const auto id = id_of(file);
    if (!id) continue;
    kept k{*id, file, {}};
    const auto stamp = disk_stamp(file);
    if (auto before = replays_read.find(file.string());
        stamp && before != replays_read.end() && before->second.size == stamp->first && before->second.time == stamp->second) {
      k.r = before->second.r;
      still_there.insert(replays_read.extract(before));
      out.push_back(std::move(k));
      continue;
    }
    const load_source from = load_save(
        k.file,
        [&](std::string_view bytes) {
          replay r;
          std::string why;
          if (!parse_replay(bytes, r, &why)) return why;
          if (why = start_problem(r); !why.empty()) return why;
          k.r = std::move(r);
          return std::string();
        },
        max_replay_bytes);
    if (from == load_source::file || from == load_source::backup) {
      if (from == load_source::file && stamp) still_there[file.string()] = {stamp->first, stamp->second, k.r};
      out.push_back(std::move(k));
    }
  }
  replays_read = std::move(still_there);
  std::sort(out.begin(), out.end(), [](const kept& a, const kept& b) { return a.id < b.id; });
  return out;
}

// Which kept replay belongs to each position: the oldest unused one with the entry's name and
// score, as an older entry stays above a newer one of the same value.
std::array<int, highscore_table::capacity + 1> match(const std::vector<kept>& all) {
  std::array<int, highscore_table::capacity + 1> at;
  at.fill(-1);
  std::vector<bool> used(all.size());
  const highscore_table& table = local_highscores();
  for (int pos = 1; pos <= table.count(); ++pos)
    for (std::size_t i = 0; i < all.size(); ++i)
      if (!used[i] && all[i].r.name == table.name_at(pos) && all[i].r.score == table.value_at(pos)) {
        used[i] = true;
        at[pos] = static_cast<int>(i);
        break;
      }
  return at;
}

std::filesystem::path scratch_folder() {
  static int n = 0;
  return std::filesystem::temp_directory_path() /
         ("zogbim-watch-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()) + "-" +
          std::to_string(n++));
}

}  // namespace

void replay_game_start() {
  world& w = rt();
  if (std::optional<replay> r = std::exchange(w.tape.queued, std::nullopt)) {
    if (std::string why = start_problem(*r); !why.empty()) {
      debug_log("replay: cannot play: " + why);
    } else {
      apply_start(*r);
      w.tape.start_playing(std::move(r->events), w.frame());
      recording_start.reset();
      if (watch_state* ws = current_watch()) ws->entered = true;
      instance_create<replay_controls>(0, 0);
      return;
    }
  }
  recording_start = start_of_game();
  recorded_game_overs = 0;
  w.tape.start_recording(w.frame());
}

void replay_game_over(const std::string& name, double points, int position) {
  world& w = rt();
  if (w.tape.playing()) {
    w.tape.game_overs += 1;
    w.tape.score = points;
    return;
  }
  if (!w.tape.recording() || !recording_start) return;
  recorded_game_overs += 1;
  if (position <= 0) return;  // the table did not change

  std::vector<kept> all = load_kept();
  replay r = *recording_start;
  r.name = name;
  r.score = points;
  r.game_overs = recorded_game_overs;
  r.frames = w.tape.played_frames(w.frame());
  r.events = w.tape.recorded();
  const long long id = all.empty() ? 1 : all.back().id + 1;
  const auto file = w.save_dir / (std::string(file_prefix) + std::to_string(id) + std::string(file_suffix));
  const std::string text = format_replay(r);
  if (text.size() > max_replay_bytes)
    debug_log("replay: a game of " + std::to_string(r.frames) + " frames is too long to keep");
  else if (store_save(file, text, check_replay, max_replay_bytes))
    all.push_back({id, file, std::move(r)});

  const auto at = match(all);
  for (std::size_t i = 0; i < all.size(); ++i) {
    if (std::find(at.begin(), at.end(), static_cast<int>(i)) != at.end()) continue;
    remove_save(all[i].file);
  }
}

std::array<std::filesystem::path, highscore_table::capacity + 1> replays_of_table() {
  std::array<std::filesystem::path, highscore_table::capacity + 1> out;
  const std::vector<kept> all = load_kept();
  const auto at = match(all);
  for (int pos = 1; pos <= highscore_table::capacity; ++pos)
    if (at[pos] >= 0) out[pos] = all[at[pos]].file;
  return out;
}

bool watch_replay(int position) {
  if (current_watch() || position < 1 || position > highscore_table::capacity || instance_exists<room_transation>())
    return false;
  std::vector<kept> all = load_kept();
  const auto at = match(all);
  if (at[position] < 0) return false;
  watch_state ws;
  ws.owner = &rt();
  ws.state = state();
  if (const local_data_ctrl* c = instance_first<local_data_ctrl>()) ws.ac = c->ac;
  ws.table = local_highscores();
  ws.save_dir = rt().save_dir;
  ws.scratch = scratch_folder();
  std::error_code ec;
  std::filesystem::remove_all(ws.scratch, ec);
  if (!std::filesystem::create_directories(ws.scratch, ec)) {
    debug_log("replay: cannot make a scratch folder to watch in: " + ws.scratch.string());
    return false;
  }
  rt().save_dir = ws.scratch;
  rt().tape.queued = std::move(all[at[position]].r);
  watch_slot = std::move(ws);
  room_change(ro_game, room_speed() / 3);
  return true;
}

bool watching_replay() { return current_watch() != nullptr; }

void leave_replay() {
  if (current_watch()) room_change(ro_local_highscore, room_speed() / 3);
}

void end_watching_replay() {
  watch_state* watch = current_watch();
  if (!watch) return;
  world& w = rt();
  state() = watch->state;
  if (local_data_ctrl* c = instance_first<local_data_ctrl>()) c->ac = watch->ac;
  local_highscores() = watch->table;
  w.save_dir = watch->save_dir;
  // The watched game's saves into the scratch folder are written before it goes.
  saves_wait();
  std::error_code ec;
  std::filesystem::remove_all(watch->scratch, ec);
  w.tape.stop();
  w.tape.queued.reset();
  watch_slot.reset();
}

void replay_follow_room() {
  // Watching ends when the game room is left; recording stops with it, so the menus' input is
  // not kept.
  if (room() == ro_game) return;
  if (const watch_state* watch = current_watch(); watch && watch->entered) end_watching_replay();
  if (!current_watch() && rt().tape.recording()) rt().tape.stop();
}

}  // namespace zb
