// The end of a game, run as the player that dies: shake, sweep the row away, leave the dead body,
// raise the game-over panel, and record the score, the game count, totals and achievements.
#pragma once

namespace zb {

class player;

void game_lose(player& self);

// The names a local highscore entry is given, one picked at random per game.
inline constexpr const char* highscore_names[] = {"Tamsel", "KREV Games", "Craftory", "NewHighscore",
                                                  "JUMP",   "Dead",       "WOW"};

}  // namespace zb
