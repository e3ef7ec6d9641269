// The drop schedule's bookkeeping while the enemy kinds are not in the game yet: the table's
// pick runs (so the random sequence is the one the full table uses) and the rows that keep their
// kind to one at a time leave hits at 5.
#include "enemies/raise_enemy.h"

#include "core/game_state.h"
#include "platform/runtime.h"

namespace zb {

void raise_enemy(double) {
  const int c = choose({0, 1, 2, 3, 4, 5});
  state().hits = 0;
  (void)c;
}

}  // namespace zb
