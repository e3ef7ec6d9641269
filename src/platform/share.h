// The platform's share sheet: hands a picture, a line of text and a link to the system so the
// player can send them on. Desktop and the browser have no share sheet: there the share is
// written to the debug console, and the picture stays in the save folder for the player.
#pragma once
#include <filesystem>
#include <string_view>

namespace zb {

// True when the share was handed on (or, without a share sheet, logged); false, logged, when the
// picture is missing or the link is not a web address.
bool share_image(const std::filesystem::path& image, std::string_view text, std::string_view url);

}  // namespace zb
