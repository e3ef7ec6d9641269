// Puts the player into the game room: above the top edge, over the middle block, from where it
// falls onto the row when the countdown ends.
#include "core/game_init.h"
#include "play/player.h"

namespace zb {

void create_player() { instance_create<player>(room_width() / 2, -96); }

}  // namespace zb
