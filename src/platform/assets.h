// The asset store: sprites, fonts and sounds named in assets/manifest.json.
//
// Metadata (frame counts, origins, collision rectangles, sound lengths) loads without any
// renderer or audio device, so headless runs and tests collide and time sounds exactly as the
// window build does. Pixels and samples are attached by the drawing and audio modules.
#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zb {

// A collision rectangle in sprite pixels, relative to the sprite's top-left corner;
// right and bottom are exclusive edges (a 64-pixel mask is {0, 0, 64, 64}).
struct mask_rect {
  double left = 0, top = 0, right = 0, bottom = 0;
};

struct sprite_asset {
  // The geometry first: every collision test reads the origin and the mask.
  double xorigin = 0, yorigin = 0;
  mask_rect mask;
  int frames = 1;
  int width = 1, height = 1;   // of one frame, in pixels
  std::string name;
  std::string file;            // relative to the assets folder; a horizontal strip of frames
  bool placeholder = false;    // not in the manifest or its file is missing: drawn as a visible box
  int revision = 0;            // bumped when the file behind the asset changes: attached pixels are stale
  void* texture = nullptr;     // owned by the drawing module
};

struct font_asset {
  std::string name;
  std::string file;            // a TTF file
  double size = 24;            // pixel height
  bool placeholder = false;    // not in the manifest or its file is missing: drawn as visible boxes
  int revision = 0;
  void* baked = nullptr;       // owned by the drawing module
};

struct sound_asset {
  std::string name;
  std::string file;            // WAV or OGG
  double seconds = 0;          // length, known without decoding to an audio device
  bool music = false;
  bool placeholder = false;    // not in the manifest or its file is missing: silent
  int revision = 0;
  void* samples = nullptr;     // owned by the audio module
};

using sprite_ref = const sprite_asset*;
using font_ref = const font_asset*;
using sound_ref = const sound_asset*;

// Loads the manifest of the given folder. Returns false with a message on a damaged manifest;
// missing files are not an error here (their assets become placeholders).
bool assets_load(const std::filesystem::path& folder, std::string* error = nullptr);
const std::filesystem::path& assets_folder();

// Asset objects live until the program ends, so a sprite_ref stays valid across a reload: a
// reload updates the objects of the same name in place and turns dropped names into placeholders.
// Lookups never fail: an unknown name is logged once and gives a placeholder asset.
sprite_ref sprite(std::string_view name);
font_ref font(std::string_view name);
sound_ref sound(std::string_view name);
bool sprite_known(std::string_view name);
bool font_known(std::string_view name);
bool sound_known(std::string_view name);

// The assets of the manifest, in its order.
std::vector<sprite_asset*>& all_sprites();
std::vector<font_asset*>& all_fonts();
std::vector<sound_asset*>& all_sounds();
// Sounds whose file was missing at load and is there now stop being placeholders (a new revision);
// the browser's music arrives after the start. Returns how many.
int sounds_recheck_missing_files();

// The sprite sets: the manifest's pictures (1x) and the same drawings at twice the size, which a
// window shown enlarged draws. A manifest sprite's 2x picture has its name in the folder beside its
// own with "@2x" added ("sprites/spr_coin.png": "sprites@2x/spr_coin.png"). sprite_file_at gives
// the file of a set (scale 1 or 2), empty for a 2x picture that cannot exist: a sprite made at
// run time has only its own picture.
std::filesystem::path sprite_file_at(const sprite_asset& sprite, int scale);
// Counts the times files arrived after the start (the browser fetches the 2x set when it is first
// wanted): a 2x picture found missing is looked for again when this changes.
int sprite_sets_generation();
void sprite_files_arrived();
// A window wants the 2x set and a picture of it is missing: in the browser the page is asked, once,
// to fetch the set; elsewhere nothing happens (the 1x pictures serve).
void sprite_set_wanted(int scale);

// A sprite made at run time from a PNG file (the pause backdrop, the death screenshot card): one
// frame, the whole picture as its mask. Adding the same file again re-reads it into the same sprite
// (the file is rewritten every game over). An unreadable file gives a placeholder, logged.
sprite_ref sprite_add_png(const std::filesystem::path& file, double xorigin, double yorigin);

}  // namespace zb
