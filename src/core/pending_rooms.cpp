// Rooms whose screens are still to be built: reachable and empty.
#include "core/room_contents.h"

namespace zb {

void build_ro_characters() {}
void build_ro_settings() {}
void build_ro_local_highscore() {}
void build_ro_local_achievement() {}

}  // namespace zb
