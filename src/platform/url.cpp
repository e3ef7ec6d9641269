/*
 * Judges an address by its text alone and, when SDL's video subsystem is running, passes it to
 * SDL; a refusal or failure is logged and returned as false.
 */
#include "platform/url.h"

#include <SDL.h>

#include <cctype>
#include <string>

#include "platform/log.h"

namespace zb {

namespace {

bool starts_with_nocase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  return true;
}

}  // namespace

bool is_web_url(std::string_view url) {
  std::size_t rest = 0;
  if (starts_with_nocase(url, "https://"))
    rest = 8;
  else if (starts_with_nocase(url, "http://"))
    rest = 7;
  else
    return false;
  // A host must follow the scheme.
  if (rest >= url.size() || url[rest] == '/' || url[rest] == '?' || url[rest] == '#') return false;
  for (const char c : url) {
    // Unsigned, so bytes of 0x80 and up pass; as negative chars they would count as below 0x20 and
    // be refused.
    const auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u == 0x7f) return false;
  }
  return true;
}

bool open_url(std::string_view url) {
  if (!is_web_url(url)) {
    debug_log("url: refused to open '" + std::string(url) + "': not an http(s) address");
    return false;
  }
  // A string_view need not end in a null, which SDL_OpenURL's C string must.
  const std::string text(url);
  // Headless runs never start the video subsystem; there is no browser to show the page to.
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
    debug_log("url: would open " + text);
    return true;
  }
  if (SDL_OpenURL(text.c_str()) != 0) {
    debug_log("url: cannot open " + text + ": " + SDL_GetError());
    return false;
  }
  return true;
}

}  // namespace zb
