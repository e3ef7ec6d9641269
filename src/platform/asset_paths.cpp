/*
 * Gathers the folders that may hold the assets and picks the first with a manifest.json.
 * this_programs_asset_places fills in the candidates and find_assets tests them in order, so the
 * search itself never reads the environment.
 */
#include "platform/asset_paths.h"

#include <SDL.h>

#include <cstdlib>
#include <system_error>
#include <vector>

#ifndef ZB_INSTALLED_ASSETS
#define ZB_INSTALLED_ASSETS "../share/zogbim/assets"
#endif

namespace zb {

namespace fs = std::filesystem;

std::optional<fs::path> find_assets(const asset_places& places, std::string* why) {
  std::vector<fs::path> tried;
  if (!places.env.empty()) tried.push_back(places.env);
  if (!places.program_dir.empty()) {
    tried.push_back(places.program_dir / "assets");
    // With the default macro, "/opt/z/bin/" gives "/opt/z/share/zogbim/assets": the ".." is folded
    // as text, without touching the disk.
    tried.push_back((places.program_dir / ZB_INSTALLED_ASSETS).lexically_normal());
  }
  if (!places.dev_source.empty()) tried.push_back(places.dev_source);
  std::string list;
  for (const auto& folder : tried) {
    // With an error_code, a folder that cannot be examined counts as a miss instead of throwing.
    std::error_code ec;
    if (fs::is_regular_file(folder / "manifest.json", ec)) return folder;
    list += (list.empty() ? "" : ", ") + folder.string();
  }
  if (why) {
    *why = tried.empty() ? "no place to look for the assets: name them with --assets or ZB_ASSETS"
                         : "no assets (manifest.json) in " + list + "; name them with --assets or ZB_ASSETS";
  }
  return std::nullopt;
}

asset_places this_programs_asset_places() {
  asset_places p;
  if (const char* env = std::getenv("ZB_ASSETS")) p.env = env;
  if (char* base = SDL_GetBasePath()) {
    p.program_dir = base;
    SDL_free(base);
  }
#ifdef ZB_DEV_SOURCE_ASSETS
  p.dev_source = ZB_DEV_SOURCE_ASSETS;
#endif
  return p;
}

}  // namespace zb
