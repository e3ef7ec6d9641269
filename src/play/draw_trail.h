// The fading band that the player, the dead body, the enemies and their bullets draw behind
// themselves. Each instance keeps its own history of drawn positions; positions are recorded
// only when the trail is drawn, so skipped frames leave longer gaps.
#pragma once
#include <span>
#include <vector>

#include "platform/runtime.h"

namespace zb {

struct trail_point {
  double x = 0, y = 0;
  double d = 0;  // path length up to this point; feeds the texture coordinates
  // The band's sideways direction from here to the next older point, kept with the two points it
  // was worked out from: the points move back a row each draw and the pair stays the same.
  double from_x = 0, from_y = 0, to_x = 0, to_y = 0;
  double side_cos = 0, side_sin = 0;
  bool side_known = false;
};

// One instance's history, newest first. Keep it as a member of the drawing instance.
using trail_history = std::vector<trail_point>;

// Records the caller's position and draws the trail over its last `length` positions as a
// triangle strip. texture may be null; slim 0 keeps the width, 1 narrows it to a point.
// Returns the vertices drawn (none on the first two calls), good until the next call.
std::span<const strip_vertex> draw_trail(trail_history& history, const instance& self, double length,
                                     double width, rgb color, sprite_ref texture, double slim,
                                     double alpha);

// A character as the game, its dead body and the menu draw it: a trail that widens with the
// sideways speed (shorter with low-performance drawing), then the sprite tinted by blend.
void draw_character(trail_history& history, const instance& self, double hspd, rgb blend);

}  // namespace zb
