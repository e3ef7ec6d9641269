// Where the program finds its assets: ZB_ASSETS, beside itself, the install layout's share
// folder, and the source tree only when the build asked for it.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/asset_paths.h"
#include "platform/save_folder.h"

namespace {

namespace fs = std::filesystem;
using zb::asset_places;
using zb::find_assets;
using zb::testing::save_folder;

fs::path with_manifest(const fs::path& folder) {
  fs::create_directories(folder);
  std::ofstream(folder / "manifest.json") << "{}";
  return folder;
}

TEST(AssetPaths, EachPlaceInTurn) {
  save_folder tmp;
  const fs::path root = tmp.path();
  const fs::path bin = root / "prefix" / "bin";
  fs::create_directories(bin);
  const fs::path share = with_manifest(root / "prefix" / "share" / "zogbim" / "assets");
  const fs::path source = with_manifest(root / "src" / "assets");
  const fs::path env = with_manifest(root / "elsewhere");
  std::string why;

  // An installed tree: the share folder, wherever the tree was moved to.
  EXPECT_EQ(find_assets({"", bin, ""}, &why), share);
  // The source tree is only a last resort, and only when given.
  EXPECT_EQ(find_assets({"", bin, source}, &why), share);
  EXPECT_EQ(find_assets({"", root / "nowhere", source}, &why), source);
  // Beside the program wins over the share folder (an unpacked zip).
  const fs::path beside = with_manifest(bin / "assets");
  EXPECT_EQ(find_assets({"", bin, ""}, &why), beside);
  // ZB_ASSETS names them explicitly, so it wins.
  EXPECT_EQ(find_assets({env.string(), bin, source}, &why), env);
  // A ZB_ASSETS without a manifest is passed over, not taken.
  EXPECT_EQ(find_assets({(root / "prefix").string(), bin, ""}, &why), beside);
}

TEST(AssetPaths, NothingFoundNamesEveryPlaceTried) {
  save_folder tmp;
  const fs::path bin = fs::path(tmp.path()) / "bin";
  fs::create_directories(bin);
  fs::create_directories(bin / "assets");  // a folder without the manifest is not the assets
  std::string why;
  EXPECT_EQ(find_assets({"/no/such/folder", bin, ""}, &why), std::nullopt);
  EXPECT_NE(why.find("/no/such/folder"), std::string::npos) << why;
  EXPECT_NE(why.find((bin / "assets").string()), std::string::npos) << why;
  EXPECT_NE(why.find((fs::path(tmp.path()) / "share" / "zogbim" / "assets").string()), std::string::npos) << why;
  EXPECT_NE(why.find("--assets"), std::string::npos) << why;
  EXPECT_EQ(find_assets({}, &why), std::nullopt);
  EXPECT_NE(why.find("ZB_ASSETS"), std::string::npos) << why;
}

}  // namespace
