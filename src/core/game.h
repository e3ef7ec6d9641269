// What the game hands the runtime: its rooms and what the trace shows.
#pragma once
#include "platform/app.h"

namespace zb {

game_hooks make_game_hooks();

}  // namespace zb
