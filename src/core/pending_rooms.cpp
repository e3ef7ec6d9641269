// Rooms whose screens are still to be built: reachable and empty.
#include "core/room_contents.h"

namespace zb {


}  // namespace zb
