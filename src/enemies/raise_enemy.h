// Raising an enemy out of a dropped block: the enemy table of the drop schedule.
#pragma once

namespace zb {

// Called by change_blocks for the first dropped block when enough landings have passed;
// sets GameState::hits to 0 when an enemy rose, to 5 when none did (the next landing tries again).
void raise_enemy(double block_x);

}  // namespace zb
