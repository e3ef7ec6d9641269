// What the game-over screen's own objects share (the continue panel, the message plate, the
// new-best badge, the restart button): they wait above the room for half a second, fly to their
// place, and shrink away when told to die.
#pragma once
#include "platform/runtime.h"

namespace zb {

class panel_object : public instance {
  ZB_KIND(panel_object, instance)
 public:
  void on_create() override;
  void on_alarm_0() override;  // the fly-in
  void on_step() override;
  void trace_fields(trace_writer& out) const override {
    out.field("die", die);
    out.field("xtarget", xtarget);
    out.field("ytarget", ytarget);
  }

  int die = 0;
  double xtarget = 0, ytarget = 0;  // set by the creator
  zb::tween tween_x, tween_y;

 protected:
  // The shrink-out; true when it has just destroyed the object.
  bool step_die();
  // The left button (or first touch) released, or held, over the object this frame.
  bool released_over() const;
  bool held_over() const;
};

// Over the game-over screen, under the room transition.
inline constexpr double panel_depth = -100;

// The character gift (its screen) is open: the panel and its buttons wait.
bool gift_screen_open();

}  // namespace zb
