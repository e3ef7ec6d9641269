/*
 * Builds a share address and hands it to the browser; the configured page goes in as it stands,
 * and only the two values are encoded.
 */
#include "ui/social_post.h"

#include "core/game_settings.h"
#include "platform/url.h"

namespace zb {

std::string percent_encode(std::string_view text) {
  static constexpr char hex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size() * 3);
  for (const char c : text) {
    // Plain char may be signed; unsigned keeps both hex indexes within 0 to 15, so byte 0xC3
    // becomes %C3.
    const auto u = static_cast<unsigned char>(c);
    const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                            c == '-' || c == '.' || c == '_' || c == '~';
    if (unreserved) {
      out.push_back(c);
    } else {
      out.push_back('%');
      out.push_back(hex[u >> 4]);
      out.push_back(hex[u & 15]);
    }
  }
  return out;
}

std::string social_post_url_for(std::string_view text, std::string_view link) {
  const std::string& page = social_post_url();
  // A page that already carries a query is extended with &, not given a second question mark.
  const char joiner = page.find('?') == std::string::npos ? '?' : '&';
  return page + joiner + "text=" + percent_encode(text) + "&url=" + percent_encode(link);
}

bool social_post(std::string_view text, std::string_view link) {
  return open_url(social_post_url_for(text, link));
}

}  // namespace zb
