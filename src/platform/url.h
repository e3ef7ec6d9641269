// Opening a web page in the player's browser: the store page, the maker's page, a social post.
//
// Only http and https addresses are opened; anything else (file:, javascript:, a bare path, text
// with spaces or control characters) is refused and logged, so a damaged setting cannot make the
// game launch a local program or file. Without a display (headless runs, tests) the address is
// only logged.
#pragma once
#include <string_view>

namespace zb {

// Whether the text is an http(s) address with a host and nothing that a browser would
// reinterpret: no whitespace, no control characters.
bool is_web_url(std::string_view url);

// True when the address was handed to the browser (or, headless, logged); false when refused
// or when the system could not open it.
bool open_url(std::string_view url);

}  // namespace zb
