// Posting a text and a link to the social network: both are percent-encoded into the network's
// post page, which opens in the browser.
#pragma once
#include <string>
#include <string_view>

namespace zb {

// Every byte but the unreserved ones (letters, digits, - . _ ~) as %XX, so '#', '&', spaces
// and UTF-8 travel as part of the value.
std::string percent_encode(std::string_view text);

// The post page address for the text and link, under the configured post page.
std::string social_post_url_for(std::string_view text, std::string_view link);

// Opens it; false when the browser could not be asked.
bool social_post(std::string_view text, std::string_view link);

}  // namespace zb
