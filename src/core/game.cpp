#include "core/game.h"

#include "core/game_state.h"
#include "core/rooms.h"
#include "play/player.h"

namespace zb {

game_hooks make_game_hooks() {
  game_hooks h;
  h.rooms = make_rooms;
  h.trace_state = trace_state;
  h.trace_player = [](trace_writer& out, bool& exists) {
    const player* p = instance_first<player>();
    exists = p != nullptr;
    if (!p) return;
    out.field("x", p->x);
    out.field("y", p->y);
    out.field("hspd", p->hspd);
    out.field("vspd", p->vspd);
  };
  return h;
}

}  // namespace zb
