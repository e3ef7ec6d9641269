#include "core/game_settings.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/assets.h"
#include "platform/log.h"
#include "platform/url.h"

namespace zb {

namespace {

using json = nlohmann::json;

// Keeps the default unless the file gives a string (and, for links, a web address).
void take_text(const json& from, const char* key, std::string& into, bool is_link, const std::string& where) {
  if (!from.contains(key)) return;
  const json& v = from[key];
  if (!v.is_string()) {
    debug_log("settings: " + where + key + " is not a text; using the default");
    return;
  }
  std::string text = v.get<std::string>();
  if (is_link && !is_web_url(text)) {
    debug_log("settings: " + where + key + " is not an http(s) address; using the default");
    return;
  }
  into = std::move(text);
}

void take_credit(const json& credits, const char* key, credit_entry& into) {
  if (!credits.contains(key)) return;
  const json& e = credits[key];
  const std::string where = std::string("credits.") + key + ".";
  if (!e.is_object()) {
    debug_log("settings: credits." + std::string(key) + " is not an object; using the default");
    return;
  }
  take_text(e, "caption", into.caption, false, where);
  take_text(e, "label", into.label, false, where);
  take_text(e, "link", into.link, true, where);
}

const game_settings& current() {
  static const game_settings s = read_game_settings(assets_folder() / "settings.json");
  return s;
}

}  // namespace

game_settings read_game_settings(const std::filesystem::path& file) {
  game_settings s;
  std::ifstream in(file);
  if (!in) {
    debug_log("settings: no " + file.string() + "; using the defaults");
    return s;
  }
  const json j = json::parse(in, nullptr, false);
  if (!j.is_object()) {
    debug_log("settings: " + file.string() + " is damaged; using the defaults");
    return s;
  }
  take_text(j, "store_url", s.store_url, true, "");
  take_text(j, "maker_url", s.maker_url, true, "");
  take_text(j, "social_post_url", s.social_post_url, true, "");
  take_text(j, "leaderboard_id", s.leaderboard_id, false, "");
  take_text(j, "ad_unit_id", s.ad_unit_id, false, "");
  if (j.contains("credits")) {
    const json& c = j["credits"];
    if (c.is_object()) {
      take_credit(c, "author", s.credit_author);
      take_credit(c, "music", s.credit_music);
      take_credit(c, "tool", s.credit_tool);
    } else {
      debug_log("settings: credits is not an object; using the defaults");
    }
  }
  return s;
}

const std::string& store_url() { return current().store_url; }
const std::string& maker_url() { return current().maker_url; }
const std::string& social_post_url() { return current().social_post_url; }
const credit_entry& credit_author() { return current().credit_author; }
const credit_entry& credit_music() { return current().credit_music; }
const credit_entry& credit_tool() { return current().credit_tool; }
const std::string& leaderboard_id() { return current().leaderboard_id; }
const std::string& ad_unit_id() { return current().ad_unit_id; }

}  // namespace zb
