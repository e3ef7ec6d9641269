// The drop schedule: at every landing it brings back the blocks that fell at the previous one,
// drops a fresh shuffled set, raises an enemy from the first of them every few landings and
// sends up a coin. The player calls it after the landing has counted its point and hit.
#pragma once
#include "platform/instance.h"

namespace zb {

// Runs as the player that landed; its position is where a new-best banner starts.
void change_blocks(const instance& caller);

// Blocks a landing drops at this score: 3, one more per level0 * 2.5 points, at most 10.
double drop_count(double points, double level0);
// A continue slow-down with `slowdown_hits` left divides the count, never below 3; 0 means none.
double slowed_drop_count(double r, double slowdown_hits);
// Landings between enemies: 5, then 4 above level[0], 3 above level[3].
int hits_to_enemy(double points);

}  // namespace zb
