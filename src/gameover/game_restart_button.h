// The restart button (`game_restart` is the program restart) beside
// the game-over panel, offered when the panel itself would continue: a player holding 10 coins
// may still rather start a new game.
#pragma once
#include "gameover/panel_object.h"

namespace zb {

class game_restart_button : public panel_object {
  ZB_KIND(game_restart_button, panel_object)
 public:
  void on_create() override;
  void on_step() override;
  void on_draw() override;
};

}  // namespace zb
