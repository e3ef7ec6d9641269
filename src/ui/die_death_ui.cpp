#include "ui/die_death_ui.h"

namespace zb {

bool die_death_ui(instance& self, int die) {
  if (die != 1 || !self.alive()) return false;
  // Eases toward a little below zero, so the scale crosses zero in a bounded number of steps. A
  // mirrored object (negative x scale) shrinks the same way and stays mirrored while it does.
  const double side = self.image_xscale < 0 ? -1 : 1;
  double size = side * self.image_xscale;
  size += (-0.1 - size) * 0.2;
  self.image_xscale = side * size;
  self.image_yscale = size;
  const double r = random_range(-15, 15);
  self.image_angle += (r - self.image_angle) * 0.2;
  if (size < 0) {
    instance_destroy(self);
    return true;
  }
  return false;
}

}  // namespace zb
