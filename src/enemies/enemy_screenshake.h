// The shaker: while it lives it drives every screen shake, harder the closer the player comes,
// and plays its own looping hum at the same strength. Harmless for three seconds, then lethal
// while it sinks away.
#pragma once
#include "enemies/enemy_parent.h"

namespace zb {

class enemy_screenshake : public enemy_parent {
  ZB_KIND(enemy_screenshake, enemy_parent)
 public:
  void on_create() override;
  void on_step() override;
  void on_outside_room() override { leave_if_sunk(); }
  void on_draw() override;
  void on_destroy() override;
  void trace_fields(trace_writer& out) const override;

  double timer = 0;         // harmless time in frames, room_speed * 3 at creation
  double shake_amount = 0;  // 0 to 10, from the distance to the player
  sound_ref my_sound = nullptr;
  voice_id my_voice = 0;    // its own voice of the loop, so a second shaker keeps its hum

 private:
  void drive_shakes();
};

}  // namespace zb
