// The new-best-score badge over the game-over panel.
#pragma once
#include "gameover/panel_object.h"

namespace zb {

class newhighscore_effect_end : public panel_object {
  ZB_KIND(newhighscore_effect_end, panel_object)
 public:
  void on_create() override;
  void on_draw() override;
};

}  // namespace zb
