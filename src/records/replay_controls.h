// The controls over a watched replay: the "REPLAY" mark, the speed toggle (1x, 2x, 4x) and Back.
// They read what the watcher does now (the tape's live input), never the kept game's input, and
// stay active when the kept game pauses.
#pragma once
#include "platform/runtime.h"

namespace zb {

class replay_controls : public instance {
  ZB_KIND(replay_controls, instance)
 public:
  void on_create() override;
  void on_step() override;
  void on_draw() override {}
  void on_draw_gui() override;
  void trace_fields(trace_writer& out) const override { out.field("speed", rt().tape.speed); }

  // On the screen, in GUI pixels.
  static bbox speed_area();
  static bbox back_area();
};

}  // namespace zb
