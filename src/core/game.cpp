#include "core/game.h"

#include "core/game_state.h"
#include "core/rooms.h"
#include "play/player.h"
#include "records/game_replays.h"
#include "platform/runtime.h"

namespace zb {

game_hooks make_game_hooks() {
  game_hooks h;
  h.rooms = make_rooms;
  h.trace_state = trace_state;
  h.game_room = "ro_game";
  h.on_restart = [] {
    // The boot reloads the saves from the player's own folder, not a watched replay's scratch one.
    end_watching_replay();
    // The draw skipper ends with everything else and may have left drawing off; the boot makes
    // its own screenshot surfaces, so the old pair would only be lost.
    rt().draw_enabled = true;
    GameState& g = state();
    surface_free(g.screenshot_surface);
    surface_free(g.screenshot_small_surface);
    g.screenshot_surface = g.screenshot_small_surface = -1;
  };
  h.trace_player = [](trace_writer& out, bool& exists) {
    const player* p = instance_first<player>();
    exists = p != nullptr;
    if (!p) return;
    static constexpr std::string_view names[] = {"x", "y", "hspd", "vspd"};
    const double values[] = {p->x, p->y, p->hspd, p->vspd};
    out.numbers(names, values);
  };
  return h;
}

}  // namespace zb
