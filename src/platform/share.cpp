#include "platform/share.h"

#include <string>
#include <system_error>

#include "platform/log.h"
#include "platform/url.h"

namespace zb {

bool share_image(const std::filesystem::path& image, std::string_view text, std::string_view url) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(image, ec)) {
    debug_log("share: no picture at " + image.string() + "; nothing shared");
    return false;
  }
  if (!is_web_url(url)) {
    debug_log("share: the link is not a web address; nothing shared");
    return false;
  }
  debug_log("share: " + image.string() + " | " + std::string(text) + " | " + std::string(url));
  return true;
}

}  // namespace zb
