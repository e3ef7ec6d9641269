// The message plate under the game-over panel: the gift counter's progress bar, the offer of a
// due gift ("Open a prize!"), or the hint that a revive needs 10 coins. A tap answers with a
// short reply line beside it, or opens the gift.
#pragma once
#include <string>

#include "gameover/panel_object.h"

namespace zb {

class game_end_text : public panel_object {
  ZB_KIND(game_end_text, panel_object)
 public:
  static constexpr double reply_offset = 48;  // the reply line's centre below the plate's

  void on_create() override;
  void on_step() override;
  void on_end_step() override;
  void on_draw() override;
  void trace_fields(trace_writer& out) const override {
    panel_object::trace_fields(out);
    out.field("i", i);
    out.field("draw_scale", draw_scale);
  }

  // 0 none yet (the panel chooses three frames in), 1 gift progress, 2 gift due, 3 revive hint.
  int i = 0;
  std::string txt;
  double draw_scale = 1;

 private:
  void tap();
};

// Replaces the reply line under the plate.
void say_beside(double x, double y, const std::string& txt);

}  // namespace zb
