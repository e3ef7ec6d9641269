// The ten rooms in their fixed order; a room's number is its index.
#pragma once
#include <vector>

#include "platform/world.h"

namespace zb {

enum room_id : int {
  ro_init,
  ro_splash,
  ro_first_time,
  ro_menu,
  ro_characters,
  ro_settings,
  ro_credits,
  ro_game,
  ro_local_highscore,
  ro_local_achievement,
};

std::vector<room_def> make_rooms();

}  // namespace zb
