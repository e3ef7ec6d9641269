// Debris: small squares thrown up by landings, deaths and bullets, falling out of the room.
#pragma once
#include <string_view>

#include "platform/runtime.h"

namespace zb {

class player_piece : public instance {
  ZB_KIND(player_piece, instance)
 public:
  void on_create() override;
  void on_step() override;
  void on_outside_room() override;
  void on_draw() override;
  void trace_fields(trace_writer& out) const override;

  double grv = 0.8;
  double vspd = 0, hspd = 0;
  rgb color = c_white;
};

// Throws the debris of one kind ("jump", "die_water", "bullet_block", "die_enemy") at the
// caller's position, coloured from the caller's colour (or the environment for "jump").
// An unknown kind throws nothing and is logged.
void create_player_pieces(double x, double y, rgb caller_color, std::string_view kind);
inline void create_player_pieces(const instance& caller, rgb caller_color, std::string_view kind) {
  create_player_pieces(caller.x, caller.y, caller_color, kind);
}

}  // namespace zb
