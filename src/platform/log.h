// The debug console: the game never reports an error to the player, it writes a line here.
#pragma once
#include <filesystem>
#include <string_view>

namespace zb {

void debug_log(std::string_view line);
// Logs a line once per process for a given key, so a failure that repeats every frame or every
// save is reported once.
void debug_log_once(std::string_view key, std::string_view line);
// From now on every line also goes to this file, which starts empty: after a run it holds that
// run's messages. Unwritable, it is reported once and the console carries on alone.
void debug_log_to_file(const std::filesystem::path& file);
// Tests capture the console to check what was reported.
void debug_log_capture(bool on);
std::string_view debug_log_captured();

}  // namespace zb
