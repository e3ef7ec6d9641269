// Where the game's assets are when no --assets names them: where ZB_ASSETS says, then beside the
// program (an unpacked Windows zip, the browser's preloaded /assets), then the install layout's
// share folder next to the program's bin folder. Only a development build also takes the source
// tree's, so an installed program never depends on where it was built.
#pragma once
#include <filesystem>
#include <optional>
#include <string>

namespace zb {

struct asset_places {
  std::string env;                   // ZB_ASSETS, "" when unset
  std::filesystem::path program_dir; // the folder the program runs from, "" when unknown
  std::filesystem::path dev_source;  // the source tree's assets in a development build, else ""
};

// The first place holding the game's manifest; nullopt with *why naming every place tried.
std::optional<std::filesystem::path> find_assets(const asset_places& places, std::string* why);
// The places of this program: its environment, its own folder, and how it was built.
asset_places this_programs_asset_places();

}  // namespace zb
