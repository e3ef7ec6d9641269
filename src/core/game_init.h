// The boot: gives GameState its starting values, loads the stores and, four frames later,
// moves on to the splash.
#pragma once
#include "platform/runtime.h"

namespace zb {

class game_init : public instance {
  ZB_KIND(game_init, instance)
 public:
  void on_create() override;
  void on_alarm_0() override;
};

// Sizes the render surface on phones; does nothing elsewhere.
void scale_game_android();
// The browser build shows the boot room's view at half size.
void init_html5();
// Puts the player in the game room, above its top edge.
void create_player();

}  // namespace zb
