/*
 * Builds the table that ties each room's name and size to the function that fills it.
 */
#include "core/rooms.h"

#include "core/room_contents.h"

namespace zb {

std::vector<room_def> make_rooms() {
  // Rows must keep the order of room_id: ro_game has the value 7, so its row has to stay the
  // eighth.
  return {
      {"ro_init", 1280, 720, 50, build_ro_init},
      {"ro_splash", 1280, 720, 50, build_ro_splash},
      {"ro_first_time", 1280, 720, 50, build_ro_first_time},
      {"ro_menu", 1280, 720, 50, build_ro_menu},
      {"ro_characters", 1280, 720, 50, build_ro_characters},
      {"ro_settings", 1280, 720, 50, build_ro_settings},
      {"ro_credits", 1280, 720, 50, build_ro_credits},
      {"ro_game", 1280, 720, 50, build_ro_game},
      {"ro_local_highscore", 1280, 720, 50, build_ro_local_highscore},
      {"ro_local_achievement", 1280, 720, 50, build_ro_local_achievement},
  };
}

}  // namespace zb
