// The settings that belong to this game rather than to the player: the store page, the maker's
// page, the social post page, the three credit entries and the phones' service identifiers. They live in assets/settings.json,
// shipped with the game, and are read once, on first use; a missing or damaged file, or a value
// of the wrong type, gives the shipped default for that value (logged, never shown to the player).
#pragma once
#include <filesystem>
#include <string>

namespace zb {

struct credit_entry {
  std::string caption;  // the line above the entry
  std::string label;    // the text on the entry
  std::string link;     // the web page it belongs to
};

struct game_settings {
  std::string store_url = "https://play.google.com/store/apps/details?id=com.zogbim.game";
  std::string maker_url = "https://zogbim.example/";
  // The social network's post page; the text and the link go after it as query parameters.
  std::string social_post_url = "https://twitter.com/intent/tweet";
  credit_entry credit_author{"Game design and code by", "@zogbim", "https://zogbim.example/author"};
  credit_entry credit_music{"Music made for the game by", "zogbim.example/music",
                            "https://zogbim.example/music"};
  credit_entry credit_tool{"Made with", "SDL2", "https://www.libsdl.org/"};
  // Phones' services: the Google Play Games leaderboard and the interstitial advert unit
  // (Google's published test unit until the game has its own).
  std::string leaderboard_id = "CgkIzogbim_best_score";
  std::string ad_unit_id = "ca-app-pub-3940256099942544/1033173712";
};

// Reads one settings file over the defaults.
game_settings read_game_settings(const std::filesystem::path& file);

// The game's settings, from settings.json in the assets folder, read on the first call.
const std::string& store_url();
const std::string& maker_url();
const std::string& social_post_url();
const credit_entry& credit_author();
const credit_entry& credit_music();
const credit_entry& credit_tool();
const std::string& leaderboard_id();
const std::string& ad_unit_id();

}  // namespace zb
