// The controller of the game room. Its creation is the start of a game: it resets the game's
// fields, builds the walls, the block row and the water, starts the countdown and the tutorial
// text, and picks the character and its environment. Every step it tilts the view with the
// player's steering, eases room_speed for slow motion, shakes the score with the player's speed,
// opens the pause screen on Back and watches for a low frame rate. It draws the background
// first and the score and coin count over the play field; R restarts the program.
#pragma once
#include "platform/runtime.h"

namespace zb {

struct GameState;

// Where the score and the coin count are drawn, in room pixels, measured in their own fonts. The
// coin box starts a clear gap right of the score's drawn width and its ring hugs the count, so a
// score of 1 with 0 coins never reads as "10"; the achievement pop-up keeps clear of the score.
struct score_layout {
  double score_left = 0, score_right = 0, score_top = 0, score_bottom = 0;
  double box_left = 0, box_right = 0;     // the coin ring's outer edges
  double ring_x = 0, ring_y = 0;          // the ring's centre
  double ring_xscale = 0, ring_yscale = 0;
  double count_x = 0, count_y = 0;        // left end and vertical centre of the coin count
};
score_layout score_display_layout(const GameState& g);
// Whether the score is on the screen: in the game room once the countdown has gone.
bool score_display_shown();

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
  void open_pause_when_asked();
  void tilt_view();
  void ease_room_speed();
  void shake_score();
  bool frame_rate_low() const;

  bool pause_for_focus_ = false;  // the window lost the focus and the game is not yet paused
};

}  // namespace zb
