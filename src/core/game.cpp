#include "core/game.h"

#include "core/game_state.h"
#include "core/rooms.h"

namespace zb {

game_hooks make_game_hooks() {
  game_hooks h;
  h.rooms = make_rooms;
  h.trace_state = trace_state;
  h.trace_player = [](trace_writer&, bool& exists) { exists = false; };
  return h;
}

}  // namespace zb
