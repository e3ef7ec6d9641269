// Sharing the death picture with a line of text and a link, on every flavour:
//
// - phones: the system's share sheet. No phone can be built here, so a phone is the simulated
//   one and its share sheet a fake that keeps every request (fake_share_sheet()) for tests;
// - the browser: the page's Web Share API with the picture as a file where the browser can
//   share files, else the text and link alone, else the picture is downloaded and the social
//   post page opened (web/shell.html does this);
// - desktop: the picture is copied into the player's pictures folder under a dated name, and
//   the social post page opens in the browser with the text; the game says where the picture went.
#pragma once
#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace zb {

struct share_request {
  std::filesystem::path image;  // a PNG file
  std::string text;
  std::string url;        // the link shared with the text
  std::string post_page;  // the social network's post page with the text and link, for desktop
};

struct share_result {
  bool handed_on = false;               // something was shared, saved or opened
  std::filesystem::path saved_picture;  // desktop: the copy in the pictures folder; empty otherwise
  std::string message;                  // a short line for the player; empty when there is nothing to say
};

// Refuses (handed_on false, logged) when the picture is missing or the link is not a web address.
share_result share_image(const share_request& request);

// The phone's share sheet on this machine: what it was asked to share, oldest first.
struct fake_share_sheet_state {
  std::vector<share_request> shared;
  bool fail = false;  // the next shares report that the sheet could not open
};
fake_share_sheet_state& fake_share_sheet();

// Desktop's pictures folder: on Linux $XDG_PICTURES_DIR when it is exported, else XDG_PICTURES_DIR
// from $XDG_CONFIG_HOME/user-dirs.dirs (or ~/.config/user-dirs.dirs), else ~/Pictures; on Windows %USERPROFILE%\Pictures. Empty when there
// is no home folder to find it in.
std::filesystem::path pictures_folder();

// The folder named by XDG_PICTURES_DIR in the text of a user-dirs.dirs file, with $HOME expanded;
// empty when the file does not name one (or names the home folder itself, which means "none").
std::filesystem::path xdg_pictures_dir(std::string_view user_dirs, const std::filesystem::path& home);

// Copies the picture into `folder` (made if missing) as "zogbim-YYYY-MM-DD-HHMMSS.png" for the
// local time `when`, with "-2", "-3", ... added rather than overwriting an earlier picture. Returns
// the new file, or empty with `error` set.
std::filesystem::path save_dated_picture(const std::filesystem::path& image, const std::filesystem::path& folder,
                                         std::time_t when, std::string* error);

}  // namespace zb
