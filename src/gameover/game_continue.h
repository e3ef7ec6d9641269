// The game-over panel: one big plate that revives the player for 10 coins or, without them,
// starts a new game. Enter works it too; Back or M leave for the menu. Three frames after it
// comes it picks the message of the plate below; a continue clears the whole game-over screen,
// flings the body up, brings the row back and bursts the enemies.
#pragma once
#include "gameover/panel_object.h"

namespace zb {

class game_continue : public panel_object {
  ZB_KIND(game_continue, panel_object)
 public:
  void on_create() override;
  void on_alarm_3() override;  // chooses the plate's message
  void on_step() override;
  void on_end_step() override;
  void on_draw() override;
  void trace_fields(trace_writer& out) const override {
    panel_object::trace_fields(out);
    out.field("cond", cond);
    out.field("draw_scale", draw_scale);
  }

  int cond = 0;  // 1: a continue could be paid when the panel came; fixed for its life
  double draw_scale = 1;

 private:
  void add_extras();
  void activate();
};

// What a continue costs.
inline constexpr double continue_price = 10;

// The paid continue itself: the body flies up, the row comes back, the enemies burst, the
// game-over screen shrinks away; the coins and the records pay for it.
void continue_game();

}  // namespace zb
