// Every game is recorded as it is played, and the ten highscores keep theirs: one small file per
// entry in the save folder, "zogbim_replay_N.txt", holding the entry's name and score, so the
// table and its replays are matched by content and a replay whose entry has left the table is
// deleted. Watching a kept game plays it in the game room against a scratch save folder, and
// puts every value it changes back when the game room is left, so nothing saved changes.
#pragma once
#include <array>
#include <filesystem>
#include <string>

#include "platform/highscore_table.h"

namespace zb {

// By game_ctrl, before it sets the game up: records this game from here, or plays the game
// queued to be watched.
void replay_game_start();
// By the game-over sequence, once the game's entry has been added (position 0: it did not
// enter the table): keeps this game's replay beside its entry and deletes those that left.
void replay_game_over(const std::string& name, double points, int position);

// The kept replay of each highscore position (1 to 10; empty where there is none). A damaged
// replay file is moved aside, and its entry has no replay.
std::array<std::filesystem::path, highscore_table::capacity + 1> replays_of_table();

// Starts watching the replay of a highscore position: false (nothing changes) when it has none.
bool watch_replay(int position);
bool watching_replay();
// Leaves the watched game for the highscore list.
void leave_replay();
// Puts back what watching changed; by the records controller in any room but the game room,
// and before a restart.
void end_watching_replay();
// By the records controller every step: ends watching once the game room is left, and stops
// recording outside the game room.
void replay_follow_room();

}  // namespace zb
