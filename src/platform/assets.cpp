// The asset store: reads assets/manifest.json into sprite, font and sound records.
//
// Only metadata is read here; the drawing and audio modules attach pixels and samples later, and
// only when they need them, so a headless run never decodes a picture it does not draw. Records
// are never freed before the program ends: game code may keep a sprite_ref in a static, so a reload
// updates records in place and bumps their revision, which tells the attached data it is stale.
#include "platform/assets.h"

#include <stb_image.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "platform/draw.h"
#include "platform/log.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace zb {
namespace {

using json = nlohmann::json;

// The records of one kind. by_name owns them through unique_ptr, so a record's address holds while
// the map grows; listed points into it. known holds the names of the manifest in force, while
// by_name also keeps dropped and unknown ones.
template <class T>
struct table {
  std::map<std::string, std::unique_ptr<T>, std::less<>> by_name;  // every name ever asked for
  std::vector<T*> listed;                                          // the manifest's, in its order
  std::set<std::string, std::less<>> known;

  // Finds or creates, and never erases. A new record has its name but otherwise default values and
  // is not marked as a placeholder, so the caller must fill it: install moves an entry in, lookup
  // makes it a placeholder.
  T& record(std::string_view name) {
    auto it = by_name.find(name);
    if (it == by_name.end()) {
      it = by_name.emplace(std::string(name), std::make_unique<T>()).first;
      it->second->name = std::string(name);
    }
    return *it->second;
  }
};

table<sprite_asset> sprites;
table<font_asset> fonts;
table<sound_asset> sounds;
// Kept apart from the sprites table, so a manifest reload leaves these alone and sprite() does not
// find them by name.
std::map<std::string, std::unique_ptr<sprite_asset>> added_pngs;  // by absolute file
std::filesystem::path folder_loaded;

// Unknown and unreadable sprites all look and collide the same: a 64-pixel box.
void make_placeholder(sprite_asset& s) {
  // The texture pointer is left in place, since it belongs to the drawing module; the raised
  // revision marks it as stale.
  s.frames = 1;
  s.width = s.height = 64;
  s.xorigin = s.yorigin = 0;
  s.mask = {0, 0, 64, 64};
  s.placeholder = true;
  ++s.revision;
}

void make_placeholder(font_asset& f) {
  f.file.clear();
  f.size = 24;
  f.placeholder = true;
  ++f.revision;
}

void make_placeholder(sound_asset& s) {
  s.file.clear();
  s.seconds = 0;
  s.music = false;
  s.placeholder = true;
  ++s.revision;
}

// A manifest entry that breaks a rule; the message names the entry and the rule.
struct manifest_error {
  std::string message;
};

// Checks one manifest entry as its fields are read. A broken rule leaves through fail as a
// manifest_error, which assets_load catches. It refers to the JSON rather than copying it, so the
// parsed manifest must outlive it.
class entry_reader {
 public:
  entry_reader(const json& entry, std::string where) : entry_(entry), where_(std::move(where)) {
    if (!entry_.is_object()) fail("must be an object");
    name_ = text("name");
    if (name_.empty()) fail("'name' must not be empty");
    // Errors up to here can give only the position, as in sprites[3]; later ones read sprites[3]
    // "spr_coin".
    where_ += " \"" + name_ + "\"";
  }

  const std::string& name() const { return name_; }

  std::string text(const char* key) const {
    auto it = entry_.find(key);
    if (it == entry_.end() || !it->is_string()) fail(std::string("'") + key + "' must be a text");
    return it->get<std::string>();
  }

  // A missing key gives the fallback, which is not compared with the minimum. There is no upper
  // limit here, unlike in whole.
  double number(const char* key, double fallback, double minimum) const {
    auto it = entry_.find(key);
    if (it == entry_.end()) return fallback;
    if (!it->is_number()) fail(std::string("'") + key + "' must be a number");
    double v = it->get<double>();
    if (v < minimum) fail(std::string("'") + key + "' must be at least " + format(minimum));
    return v;
  }

  int whole(const char* key, int fallback, int minimum, bool required) const {
    auto it = entry_.find(key);
    if (it == entry_.end()) {
      if (required) fail(std::string("'") + key + "' is missing");
      return fallback;
    }
    // This looks at the JSON type, not the value: 64 passes but 64.0 is refused.
    if (!it->is_number_integer()) fail(std::string("'") + key + "' must be a whole number");
    // Read wide and narrowed only after the range check, so 3000000000 is refused rather than
    // squeezed into an int.
    auto v = it->get<long long>();
    if (v < minimum || v > 1'000'000) fail(std::string("'") + key + "' is out of range");
    return static_cast<int>(v);
  }

  bool flag(const char* key, bool fallback) const {
    auto it = entry_.find(key);
    if (it == entry_.end()) return fallback;
    if (!it->is_boolean()) fail(std::string("'") + key + "' must be true or false");
    return it->get<bool>();
  }

  const json* find(const char* key) const {
    auto it = entry_.find(key);
    return it == entry_.end() ? nullptr : &*it;
  }

  // The readers rely on this not returning: after a failed check, their next step would
  // dereference an end iterator or convert the wrong type.
  [[noreturn]] void fail(const std::string& what) const { throw manifest_error{where_ + ": " + what}; }

 private:
  // A stream keeps the limit short in messages: 1 prints as "1", where std::to_string would give
  // "1.000000".
  static std::string format(double v) {
    std::ostringstream out;
    out << v;
    return out.str();
  }

  const json& entry_;
  std::string where_;
  std::string name_;
};

const json& section(const json& manifest, const char* key) {
  // A manifest may leave a section out, which then reads as an empty list. It is static because
  // the function returns a reference.
  static const json empty = json::array();
  auto it = manifest.find(key);
  if (it == manifest.end()) return empty;
  if (!it->is_array()) throw manifest_error{std::string("'") + key + "' must be a list"};
  return *it;
}

// Entries are installed by name, so two of the same name would share one record and be listed
// twice. The second one fails the whole load.
void check_unique(std::set<std::string, std::less<>>& seen, const entry_reader& r) {
  if (!seen.insert(r.name()).second) r.fail("the name appears twice");
}

// Builds separate values and touches no live record, so an error in a late entry leaves the loaded
// assets as they were. The font and sound readers work the same way.
std::vector<sprite_asset> read_sprites(const json& manifest) {
  std::vector<sprite_asset> out;
  std::set<std::string, std::less<>> seen;
  const json& list = section(manifest, "sprites");
  for (std::size_t i = 0; i < list.size(); ++i) {
    entry_reader r(list[i], "sprites[" + std::to_string(i) + "]");
    check_unique(seen, r);
    sprite_asset s;
    s.name = r.name();
    s.file = r.text("file");
    s.frames = r.whole("frames", 1, 1, false);
    s.width = r.whole("width", 1, 1, true);
    s.height = r.whole("height", 1, 1, true);
    // The minimum is negative because an origin may lie outside the frame.
    s.xorigin = r.number("xorigin", 0, -1e6);
    s.yorigin = r.number("yorigin", 0, -1e6);
    // Without a "mask" the whole frame collides: a 64 by 32 frame gets {0, 0, 64, 32}. Width and
    // height must be read first.
    s.mask = {0, 0, double(s.width), double(s.height)};
    if (const json* m = r.find("mask")) {
      if (!m->is_array() || m->size() != 4 ||
          !std::all_of(m->begin(), m->end(), [](const json& v) { return v.is_number(); }))
        r.fail("'mask' must be a list of four numbers [left, top, right, bottom]");
      s.mask = {(*m)[0].get<double>(), (*m)[1].get<double>(), (*m)[2].get<double>(), (*m)[3].get<double>()};
      // Equal edges pass, so {10, 5, 10, 20} is accepted as a mask of no width. The mask is not
      // clipped to the frame either.
      if (s.mask.right < s.mask.left || s.mask.bottom < s.mask.top)
        r.fail("'mask' right and bottom must not lie before left and top");
    }
    out.push_back(std::move(s));
  }
  return out;
}

std::vector<font_asset> read_fonts(const json& manifest) {
  std::vector<font_asset> out;
  std::set<std::string, std::less<>> seen;
  const json& list = section(manifest, "fonts");
  for (std::size_t i = 0; i < list.size(); ++i) {
    entry_reader r(list[i], "fonts[" + std::to_string(i) + "]");
    check_unique(seen, r);
    font_asset f;
    f.name = r.name();
    f.file = r.text("file");
    f.size = r.number("size", 24, 1);
    out.push_back(std::move(f));
  }
  return out;
}

std::vector<sound_asset> read_sounds(const json& manifest) {
  std::vector<sound_asset> out;
  std::set<std::string, std::less<>> seen;
  const json& list = section(manifest, "sounds");
  for (std::size_t i = 0; i < list.size(); ++i) {
    entry_reader r(list[i], "sounds[" + std::to_string(i) + "]");
    check_unique(seen, r);
    sound_asset s;
    s.name = r.name();
    s.file = r.text("file");
    s.seconds = r.number("seconds", 0, 0);
    s.music = r.flag("music", false);
    out.push_back(std::move(s));
  }
  return out;
}

// Moves freshly read entries into the records of the same name; names the manifest no longer
// lists keep their records, turned into placeholders.
template <class T>
void install(table<T>& t, std::vector<T>& fresh, const std::filesystem::path& folder, const char* kind) {
  std::set<std::string, std::less<>> now;
  for (auto& f : fresh) now.insert(f.name);
  // This walks the previous manifest's list, so it must run before listed is cleared.
  for (T* old : t.listed)
    if (!now.contains(old->name)) make_placeholder(*old);
  t.listed.clear();
  t.known = std::move(now);
  for (auto& f : fresh) {
    T& rec = t.record(f.name);
    // The fresh entry carries a null pointer here, and moving it in would lose the data another
    // module attached. The pointer is saved first and put back after the move.
    void* attached = nullptr;
    if constexpr (std::is_same_v<T, sprite_asset>) attached = rec.texture;
    if constexpr (std::is_same_v<T, font_asset>) attached = rec.baked;
    if constexpr (std::is_same_v<T, sound_asset>) attached = rec.samples;
    // Taken before the move, as the fresh entry's revision is 0. A name asked for before the first
    // load stands at 1 as a placeholder and becomes 2 here, in the same record.
    int revision = rec.revision + 1;
    rec = std::move(f);
    rec.revision = revision;
    if constexpr (std::is_same_v<T, sprite_asset>) rec.texture = attached;
    if constexpr (std::is_same_v<T, font_asset>) rec.baked = attached;
    if constexpr (std::is_same_v<T, sound_asset>) rec.samples = attached;
    std::error_code ec;
    // Uses the folder passed in, because assets_folder() still names the previous one until all
    // three tables are installed.
    if (!std::filesystem::is_regular_file(folder / rec.file, ec)) {
      debug_log_once(std::string("asset-missing-file:") + kind + ":" + rec.name,
                     std::string(kind) + " '" + rec.name + "': file " + (folder / rec.file).string() +
                         " is missing; using a placeholder");
      // Keeps the manifest's sizes, masks and lengths: collisions and timings stay exact.
      rec.placeholder = true;
    }
    t.listed.push_back(&rec);
  }
}

template <class T>
T& lookup(table<T>& t, std::string_view name, const char* kind) {
  // Placeholders made earlier are found here too, so an unknown name is set up once and its
  // revision does not rise with each lookup.
  if (auto it = t.by_name.find(name); it != t.by_name.end()) return *it->second;
  debug_log_once(
      std::string("asset-unknown:") + kind + ":" + std::string(name),
      std::string(kind) + " '" + std::string(name) + "' is not in the manifest; using a placeholder");
  T& rec = t.record(name);
  make_placeholder(rec);
  return rec;
}

}  // namespace

// Works in three stages: parse, check all sections, install. A failure in the first two returns
// before any record or folder_loaded changes, so a failed reload keeps the previous assets in use.
bool assets_load(const std::filesystem::path& folder, std::string* error) {
  const std::filesystem::path file = folder / "manifest.json";
  auto report = [&](const std::string& message) {
    debug_log(message);
    if (error) *error = message;
    return false;
  };
  std::ifstream in(file, std::ios::binary);
  if (!in) return report("cannot read the asset manifest " + file.string());
  // The false turns parse exceptions off; bad input comes back as a discarded value, tested next.
  json manifest = json::parse(in, nullptr, false);
  if (manifest.is_discarded()) return report(file.string() + ": not valid JSON");
  if (!manifest.is_object())
    return report(file.string() + ": must be an object with sprites, fonts and sounds");
  std::vector<sprite_asset> new_sprites;
  std::vector<font_asset> new_fonts;
  std::vector<sound_asset> new_sounds;
  try {
    new_sprites = read_sprites(manifest);
    new_fonts = read_fonts(manifest);
    new_sounds = read_sounds(manifest);
  } catch (const manifest_error& e) {
    return report(file.string() + ": " + e.message);
  }
  // Only a fully valid manifest replaces what is loaded.
  install(sprites, new_sprites, folder, "sprite");
  install(fonts, new_fonts, folder, "font");
  install(sounds, new_sounds, folder, "sound");
  folder_loaded = folder;
  return true;
}

const std::filesystem::path& assets_folder() { return folder_loaded; }

sprite_ref sprite(std::string_view name) { return &lookup(sprites, name, "sprite"); }
font_ref font(std::string_view name) { return &lookup(fonts, name, "font"); }
sound_ref sound(std::string_view name) { return &lookup(sounds, name, "sound"); }
// Having a record is not enough: a name that was only looked up stays unknown, while a listed
// sprite whose file is missing is known.
bool sprite_known(std::string_view name) { return sprites.known.contains(name); }
bool font_known(std::string_view name) { return fonts.known.contains(name); }
bool sound_known(std::string_view name) { return sounds.known.contains(name); }

std::vector<sprite_asset*>& all_sprites() { return sprites.listed; }
std::vector<font_asset*>& all_fonts() { return fonts.listed; }
std::vector<sound_asset*>& all_sounds() { return sounds.listed; }

int sounds_recheck_missing_files() {
  int n = 0;
  for (sound_asset* s : sounds.listed) {
    std::error_code ec;
    if (!s->placeholder || s->file.empty() || !std::filesystem::is_regular_file(assets_folder() / s->file, ec)) continue;
    s->placeholder = false;
    // The new revision makes pcm_for in audio.cpp drop its silent cache entry and open the file on
    // the next play.
    ++s->revision;
    ++n;
  }
  return n;
}

std::filesystem::path sprite_file_at(const sprite_asset& s, int scale) {
  const std::filesystem::path file(s.file);
  // For a run-time sprite the file is absolute, and joining an absolute path replaces the assets
  // folder, so its own path comes back.
  if (scale == 1) return assets_folder() / file;
  const std::filesystem::path folder = file.parent_path();
  // A file directly in the assets folder, such as "coin.png", has no folder to add "@2x" to and so
  // has no twin.
  if (scale != 2 || file.is_absolute() || folder.empty() || s.file.empty()) return {};
  // The set's folder is the first one of the path: "sprites/a/b.png" -> "sprites@2x/a/b.png".
  auto part = folder.begin();
  std::filesystem::path twin = assets_folder() / (part->string() + "@2x");
  for (++part; part != folder.end(); ++part) twin /= *part;
  return twin / file.filename();
}

namespace {
int sets_generation = 0;
bool set_asked = false;
}  // namespace

int sprite_sets_generation() { return sets_generation; }

void sprite_files_arrived() {
  ++sets_generation;
  // Allows another request, should a 2x picture still be missing after this arrival.
  set_asked = false;
}

void sprite_set_wanted(int scale) {
  // A call for another scale returns before the flag is set, so it does not use up the request.
  if (set_asked || scale != 2) return;
  set_asked = true;
#ifdef __EMSCRIPTEN__
  // The page's hook is optional; without it the call does nothing.
  EM_ASM({ if (Module.zbWantSprites2x) Module.zbWantSprites2x(); });
#endif
}

sprite_ref sprite_add_png(const std::filesystem::path& file, double xorigin, double yorigin) {
  std::error_code ec;
  std::filesystem::path absolute = std::filesystem::absolute(file, ec);
  if (ec) absolute = file;
  // The normalised path is the key, so "shots/../card.png" and "card.png" share one sprite, and
  // earlier references to it see the new picture.
  auto& slot = added_pngs[absolute.lexically_normal().string()];
  if (!slot) slot = std::make_unique<sprite_asset>();
  sprite_asset& s = *slot;
  s.name = absolute.filename().string();
  s.file = absolute.string();
  int w = 0, h = 0, channels = 0;
  // A picture the game has just saved may still be being written; its size is known already.
  if (!picture_size(s.file, w, h) && !stbi_info(s.file.c_str(), &w, &h, &channels)) {
    debug_log("sprite_add_png: cannot read " + s.file + " as a picture; using a placeholder");
    make_placeholder(s);
    return &s;
  }
  // Sets again what make_placeholder may have changed, so a sprite whose file was unreadable
  // before recovers fully.
  s.frames = 1;
  s.width = w;
  s.height = h;
  s.xorigin = xorigin;
  s.yorigin = yorigin;
  s.mask = {0, 0, double(w), double(h)};
  s.placeholder = false;
  // Raised even when the size is the same, since the rewritten file may hold a different picture.
  ++s.revision;
  return &s;
}

}  // namespace zb
