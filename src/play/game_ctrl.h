// The controller of the game room. Its creation is the start of a game: it resets the game's
// fields, builds the walls, the block row and the water, starts the countdown and the tutorial
// text, and picks the character and its environment. Every step it tilts the view with the
// player's steering, eases room_speed for slow motion, shakes the score with the player's speed,
// opens the pause screen on Back and watches for a low frame rate. It draws the background
// first and the score and coin count over the play field; R restarts the program.
#pragma once
#include "platform/runtime.h"

namespace zb {

class game_ctrl : public instance {
  ZB_KIND(game_ctrl, instance)
 public:
  void on_create() override;
  void on_alarm_10() override;
  void on_key_press(key_code key) override;
  void on_step() override;
  void on_pre_draw() override;
  void on_draw() override;
  void trace_fields(trace_writer& out) const override {
    out.field("current_game_new", current_game_new);
    out.field("xcoin", xcoin);
    out.field("ycoin", ycoin);
  }

  int current_game_new = 1;  // 1 until game over has counted this game in `games`
  double xcoin = 0, ycoin = 0;  // where the coin count went in the last draw

 private:
  void choose_character();
  void choose_environment();
  void tilt_view();
  void ease_room_speed();
  void shake_score();
  bool frame_rate_low() const;
};

}  // namespace zb
