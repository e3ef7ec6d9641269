#include "platform/app.h"

#include <SDL.h>
#include <sodium.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <map>
#include <random>
#include <sstream>
#include <thread>

#include "zb_build_id.h"
#include "platform/asset_paths.h"
#include "platform/assets.h"
#include "platform/audio.h"
#include "platform/draw.h"
#include "platform/log.h"
#include "platform/save_queue.h"
#include "platform/trace_writer.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace zb {

namespace {

std::string unknown_room_message(const std::string& name, const std::vector<room_def>& rooms) {
  std::string known;
  for (const room_def& r : rooms) known += (known.empty() ? "" : ", ") + r.name;
  return "--start-room: no room named '" + name + "' (rooms: " + known + ")";
}

// The program ends before its first frame. In the browser the page then says so (its options come
// from the page's address), instead of a loading screen that never goes.
int refused_to_start(int status) {
#ifdef __EMSCRIPTEN__
  if (status != 0) EM_ASM({ if (Module.zbCannotStart) Module.zbCannotStart($0); }, status);
#endif
  return status;
}

constexpr const char* platform_names[] = {"linux", "windows", "android", "browser"};

std::optional<platform_kind> platform_from_name(const std::string& name) {
  for (int i = 0; i < 4; ++i)
    if (name == platform_names[i]) return static_cast<platform_kind>(i);
  return std::nullopt;
}

bool read_file(const std::filesystem::path& file, std::string& out) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  out = s.str();
  return true;
}


// Loads the assets --assets names, else those of the first place that holds them; "" when
// loaded, else why not.
std::string load_assets(const std::filesystem::path& named) {
  std::string why;
  std::optional<std::filesystem::path> folder = named;
  if (named.empty()) folder = find_assets(this_programs_asset_places(), &why);
  if (folder && assets_load(*folder, &why)) return {};
  return why;
}

double now_seconds() {
  using clock = std::chrono::steady_clock;
  return std::chrono::duration<double>(clock::now().time_since_epoch()).count();
}

}  // namespace

namespace {

// Without --save-dir, a scripted or replayed run saves into a fresh folder of its own, said on
// stderr and removed at the end. Leaves the options' save folder empty when none can be made.
struct scratch_save_folder {
  std::filesystem::path path;
  explicit scratch_save_folder(app_options& options) {
    if (!options.scripted || !options.save_dir.empty()) return;
    std::error_code ec;
    const std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    std::random_device entropy;
    for (int attempt = 0; attempt < 100 && !ec; ++attempt) {
      const std::filesystem::path candidate = base / ("zogbim-saves-" + std::to_string(entropy()));
      if (std::filesystem::create_directory(candidate, ec)) {
        path = candidate;
        break;
      }
    }
    if (path.empty()) {
      std::cerr << "zogbim: cannot make a fresh save folder for this run; give one with --save-dir\n";
      return;
    }
    options.save_dir = path;
    std::cerr << "zogbim: without --save-dir this run saves into the fresh folder " << path.string()
              << ", removed at the end, so the player's own saves stay as they are\n";
  }
  ~scratch_save_folder() {
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove_all(path, ec);
  }
};

}  // namespace

namespace {

constexpr std::size_t save_hash_bytes = crypto_generichash_BYTES;  // BLAKE2b-256

bool is_save_hash(const std::string& hex) {
  return hex.size() == 2 * save_hash_bytes &&
         std::all_of(hex.begin(), hex.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// The hex BLAKE2b of a file's bytes, or empty when it cannot be read.
std::string hash_file(const std::filesystem::path& file) {
  if (sodium_init() < 0) return {};
  std::ifstream in(file, std::ios::binary);
  if (!in) return {};
  crypto_generichash_state state;
  crypto_generichash_init(&state, nullptr, 0, save_hash_bytes);
  char chunk[1 << 16];
  while (in.read(chunk, sizeof chunk) || in.gcount() > 0)
    crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(chunk), static_cast<std::size_t>(in.gcount()));
  if (in.bad()) return {};
  unsigned char digest[save_hash_bytes];
  crypto_generichash_final(&state, digest, sizeof digest);
  char hex[2 * save_hash_bytes + 1];
  sodium_bin2hex(hex, sizeof hex, digest, sizeof digest);
  return hex;
}

// What a recording notes of the save folder: every regular file the game may read, by name, with
// its hash. The log, half-written temporary files, damaged files kept aside and the run's own outputs (a recording written
// into the save folder) are not state the game starts from.
std::map<std::string, std::string> save_folder_state(const app_options& options) {
  std::map<std::string, std::string> state;
  std::error_code ec;
  std::vector<std::filesystem::path> own;
  for (const auto* f : {&options.record_file, &options.replay_file, &options.trace_file, &options.screenshot_file})
    if (!f->empty()) own.push_back(std::filesystem::weakly_canonical(*f, ec));
  for (std::filesystem::directory_iterator it(options.save_dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    std::error_code kind_ec;
    if (!std::filesystem::is_regular_file(it->symlink_status(kind_ec))) continue;
    if (name == "zogbim.log" || name.find_first_of("\r\n") != std::string::npos) continue;
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".tmp") == 0) continue;
    if (name.find(".damaged-") != std::string::npos) continue;  // kept aside, never read again
    std::error_code same_ec;
    const std::filesystem::path canonical = std::filesystem::weakly_canonical(it->path(), same_ec);
    if (std::find(own.begin(), own.end(), canonical) != own.end()) continue;
    state[name] = hash_file(it->path());
  }
  return state;
}

// One line on stderr when the folder a replay starts from is not the one recorded: the saves
// steer the game (what is unlocked, the records), so the replay may play out differently.
void warn_if_save_folder_differs(const app_options& options) {
  if (!options.recorded_saves) return;
  const std::map<std::string, std::string> now = save_folder_state(options);
  std::vector<std::string> missing, changed, extra;
  std::map<std::string, std::string> recorded(options.recorded_saves->begin(), options.recorded_saves->end());
  for (const auto& [name, hash] : recorded) {
    const auto it = now.find(name);
    if (it == now.end()) missing.push_back(name);
    else if (it->second != hash) changed.push_back(name);
  }
  for (const auto& [name, hash] : now)
    if (!recorded.count(name)) extra.push_back(name);
  if (missing.empty() && changed.empty() && extra.empty()) return;
  const auto list = [](const char* what, const std::vector<std::string>& names) {
    std::string s;
    for (const std::string& n : names) s += (s.empty() ? std::string("; ") + what + ": " : ", ") + n;
    return s;
  };
  std::cerr << "zogbim: warning: --replay: the save folder " << options.save_dir.string()
            << (now.empty() ? " is empty and" : "") << " differs from the one the recording started with"
            << list("missing", missing) << list("changed", changed) << list("not in the recording", extra)
            << "; the replay may play out differently\n";
}

}  // namespace

// A recording is an input script with a header of directives that fix the run: the seed, the
// platform, the start room and the save folder it started from ("save-files N", then N lines
// "save-file HASH NAME").
bool parse_recording(const std::string& text, app_options& out, std::string* error) {
  std::string script;
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  std::optional<std::size_t> save_files_said;
  std::vector<std::pair<std::string, std::string>> saves;
  const auto fail = [&](const std::string& why) {
    if (error) *error = "line " + std::to_string(number) + ": " + why;
    return false;
  };
  while (std::getline(lines, line)) {
    ++number;
    std::istringstream words(line);
    std::string word, value;
    words >> word >> value;
    if (word == "save-files") {
      std::size_t n = 0;
      const char* end = value.data() + value.size();
      auto [p, ec] = std::from_chars(value.data(), end, n);
      if (save_files_said) return fail("a second 'save-files' line");
      if (ec != std::errc() || p != end || value.empty()) return fail("bad save-files count '" + value + "'");
      save_files_said = n;
      script += "\n";
    } else if (word == "save-file") {
      // The name is the rest of the line after the hash and one space, so it may hold spaces.
      const std::size_t at = line.find(value) + value.size();
      const std::string name = at < line.size() && line[at] == ' ' ? line.substr(at + 1) : std::string();
      if (!save_files_said) return fail("'save-file' before a 'save-files' line");
      if (!is_save_hash(value)) return fail("bad save-file hash '" + value + "' (64 hex digits)");
      if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos ||
          name.find('\r') != std::string::npos)
        return fail("bad save-file name '" + name + "'");
      for (const auto& s : saves)
        if (s.first == name) return fail("save-file '" + name + "' named twice");
      saves.emplace_back(name, value);
      script += "\n";
    } else if (word == "seed") {
      try {
        out.seed = std::stoull(value);
      } catch (...) {
        if (error) *error = "line " + std::to_string(number) + ": bad seed '" + value + "'";
        return false;
      }
      script += "\n";
    } else if (word == "platform") {
      auto p = platform_from_name(value);
      if (!p) {
        if (error) *error = "line " + std::to_string(number) + ": unknown platform '" + value + "'";
        return false;
      }
      out.platform = *p;
      script += "\n";
    } else if (word == "start-room") {
      out.start_room = value;
      script += "\n";
    } else {
      script += line + "\n";
    }
  }
  if (save_files_said && *save_files_said != saves.size()) {
    if (error)
      *error = "'save-files " + std::to_string(*save_files_said) + "' but " + std::to_string(saves.size()) +
               " save-file lines follow";
    return false;
  }
  out.recorded_saves.reset();
  if (save_files_said) {
    std::sort(saves.begin(), saves.end());
    out.recorded_saves = std::move(saves);
  }
  out.input.clear();
  return parse_input_script(script, out.input, error);
}

std::optional<int> parse_command_line(int argc, char** argv, app_options& out) {
  CLI::App cli{"Zog Bim: a square bounces on seventeen blocks above water; you steer it sideways.", "zogbim"};
  std::uint64_t seed = 0;
  std::string platform = "linux", input_file, replay_file, trace_kinds;
  bool version = false;
  // CLI11's own checks let "-3" through as a huge unsigned seed and answer "abc" for --frames with
  // a range up to 1.8e308; this one names the flag and what it wants.
  const auto whole_up_to = [](std::uint64_t most) {
    return CLI::Validator(
        [most](std::string& text) -> std::string {
          std::uint64_t v = 0;
          const char* end = text.data() + text.size();
          auto [p, ec] = std::from_chars(text.data(), end, v);
          if ((ec != std::errc() && ec != std::errc::result_out_of_range) || p != end)
            return "'" + text + "' is not a whole number >= 0";
          if (ec == std::errc::result_out_of_range || v > most)
            return "'" + text + "' is more than " + std::to_string(most);
          return {};
        },
        "N");
  };
  const CLI::Validator whole_number = whole_up_to(std::numeric_limits<std::uint64_t>::max());
  // Frame numbers are counted in 64 signed bits; a larger one would wrap to "run forever".
  const CLI::Validator frame_number = whole_up_to(std::numeric_limits<std::int64_t>::max());
  auto* seed_opt = cli.add_option("--seed", seed, "seed of the game's random generator (default: from the clock)")
                       ->check(whole_number);
  cli.add_flag("--headless", out.headless, "no window, no audio device; frames run back to back");
  cli.add_option("--frames", out.frames, "stop after N frames")->check(frame_number);
  cli.add_option("--start-room", out.start_room, "begin in that room (after the boot has run)");
  cli.add_option("--save-dir", out.save_dir, "where saved files live");
  cli.add_option("--platform", platform, "simulate a flavour: android, windows, linux or browser")
      ->check(CLI::IsMember({"android", "windows", "linux", "browser"}));
  auto* input_opt = cli.add_option("--input", input_file, "scripted input, one 'FRAME EVENT ARGS' a line");
  auto* trace_opt = cli.add_option("--trace", out.trace_file, "write one JSON line of game state per frame");
  cli.add_option("--trace-kinds", trace_kinds, "with --trace: list these kinds' instances (K1,K2,...)")
      ->needs(trace_opt);
  auto* shot_opt = cli.add_option("--screenshot", out.screenshot_file, "write a PNG of what frame --at-frame drew");
  cli.add_option("--at-frame", out.at_frame, "the frame for --screenshot")->check(frame_number)->needs(shot_opt);
  auto* record_opt = cli.add_option("--record", out.record_file, "record the seed and every input of the session");
  auto* replay_opt = cli.add_option("--replay", replay_file, "play a recording back exactly");
  auto* verify_opt = cli.add_option("--verify-replay", out.verify_file,
                                    "play a kept replay headless, print its score; exit 0 when it matches");
  cli.add_option("--assets", out.assets_dir, "the assets folder (default: found next to the program)");
  cli.add_flag("--version", version, "print the version");
  replay_opt->excludes(input_opt);
  record_opt->excludes(replay_opt);
  verify_opt->excludes(input_opt)->excludes(replay_opt)->excludes(record_opt);
  try {
    cli.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    std::cout << cli.help();
    return 0;
  } catch (const CLI::ParseError& e) {
    std::cerr << "zogbim: " << e.what() << "\nRun 'zogbim --help' for the usage.\n";
    return 2;
  }
  if (version) {
    std::cout << "zogbim " << ZB_VERSION << " (build " << ZB_BUILD_ID << ")\n";
    return 0;
  }
  if (*seed_opt) out.seed = seed;
  out.platform = *platform_from_name(platform);
  if (!trace_kinds.empty()) {
    std::stringstream s(trace_kinds);
    std::string k;
    while (std::getline(s, k, ',')) {
      if (k.empty()) continue;
      // Every kind is known from the start, so a name that is none is a typing error, which
      // would otherwise give an empty list on every line.
      const auto& kinds = all_kinds();
      if (std::none_of(kinds.begin(), kinds.end(), [&](const kind_info* i) { return k == i->name; })) {
        std::cerr << "zogbim: --trace-kinds: no kind named '" << k << "'\n";
        return 2;
      }
      out.trace_kinds.push_back(k);
    }
  }
  if (*shot_opt && out.at_frame < 0) {
    if (out.frames <= 0) {
      std::cerr << "zogbim: --screenshot needs --at-frame N (or --frames N for the last frame)\n";
      return 2;
    }
    out.at_frame = out.frames - 1;
  }
  if (*shot_opt && out.frames >= 0 && out.at_frame >= out.frames) {
    std::cerr << "zogbim: --at-frame " << out.at_frame << ": the run stops after --frames " << out.frames
              << " (frames 0 to " << out.frames - 1 << ")\n";
    return 2;
  }
  if (*verify_opt) {
    std::string text, error;
    replay r;
    if (!read_file(out.verify_file, text)) {
      std::cerr << "zogbim: --verify-replay: cannot read '" << out.verify_file.string() << "'\n";
      return 1;
    }
    if (!parse_replay(text, r, &error)) {
      std::cerr << "zogbim: --verify-replay " << out.verify_file.string() << ": " << error << "\n";
      return 1;
    }
    out.verify = std::move(r);
  }
  if (!out.assets_dir.empty() && !std::filesystem::is_regular_file(out.assets_dir / "manifest.json")) {
    std::cerr << "zogbim: --assets: '" << out.assets_dir.string() << "' "
              << (std::filesystem::is_directory(out.assets_dir) ? "holds no manifest.json of the game's assets"
                                                                 : "is no folder")
              << "\n";
    return 2;
  }
  if (!input_file.empty() || !replay_file.empty()) {
    const std::string& file = input_file.empty() ? replay_file : input_file;
    const char* flag = input_file.empty() ? "--replay" : "--input";
    std::string text, error;
    if (std::filesystem::is_directory(file)) {
      std::cerr << "zogbim: " << flag << ": '" << file << "' is a folder, not a file\n";
      return 2;
    }
    if (!read_file(file, text)) {
      std::cerr << "zogbim: " << flag << ": cannot read '" << file << "'\n";
      return 2;
    }
    out.replay = input_file.empty();
    if (out.replay) out.replay_file = file;
    out.scripted = true;
    const bool ok = out.replay ? parse_recording(text, out, &error) : parse_input_script(text, out.input, &error);
    if (!ok) {
      std::cerr << "zogbim: " << flag << " " << file << ": " << error << "\n";
      return 2;
    }
  }
  return std::nullopt;
}

session::session(app_options options, game_hooks hooks) : options_(std::move(options)), hooks_(std::move(hooks)) {}

session::~session() {
  // The window goes first: closing a sound card's device can take a tenth of a second, which
  // the player would see as a window left standing after quitting. It is only hidden here, as
  // the sound device may still be opening on its thread, and SDL's subsystems are stopped one
  // at a time.
  draw_hide_window();
  // Whatever way the program ends, the saves handed over reach the disk first; then the save
  // thread ends, and a later session in this process starts from saves written at once.
  saves_in_background(false);
  audio_shutdown();
  draw_shutdown();
  if (world::current_or_null() == &world_) world::set_current(nullptr);
}

bool session::init(std::string* error) {
  world::set_current(&world_);
  const std::uint64_t seed =
      options_.seed ? *options_.seed
                    : static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
  world_.random.reseed(seed);
  world_.platform = options_.platform;
  const bool players_folder = options_.save_dir.empty();
  if (options_.save_dir.empty()) {
    if (char* pref = SDL_GetPrefPath("zogbim", "zogbim")) {
      options_.save_dir = pref;
      SDL_free(pref);
    } else {
      options_.save_dir = ".";
    }
  }
  std::error_code ec;
  std::filesystem::create_directories(options_.save_dir, ec);
  world_.save_dir = options_.save_dir;
  // A window's frames must not wait on the disk; a headless run's files are read right after a
  // step, so its saves are written at once.
  saves_in_background(!options_.headless);
  // A player's run keeps its messages beside the saves, for a bug report; runs given a save
  // folder (tests, tools) leave their folders as they were.
  if (players_folder) {
    debug_log_to_file(options_.save_dir / "zogbim.log");
    debug_log("zogbim " ZB_VERSION " (build " ZB_BUILD_ID "), saves in " + options_.save_dir.string());
  }

  std::string why;
  // Without its pictures and sounds the game cannot be played: better a clear stop.
  if (const std::string missing = load_assets(options_.assets_dir); !missing.empty()) {
    if (error) *error = "cannot start: " + missing;
    return false;
  }

  // Headless, ZB_REFRESH_HZ models a display of that rate: each run_frame is one of its
  // refreshes, drawn between steps into the drawing surface (checks that this changes nothing).
  if (const char* hz = std::getenv("ZB_REFRESH_HZ"); hz && options_.headless && std::atof(hz) > 0) {
    options_.headless_refreshes = true;
    modelled_refresh_ = 1 / std::atof(hz);
  }
  draw_config dc;
  dc.headless = options_.headless;
  dc.direct = !options_.headless || options_.headless_refreshes;
  if (const char* on = std::getenv("ZB_INTERPOLATE"); on && std::string_view(on) == "0") options_.interpolate = false;
  interpolating_ = dc.direct && options_.interpolate;
  dc.interpolate = interpolating_;
  // A modelled display rate is kept by the loop itself, not by vsync.
  const char* modelled_hz = std::getenv("ZB_REFRESH_HZ");
  if (modelled_hz && std::atof(modelled_hz) > 0) dc.vsync = false;
  if (!draw_init(dc, &why)) {
    if (error) *error = "cannot start drawing: " + why;
    return false;
  }
  // A window's gamepads, icon and sound device start after its first picture (see
  // after_first_picture).
  if (!options_.headless) sdl_events_ = input_.open();
  else audio_init(true);

  // Noted before any output is opened, so a trace or recording made inside the save folder is
  // not taken for part of it.
  const std::map<std::string, std::string> saves_at_start =
      options_.record_file.empty() ? std::map<std::string, std::string>() : save_folder_state(options_);
  if (options_.replay) warn_if_save_folder_differs(options_);

  if (!options_.trace_file.empty() && !trace_.open(options_.trace_file)) {
    if (error) *error = "--trace: " + trace_.error();
    return false;
  }
  trace_listed_ = options_.trace_kinds;
  std::sort(trace_listed_.begin(), trace_listed_.end());
  trace_listed_.erase(std::unique(trace_listed_.begin(), trace_listed_.end()), trace_listed_.end());
  trace_lists_.resize(trace_listed_.size());
  for (const auto& name : options_.trace_kinds) {
    bool found = false;
    for (const kind_info* k : all_kinds())
      if (name == k->name) trace_kinds_.push_back(k), found = true;
    if (!found) debug_log("trace: no kind named '" + name + "' yet; it is listed once it exists");
  }
  if (!options_.record_file.empty()) {
    if (!record_.open(options_.record_file)) {
      if (error) *error = "--record: " + record_.error();
      return false;
    }
    record_.write("seed " + std::to_string(seed) + "\nplatform " + platform_names[static_cast<int>(options_.platform)] + "\n");
    if (!options_.start_room.empty()) record_.write("start-room " + options_.start_room + "\n");
    record_.write("save-files " + std::to_string(saves_at_start.size()) + "\n");
    for (const auto& [name, hash] : saves_at_start)
      record_.write("save-file " + (hash.empty() ? std::string(2 * save_hash_bytes, '0') : hash) + " " + name + "\n");
  }

  world_.set_rooms(hooks_.rooms());
  if (!options_.start_room.empty()) {
    const int r = world_.room_index(options_.start_room);
    if (r < 0) {
      if (error) *error = unknown_room_message(options_.start_room, hooks_.rooms());
      return false;
    }
    world_.boot_redirect = r;
  }
  world_.on_game_restart = [this] {
    audio_stop_all();
    if (hooks_.on_restart) hooks_.on_restart();
  };
  world_.measured_fps = world_.room_speed;
  world_.start(0);
  next_deadline_ = now_seconds();
  clock_.start(next_deadline_);
  refresh_hz_ = draw_refresh_rate();
  vsync_ = draw_vsync();
  return true;
}

// What the first picture does not wait for: the window's icon, the scan for gamepads and the
// accelerometer, and the sound device, opened on a thread of its own. Sounds started before the
// device is there keep time on the frame clock and move onto it.
void session::after_first_picture() {
  if (options_.headless || devices_started_) return;
  devices_started_ = true;
  draw_set_window_icon();
  input_.open_devices();
  // After the input: the opener starts SDL's audio, which no other start-up call may race.
  audio_init_in_background();
}

bool session::finished() const {
  return quit_ || world_.quit_requested() || (options_.frames >= 0 && world_.frame() >= options_.frames);
}

void session::run_frame() {
  if (interpolating_ && !options_.headless) {
    // The display's refreshes until the step falls due, then the step. Each picture shows the
    // game at the moment it reaches the screen, so the steps due by then run before it.
    for (;;) {
      const double now = now_seconds();
      clock_.drop_if_far_behind(now);
      const double shown_at = next_refresh(now);
      if (clock_.due(shown_at) && steps_unshown_ < step_clock::max_steps_per_refresh) break;
      present_at(shown_at, clock_.fraction(shown_at));
      after_first_picture();
      steps_unshown_ = 0;
    }
    ++steps_unshown_;
    clock_.stepped(1.0 / std::max(world_.room_speed, 1.0), run_steps());
    // A refresh shows a step only once the next one is due, so the run's last step (--frames)
    // is shown here, whole, at the next refresh.
    if (options_.frames >= 0 && world_.frame() >= options_.frames && !quit_)
      present_at(next_refresh(now_seconds()), 1);
    return;
  }
  if (interpolating_ && modelled_refresh_ > 0) {
    run_refresh(modelled_time_);
    modelled_time_ += modelled_refresh_;
    return;
  }
  run_steps();
  if (!options_.headless) after_first_picture(), pace();
}

bool session::run_steps() {
  // A kept game watched at 2x or 4x runs that many frames for each one shown.
  const int n = world_.tape.playing() ? std::clamp(world_.tape.speed, 1, 4) : 1;
  bool drew = false;
  for (int i = 0; i < n && !finished(); ++i) drew = step_frame(i == 0, i == n - 1);
  return drew;
}

// The game keeps its own clock of steps; the display's refreshes only look at it. Every step due
// runs once (a few a refresh when catching up), and the picture is drawn between the last two.
void session::run_refresh(double now) {
  if (!clock_started_) clock_.start(now);
  clock_started_ = true;
  clock_.drop_if_far_behind(now);
  for (int n = 0; n < step_clock::max_steps_per_refresh && clock_.due(now) && !finished(); ++n) {
    const bool drew = run_steps();
    clock_.stepped(1.0 / std::max(world_.room_speed, 1.0), drew);
  }
  draw_present(clock_.fraction(now));
  after_first_picture();
}

#ifndef __EMSCRIPTEN__
namespace {
void sleep_until(double deadline) {
  double t = now_seconds();
  while (t < deadline) {
    const double left = deadline - t;
    if (left > 0.002) std::this_thread::sleep_for(std::chrono::duration<double>(left - 0.0015));
    t = now_seconds();
  }
}
}  // namespace
#endif

// When the next refresh shows a picture: one display period after the last. One a slow step
// has already let pass is missed; the next one counts.
double session::next_refresh(double now) const {
  const double period = 1.0 / refresh_hz_;
  double at = last_present_ + period;
  if (now - at > 1) return now;  // the first picture, or after a long stall
  while (at < now) at += period;
  return at;
}

// Vsync holds a present until the display refreshes. Where it does not (a virtual display, a
// driver that ignores it, a modelled rate) the loop waits for the refresh itself, so no picture
// is drawn for nothing.
void session::present_at(double shown_at, double fraction) {
#ifndef __EMSCRIPTEN__
  if (!vsync_) sleep_until(shown_at);
#endif
  if (!draw_present(fraction)) {
    // The window shows this picture already and nothing was presented, so vsync held nothing:
    // the loop waits for the refresh itself.
#ifndef __EMSCRIPTEN__
    if (vsync_) sleep_until(shown_at);
#endif
    last_present_ = shown_at;
    return;
  }
  const double t = now_seconds();
  // The window may have moved to a display of another rate.
  if (++presents_ % 64 == 0) refresh_hz_ = draw_refresh_rate();
  if (vsync_) {
    // Presents coming back much faster than the display refreshes: vsync is not holding them.
    quick_presents_ = t - last_present_ < 0.5 / refresh_hz_ ? quick_presents_ + 1 : 0;
    if (quick_presents_ > 30) {
      refresh_hz_ = draw_refresh_rate();  // or the display is faster than it was
      quick_presents_ = 0;
      vsync_ = t - last_present_ >= 0.5 / refresh_hz_;
    }
  }
  last_present_ = vsync_ ? t : shown_at;
}

bool session::step_frame(bool take_input, bool shown) {
  const std::int64_t f = world_.frame();
  std::vector<input_event> events;
  if (take_input) collect_input(f, events);
  const bool mouse_is_touch0 = world_.platform != platform_kind::os_android;
  for (const auto& e : events)
    if (record_.is_open()) record_.write(format_input_event(e) + "\n");
  if (world_.tape.playing()) {
    // The game plays the kept input; what the player does now drives the watching controls.
    world_.tape.live.begin_frame();
    for (const auto& e : events) world_.tape.live.apply(e, mouse_is_touch0);
    events.clear();
    world_.tape.take_due(f, events);
  }
  world_.input.begin_frame();
  for (const auto& e : events) {
    world_.input.apply(e, mouse_is_touch0);
    world_.tape.note(e);
  }
  world_.measured_fps = world_.input.measured_fps().value_or(world_.room_speed);

  world_.run_step();
  write_trace();

  const bool shot = !options_.screenshot_file.empty() && options_.at_frame >= 0;
  // Headless frames are drawn at once only for the screenshot; the others are kept as their draw
  // calls and drawn when the game reads the screen (see draw_internal.h). So are a fast replay's
  // frames between the shown ones.
  const bool capture = ((!options_.headless || options_.headless_refreshes) && shown) || (shot && f == options_.at_frame);
  const bool drew = world_.draw_enabled;
  if (drew) {
    if (world_.room() != drawn_room_) draw_cut();  // no picture blends two rooms
    drawn_room_ = world_.room();
    draw_begin_frame(capture);
    draw_set_view(world_.view.x, world_.view.y, world_.view.angle);
    world_.run_draw();
    draw_begin_gui();
    world_.run_draw_gui();
    draw_end_frame();
  }
  if (shot && f == options_.at_frame)
    screenshot_written_ = draw_save_screenshot(options_.screenshot_file) && picture_wait(options_.screenshot_file);
  world_.end_frame();
  // Without a device (headless, or none could open) voices follow the frame clock; with one
  // this does nothing.
  audio_advance(1.0 / std::max(world_.room_speed, 1.0));
  return drew;
}

void session::collect_input(std::int64_t f, std::vector<input_event>& events) {
  while (next_input_ < options_.input.size() && options_.input[next_input_].frame <= f) {
    input_event e = options_.input[next_input_++];
    e.frame = f;
    events.push_back(e);
  }
  if (sdl_events_) {
    std::vector<input_event> live;
    input_.poll(f, live);
    if (input_.quit_requested()) quit_ = true;
    // A replay plays the recorded input alone; the window can still be closed.
    if (!options_.replay) events.insert(events.end(), live.begin(), live.end());
  }
  if (!options_.headless) {
    // The measured rate is input to the game (it may switch to low-performance drawing), so a
    // recording keeps it to replay exactly.
    const double t = now_seconds();
    frame_times_.push_back(t);
    std::erase_if(frame_times_, [t](double x) { return x < t - 1.0; });
    if (frame_times_.size() > 1 && t - frame_times_.front() > 0.9) {
      const double fps = static_cast<double>(frame_times_.size());
      if (fps != last_fps_recorded_ && options_.input.empty() && !options_.replay) {
        events.push_back({f, input_kind::fps, vk_none, 0, fps});
        last_fps_recorded_ = fps;
      }
    }
  }
}

void session::pace() {
#ifdef __EMSCRIPTEN__
  // The browser calls each frame on its own clock; waiting here would freeze the page.
#else
  const double period = 1.0 / std::max(world_.room_speed, 1.0);
  next_deadline_ += period;
  const double t = now_seconds();
  if (t > next_deadline_ + 4 * period) next_deadline_ = t;  // fell far behind: do not rush to catch up
  sleep_until(next_deadline_);
#endif
}

void session::run_frames(std::int64_t n) {
  for (std::int64_t i = 0; i < n && !finished(); ++i) run_frame();
}

std::string session::close_outputs() {
  const bool trace_ok = trace_.close();
  const bool record_ok = record_.close();
  if (!trace_ok) return "--trace: " + trace_.error();
  if (!record_ok) return "--record: " + record_.error();
  return {};
}

namespace {

// A fixed piece of the trace line, its length known when compiled.
template <std::size_t N>
void put(std::string& out, const char (&text)[N]) {
  out.append(text, N - 1);
}

}  // namespace

// One line, written field by field: keys in sorted order, as the trace has always printed them.
void session::write_trace() {
  if (!trace_.is_open()) return;
  // Straight into the file's buffer: a line is not copied a second time.
  std::string& out = trace_.buffer();

  // A parent kind counts its children too, as every query of the game does (enemy_parent is
  // every enemy).
  const auto& kinds = all_kinds();
  if (kinds.size() != trace_kinds_seen_) {
    trace_kinds_seen_ = kinds.size();
    trace_counted_.clear();
    for (const kind_info* k : kinds)
      if (k->parent) trace_counted_.push_back(k);
    std::sort(trace_counted_.begin(), trace_counted_.end(), [](const kind_info* a, const kind_info* b) {
      return std::string_view(a->name) < std::string_view(b->name);
    });
    trace_counted_keys_.assign(trace_counted_.size(), {});
    trace_counts_.clear();  // the counts' text is rebuilt with the new keys
    trace_count_place_.clear();
    for (std::size_t n = 0; n < trace_counted_.size(); ++n) {
      json_append_string(trace_counted_keys_[n], trace_counted_[n]->name);
      trace_counted_keys_[n] += ':';
      const auto id = static_cast<std::size_t>(trace_counted_[n]->id);
      if (id >= trace_count_place_.size()) trace_count_place_.resize(id + 1, -1);
      trace_count_place_[id] = static_cast<int>(n);
    }
  }
  // The counts change seldom: only those of the kinds that the world says may have changed are
  // read again, and a count that changed is printed over its old digits.
  if (!trace_counts_text_ || trace_counts_.size() != trace_counted_.size()) {
    trace_counts_.resize(trace_counted_.size());
    auto text = std::make_shared<std::string>("{\"counts\":{");
    trace_count_at_.resize(trace_counted_.size());
    trace_count_length_.resize(trace_counted_.size());
    for (std::size_t n = 0; n < trace_counted_.size(); ++n) {
      trace_counts_[n] = world_.count_live(*trace_counted_[n]);
      if (n > 0) *text += ',';
      *text += trace_counted_keys_[n];
      trace_count_at_[n] = text->size();
      json_append_integer(*text, trace_counts_[n]);
      trace_count_length_[n] = text->size() - trace_count_at_[n];
    }
    *text += "},\"frame\":";
    trace_counts_text_ = std::move(text);
  } else if (world_.all_counts_changed() || !world_.count_changes().empty()) {
    trace_recount_.clear();
    if (world_.all_counts_changed()) {
      for (std::size_t n = 0; n < trace_counted_.size(); ++n) trace_recount_.push_back(n);
    } else {
      for (int id : world_.count_changes()) {
        const auto at = static_cast<std::size_t>(id);
        if (at < trace_count_place_.size() && trace_count_place_[at] >= 0)
          trace_recount_.push_back(static_cast<std::size_t>(trace_count_place_[at]));
      }
      std::sort(trace_recount_.begin(), trace_recount_.end());  // in the text's order
    }
    // Most counts that change keep their number of digits: the places of the counts after one
    // that changed length move along only then, up to the next change.
    std::ptrdiff_t moved = 0;
    std::size_t placed = 0;  // trace_count_at_ is right up to here; from here on `moved` is owed
    const auto place_up_to = [&](std::size_t end) {
      if (moved != 0)
        for (std::size_t m = placed; m < end; ++m)
          trace_count_at_[m] = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(trace_count_at_[m]) + moved);
      placed = end;
    };
    std::string* edited = nullptr;  // the file may still hold the text as it was: a change makes a new one
    for (std::size_t n : trace_recount_) {
      const int count = world_.count_live(*trace_counted_[n]);
      if (count == trace_counts_[n]) continue;
      place_up_to(n + 1);
      trace_counts_[n] = count;
      char digits[16];
      const std::size_t length = static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, count).ptr - digits);
      if (!edited) {
        auto fresh = std::make_shared<std::string>(*trace_counts_text_);
        edited = fresh.get();
        trace_counts_text_ = std::move(fresh);
      }
      edited->replace(trace_count_at_[n], trace_count_length_[n], digits, length);
      moved += static_cast<std::ptrdiff_t>(length) - static_cast<std::ptrdiff_t>(trace_count_length_[n]);
      trace_count_length_[n] = length;
    }
    place_up_to(trace_counted_.size());
  }
  world_.forget_count_changes();
  // Most of a line, and the same on most lines: written by reference, not copied.
  trace_.write_kept(trace_counts_text_);
  json_append_integer(out, world_.frame());

  if (!options_.trace_kinds.empty()) {
    for (std::string& list : trace_lists_) list.clear();
    world_.for_all([&](const instance& i) {
      bool built = false;
      // Listed under its own kind and under each listed ancestor, like the counts.
      for (const kind_info* k = &i.kind_ref(); k && k->parent; k = k->parent) {
        const auto at = std::lower_bound(trace_listed_.begin(), trace_listed_.end(), std::string_view(k->name));
        if (at == trace_listed_.end() || *at != k->name) continue;
        if (!built) {
          sorted_fields& fields = trace_instance_fields_[&i.kind_ref()];
          fields.clear();
          fields.field_integer("id", i.id);
          fields.field("x", i.x);
          fields.field("y", i.y);
          i.trace_fields(fields);
          trace_object_.clear();
          fields.append_object(trace_object_);
          built = true;
        }
        std::string& list = trace_lists_[static_cast<std::size_t>(at - trace_listed_.begin())];
        if (!list.empty()) list += ',';
        list += trace_object_;
      }
    });
    out += ",\"instances\":{";
    for (std::size_t n = 0; n < trace_listed_.size(); ++n) {
      if (n > 0) out += ',';
      json_append_string(out, trace_listed_[n]);
      out += ":[";
      out += trace_lists_[n];
      out += ']';
    }
    out += '}';
  }

  put(out, ",\"player\":");
  bool player_exists = false;
  trace_player_fields_.clear();
  if (hooks_.trace_player) hooks_.trace_player(trace_player_fields_, player_exists);
  if (player_exists) trace_player_fields_.append_object(out);
  else put(out, "null");

  // The room's part of the line changes only with the room.
  if (trace_room_text_.empty() || trace_room_ != world_.room()) {
    trace_room_ = world_.room();
    trace_room_text_ = ",\"room\":";
    json_append_string(trace_room_text_, world_.room_info(world_.room()).name);
    trace_room_text_ += ",\"room_speed\":";
  }
  out += trace_room_text_;
  trace_room_speed_.append(out, world_.room_speed);

  trace_state_fields_.clear();
  if (hooks_.trace_state) hooks_.trace_state(trace_state_fields_);
  trace_state_fields_.append_object(out);

  trace_view_[0].append(out, world_.view.angle);
  trace_view_[1].append(out, world_.view.x);
  trace_view_[2].append(out, world_.view.y);
  trace_.written_to();
}

#ifdef __EMSCRIPTEN__
extern "C" void zb_mount_save_folder(const char* dir, int* done);

namespace {

// In the browser the page owns the loop: it calls browser_frame once per display refresh, and the
// game's steps run whenever the game's own clock says one is due.
struct browser_loop {
  app_options options;
  game_hooks hooks;
  std::unique_ptr<session> game;
  int saves_read = 0;  // set from JavaScript once the save folder holds what IndexedDB kept
  std::string room;
};

// Where the player stands (null when there is none) and whether the pause screen is up, so the
// page's end-to-end test can tell that steering and pausing reach the game.
void show_player_to_page(session& s, const game_hooks& hooks) {
  struct player_fields : trace_writer {
    double x = 0, y = 0, hspd = 0, vspd = 0;
    void field(std::string_view name, double value) override {
      if (name == "x") x = value;
      else if (name == "y") y = value;
      else if (name == "hspd") hspd = value;
      else if (name == "vspd") vspd = value;
    }
    void field(std::string_view, std::string_view) override {}
  } p;
  bool exists = false;
  if (hooks.trace_player) hooks.trace_player(p, exists);
  static const kind_info* pause_kind = nullptr;
  if (!pause_kind)
    for (const kind_info* k : all_kinds())
      if (std::string_view(k->name) == "pause") pause_kind = k;
  const bool paused = pause_kind && s.game_world().count_live(*pause_kind) > 0;
  EM_ASM(
      {
        Module.zbPlayer = $0 ? ({x : $1, y : $2, hspd : $3, vspd : $4}) : null;
        Module.zbPaused = !!$5;
      },
      exists, p.x, p.y, p.hspd, p.vspd, paused);
}

void browser_frame(void* arg) {
  auto& loop = *static_cast<browser_loop*>(arg);
  if (!loop.game) {
    if (!loop.saves_read) return;  // the boot reads the saved files, so it waits for them
    loop.game = std::make_unique<session>(loop.options, loop.hooks);
    std::string error;
    if (!loop.game->init(&error)) {
      std::cerr << "zogbim: " << error << "\n";
      emscripten_cancel_main_loop();
      return;
    }
  }
  session& s = *loop.game;
  // The page's refresh: the steps due by now, then the picture between the last two, as in a window.
  s.run_refresh(now_seconds());
  // What the page (and its end-to-end test) can see of the running game.
  const std::string& room = s.game_world().room_info(s.game_world().room()).name;
  if (room != loop.room) {
    loop.room = room;
    EM_ASM({ Module.zbRoom = UTF8ToString($0); }, room.c_str());
  }
  EM_ASM({ Module.zbFrame = $0; }, static_cast<double>(s.frame()));
  show_player_to_page(s, loop.hooks);
  if (s.finished()) {
    emscripten_cancel_main_loop();
    loop.game.reset();
  }
}

}  // namespace

// The page calls this when a data package that came after the start (the music, the 2x sprites)
// is in place.
extern "C" EMSCRIPTEN_KEEPALIVE void zb_files_arrived() {
  sounds_recheck_missing_files();
  sprite_files_arrived();
  audio_retry_missing_files();
}
#endif

#ifndef __EMSCRIPTEN__
replay_result play_replay(const replay& r, app_options options, const game_hooks& hooks, std::string* error) {
  // A scratch save folder, so that playing reads and writes none of the player's files.
  static int n = 0;
  const auto scratch = std::filesystem::temp_directory_path() /
                       ("zogbim-verify-" + std::to_string(now_seconds()) + "-" + std::to_string(n++));
  std::error_code ec;
  std::filesystem::remove_all(scratch, ec);
  options.save_dir = scratch;
  options.headless = true;
  options.start_room = hooks.game_room;
  options.input.clear();
  options.record_file.clear();
  options.trace_file.clear();
  options.screenshot_file.clear();
  replay_result got;
  {
    session s(options, hooks);
    if (s.init(error)) {
      replay_tape& tape = s.game_world().tape;
      tape.queued = r;
      // The boot leads into the game room within a few frames; the game then runs to its last
      // game over, or a little past the kept frames when it no longer follows the replay.
      const std::int64_t slack = 10 * 50;
      while (!s.finished() && tape.game_overs < r.game_overs) {
        if (!tape.playing() ? s.frame() > slack : tape.played_frames(s.frame()) > r.frames + slack) break;
        s.run_frame();
      }
      got.started = tape.playing();
      got.game_overs = tape.game_overs;
      got.score = tape.score;
      got.frames = got.started ? tape.played_frames(s.frame()) : 0;
    }
  }
  std::filesystem::remove_all(scratch, ec);
  return got;
}

namespace {

std::string score_text(double v) {
  std::ostringstream out;
  out.precision(17);
  out << v;
  return out.str();
}

int verify_replay(const app_options& options, const game_hooks& hooks) {
  const replay& r = *options.verify;
  std::string error;
  const replay_result got = play_replay(r, options, hooks, &error);
  if (!error.empty()) {
    std::cerr << "zogbim: " << error << "\n";
    return 1;
  }
  std::cout << score_text(got.score) << "\n";
  if (!got.started) {
    std::cerr << "zogbim: --verify-replay: the game did not start from the replay's starting state\n";
  } else if (got.game_overs < r.game_overs) {
    std::cerr << "zogbim: --verify-replay: the game reached " << got.game_overs << " of its " << r.game_overs
              << " game overs; the replay does not play as it was kept\n";
  } else if (got.score != r.score) {
    std::cerr << "zogbim: --verify-replay: scored " << score_text(got.score) << ", the replay says "
              << score_text(r.score) << "\n";
  } else {
    return 0;
  }
  return 1;
}

}  // namespace
#endif

int app_main(int argc, char** argv, const game_hooks& hooks) {
  app_options options;
  if (auto status = parse_command_line(argc, argv, options)) return refused_to_start(*status);
  // The room list belongs to the game, so this flag is checked once the game's rooms are known.
  if (!options.start_room.empty()) {
    const std::vector<room_def> rooms = hooks.rooms();
    if (std::none_of(rooms.begin(), rooms.end(), [&](const room_def& r) { return r.name == options.start_room; })) {
      std::cerr << "zogbim: " << unknown_room_message(options.start_room, rooms) << "\n";
      return refused_to_start(2);
    }
  }
#ifdef __EMSCRIPTEN__
  static browser_loop loop;
  loop.options = options;
  loop.options.platform = platform_kind::os_browser;
  if (loop.options.save_dir.empty()) loop.options.save_dir = "/save";
  loop.hooks = hooks;
  // The save folder lives in IndexedDB (web/idb_saves.js); its files are copied in before the
  // boot reads them, and every save copies them back.
  zb_mount_save_folder(loop.options.save_dir.string().c_str(), &loop.saves_read);
  emscripten_set_main_loop_arg(browser_frame, &loop, 0, 1);
  return 0;
#else
  if (options.verify) return verify_replay(std::move(options), hooks);
  // A scripted or replayed run never touches the player's own saves by accident.
  const scratch_save_folder scratch(options);
  if (options.scripted && options.save_dir.empty()) return 1;
  // The session takes the options (a long input script among them) rather than a copy.
  const std::filesystem::path screenshot_file = options.screenshot_file;
  const std::int64_t at_frame = options.at_frame;
  session s(std::move(options), hooks);
  std::string error;
  if (!s.init(&error)) {
    std::cerr << "zogbim: " << error << "\n";
    return 1;
  }
  while (!s.finished()) s.run_frame();
  // A trace or recording cut short by a full disk is no success.
  if (const std::string why = s.close_outputs(); !why.empty()) {
    std::cerr << "zogbim: " << why << "\n";
    return 1;
  }
  if (!screenshot_file.empty() && !s.screenshot_written()) {
    if (s.frame() > at_frame)
      std::cerr << "zogbim: --screenshot: cannot write '" << screenshot_file.string() << "'\n";
    else
      std::cerr << "zogbim: --screenshot: the game ended at frame " << s.frame() << ", before --at-frame "
                << at_frame << "\n";
    return 1;
  }
  return 0;
#endif
}

}  // namespace zb
