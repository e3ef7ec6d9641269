/*
 * Keeps the program-wide list of kinds, draws sprites and runs tweens. play() sets one field of
 * the owner to its starting value and lists the tween with the owner, telling the world when that
 * list stops being empty. Each advance() then moves the field one frame on, until the end value is
 * written.
 */
#include "platform/instance.h"

#include <algorithm>

#include "platform/draw.h"
#include "platform/world.h"

namespace zb {

namespace {
std::vector<const kind_info*>& kinds() {
  // Built on the first call, so kinds that register during static initialisation find it ready.
  static std::vector<const kind_info*> list;
  return list;
}
}  // namespace

const kind_info& register_kind(const char* name, const kind_info* parent, unsigned handles, bool stays_put) {
  // The id is the list size before the push, so it equals the kind's index in all_kinds().
  auto* k = new kind_info{name, parent, static_cast<int>(kinds().size()), handles, stays_put};  // lives for the program
  kinds().push_back(k);
  return *k;
}

const std::vector<const kind_info*>& all_kinds() { return kinds(); }

const kind_info& instance::kind() {
  static const kind_info& k = register_kind("instance", nullptr);
  return k;
}

void instance::draw_self() const {
  if (sprite_index)
    draw_sprite_ext(sprite_index, image_index, x, y, image_xscale, image_yscale, image_angle, image_blend,
                    image_alpha);
}

void tween::play(instance& owner, tween_prop prop, double from, double to, double frames, ease curve) {
  prop_ = prop;
  from_ = from;
  to_ = to;
  curve_ = curve;
  frames_ = std::max(whole_frames(frames), 0);
  elapsed_ = 0;
  running_ = frames_ > 0;
  double& field = prop == tween_prop::x        ? owner.x
                  : prop == tween_prop::y      ? owner.y
                  : prop == tween_prop::xscale ? owner.image_xscale
                                               : owner.image_yscale;
  // When frames_ is 0 the end value lands at once and the tween is not added below.
  field = running_ ? from : to;
  if (running_ && std::find(owner.tweens_.begin(), owner.tweens_.end(), this) == owner.tweens_.end()) {
    owner.tweens_.push_back(this);
    if (owner.tweens_.size() == 1 && owner.world_) owner.world_->tween_started(owner);
  }
}

void tween::advance(instance& owner) {
  if (!running_) return;
  ++elapsed_;
  const double t = static_cast<double>(elapsed_) / frames_;
  // Over 4 frames t runs 0.25, 0.5, 0.75; the fourth call writes to_ itself, free of rounding.
  const double value = elapsed_ >= frames_ ? to_ : from_ + (to_ - from_) * ease_value(curve_, t);
  double& field = prop_ == tween_prop::x        ? owner.x
                  : prop_ == tween_prop::y      ? owner.y
                  : prop_ == tween_prop::xscale ? owner.image_xscale
                                                : owner.image_yscale;
  field = value;
  if (elapsed_ >= frames_) running_ = false;
}

}  // namespace zb
