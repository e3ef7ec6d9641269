// The pause screen: Back or the gamepad's Start during play, or the window losing the focus,
// freezes the game under a dimmed picture of it. Every other instance is deactivated and the
// sounds are paused; a tap, Enter, Space or the pad's A goes on where the game stood, Back leaves
// for the menu.
#pragma once
#include "platform/runtime.h"

namespace zb {

class pause : public instance {
  ZB_KIND(pause, instance)
 public:
  void on_create() override;
  void on_step() override;
  void on_draw() override;
  void trace_fields(trace_writer& out) const override { out.field("txt", std::string_view(txt)); }

  const char* txt = " The Game is paused#Tap To Continue#Press Back to exit";  // a phone's
  // The frozen picture of the game, drawn behind the overlay while nothing else draws; null
  // when the screen could not be saved.
  sprite_ref backdrop = nullptr;
};

}  // namespace zb
