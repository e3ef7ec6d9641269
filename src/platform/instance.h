// The instance base: every object kind derives from it and overrides only the handlers it uses.
//
// Handlers run in frame order (see world.h). Fields sit here with the starting values every
// instance has; a kind sets its own in on_create. Instances are owned by the world; other code
// keeps their `id` across frames and looks them up again (a pointer is good for one frame).
#pragma once
#include <algorithm>
#include <array>
#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/assets.h"
#include "platform/color.h"
#include "platform/focus.h"
#include "platform/ease.h"
#include "platform/frames.h"
#include "platform/input.h"
#include "platform/kind.h"

namespace zb {

class instance;
class world;
class trace_writer;

// The twelve alarms of an instance: frame counts, -1 when off. Assigning a fractional count
// rounds it up (frames.h). The set keeps a bit per alarm that is not off, so the frame's
// count-down visits only those.
class alarm_set {
 public:
  class slot {
   public:
    slot& operator=(double frames) {
      set_->set(i_, frames);
      return *this;
    }
    slot& operator=(const slot& other) { return *this = static_cast<double>(static_cast<int>(other)); }
    operator int() const { return set_->frames_[i_]; }
    bool running() const { return set_->frames_[i_] > 0; }

   private:
    friend class alarm_set;
    slot(alarm_set* s, int i) : set_(s), i_(i) {}
    alarm_set* set_;
    int i_;
  };
  class value {
   public:
    operator int() const { return frames_; }
    bool running() const { return frames_ > 0; }

   private:
    friend class alarm_set;
    explicit value(int f) : frames_(f) {}
    int frames_;
  };

  slot operator[](int i) { return slot(this, i); }
  value operator[](int i) const { return value(frames_[i]); }
  static constexpr int size() { return 12; }

 private:
  friend class world;
  void set(int i, double frames) {
    frames_[i] = whole_frames(frames);
    if (frames_[i] >= 0) {
      if (!listed_) list_owner();
      armed_ |= 1u << i;
    } else {
      armed_ &= ~(1u << i);
    }
  }
  // Puts the owner in its world's list of instances with alarms, which the alarm pass visits.
  void list_owner();
  unsigned armed_ = 0;  // bit i: alarm i is not off; first, as the frame's pass reads only it
  bool listed_ = false;
  instance* owner_ = nullptr;  // set as its world adopts it
  std::array<int, 12> frames_{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
};

enum class tween_prop { x, y, xscale, yscale };

// A tween bound to one instance; playing it again replaces the running animation.
class tween {
 public:
  void play(instance& owner, tween_prop prop, double from, double to, double frames, ease curve);
  void stop() { running_ = false; }
  bool running() const { return running_; }

 private:
  friend class world;
  friend class instance;
  void advance(instance& owner);
  tween_prop prop_ = tween_prop::x;
  double from_ = 0, to_ = 0;
  int frames_ = 0, elapsed_ = 0;
  ease curve_ = ease::linear;
  bool running_ = false;
};

struct bbox {
  double left = 0, top = 0, right = 0, bottom = 0;  // right and bottom exclusive
  bool empty() const { return right <= left || bottom <= top; }
};

class alignas(64) instance {
  // First, beside the vtable pointer: every pass of a frame reads these for every instance, and
  // one cache line per instance is then enough for the passes whose handler a kind leaves empty.
  // One byte for both, so the passes test an instance with one load: destroyed, and switched
  // off by deactivate_all_but.
  static constexpr std::uint8_t destroyed_bit = 1, inactive_bit = 2;
  std::uint8_t off_ = 0;
  // Its kind's handled events, copied when the world adopts the instance: a pass tests an
  // instance without going on to its kind.
  unsigned handles_ = ev_all;

 public:
  instance() = default;
  instance(const instance&) = delete;
  instance& operator=(const instance&) = delete;
  virtual ~instance() = default;

  static const kind_info& kind();
  virtual const kind_info& kind_ref() const { return kind(); }
  template <class T>
  bool is() const { return kind_ref().is_a(T::kind()); }
  bool handles(unsigned events) const { return handles_ & events; }

  // Events, in frame order. Each has an empty default but draw, which draws the sprite.
  virtual void on_create() {}
  virtual void on_begin_step() {}
  virtual void on_alarm_0() {}
  virtual void on_alarm_1() {}
  virtual void on_alarm_2() {}
  virtual void on_alarm_3() {}
  virtual void on_alarm_4() {}
  virtual void on_alarm_5() {}
  virtual void on_alarm_6() {}
  virtual void on_alarm_7() {}
  virtual void on_alarm_8() {}
  virtual void on_alarm_9() {}
  virtual void on_alarm_10() {}
  virtual void on_alarm_11() {}
  virtual void on_key_press(key_code) {}
  virtual void on_tap() {}
  virtual void on_step() {}
  virtual void on_collision(instance&) {}  // with kinds listed in collides_with
  virtual void on_end_step() {}
  virtual void on_outside_room() {}
  virtual void on_pre_draw() {}
  virtual void on_draw() { draw_self(); }
  virtual void on_draw_gui() {}
  virtual void on_destroy() {}
  // Where the keyboard and pad focus rings the control and presses it; empty while it cannot be
  // pressed. The mask, unless the kind's tap area is another shape.
  virtual bbox focus_bounds() const { return bounds(); }
  // A key that presses it holds the pointer on it until the key comes up, instead of a tap.
  virtual bool focus_holds() const { return false; }
  // Extra scalar fields for --trace-kinds, written as "name": value pairs.
  virtual void trace_fields(trace_writer&) const {}

  void draw_self() const;
  bbox bounds() const { return bounds_at(x, y); }
  // Inline: collision queries call it for every candidate.
  bbox bounds_at(double at_x, double at_y) const {
    const sprite_asset* s = mask_index ? mask_index : sprite_index;
    if (!s) return {at_x, at_y, at_x, at_y};
    double l = at_x + (s->mask.left - s->xorigin) * image_xscale;
    double r = at_x + (s->mask.right - s->xorigin) * image_xscale;
    double t = at_y + (s->mask.top - s->yorigin) * image_yscale;
    double b = at_y + (s->mask.bottom - s->yorigin) * image_yscale;
    // A mirrored instance (negative scale) has its edges the other way round.
    return {std::min(l, r), std::min(t, b), std::max(l, r), std::max(t, b)};
  }
  // Whether the mask overlaps box (right and bottom exclusive). The same test as overlapping
  // bounds(), but it stops at the first axis that misses, which most candidates of a
  // collision query do.
  bool touches(const bbox& box) const {
    const sprite_asset* s = mask_index ? mask_index : sprite_index;
    if (!s) return false;
    const double l = x + (s->mask.left - s->xorigin) * image_xscale;
    const double r = x + (s->mask.right - s->xorigin) * image_xscale;
    if (!(std::min(l, r) < box.right && box.left < std::max(l, r) && l != r)) return false;
    const double t = y + (s->mask.top - s->yorigin) * image_yscale;
    const double b = y + (s->mask.bottom - s->yorigin) * image_yscale;
    return std::min(t, b) < box.bottom && box.top < std::max(t, b) && t != b;
  }
  bool alive() const { return !(off_ & destroyed_bit); }
  bool active() const { return off_ == 0; }

  // What a collision test reads comes first, next to the flags, in as few cache lines as can be.
  double x = 0, y = 0;
  double image_xscale = 1, image_yscale = 1;
  sprite_ref mask_index = nullptr;  // collisions use the sprite when this is null
  sprite_ref sprite_index = nullptr;
  // Then, in the next cache line, what the frame's other passes read of every instance (even of
  // those they do nothing for), so a pass brings in one or two lines an instance, not four.
  double xprevious = 0, yprevious = 0;
  double image_speed = 0;  // frames advanced per step
  double depth = 0;        // greater depth draws further back
  bool visible = true;
  bool persistent = false;
  bool takes_press = false;  // answers presses in its own step (no tap handler), so covers what is under it
  // Left active when everything else is deactivated (the pause): controls that stand outside
  // the game, like those of a watched replay.
  bool outside_game = false;
  // Whether the keyboard and pad focus can land on it; set in on_create, where the world reads it
  // to list the instances the focus looks at.
  focus_role focus = focus_role::none;
  // Here rather than with the other fields: the draw pass names each instance it draws by it.
  std::int64_t id = 0;

 private:
  std::vector<tween*> tweens_;  // running tweens; members of the instance itself

 public:
  std::vector<const kind_info*> collides_with;
  alarm_set alarm;
  double xstart = 0, ystart = 0;
  double image_index = 0;
  double image_angle = 0, image_alpha = 1;
  rgb image_blend = c_white;

 private:
  friend class world;
  friend class tween;
  friend class alarm_set;
  std::int64_t order_ = 0;  // creation order, breaks depth ties
  world* world_ = nullptr;  // the world that adopted it: where its tweens are advanced
};

// Which events kind T handles: a handler is overridden when taking its address names a class
// other than the base (it then belongs to T or to one of T's parents).
template <class T>
constexpr unsigned handled_events() {
  unsigned m = 0;
  if constexpr (!std::is_same_v<decltype(&T::on_begin_step), void (instance::*)()>) m |= ev_begin_step;
  if constexpr (!std::is_same_v<decltype(&T::on_key_press), void (instance::*)(key_code)>) m |= ev_key_press;
  if constexpr (!std::is_same_v<decltype(&T::on_tap), void (instance::*)()>) m |= ev_tap;
  if constexpr (!std::is_same_v<decltype(&T::on_step), void (instance::*)()>) m |= ev_step;
  if constexpr (!std::is_same_v<decltype(&T::on_collision), void (instance::*)(instance&)>) m |= ev_collision;
  if constexpr (!std::is_same_v<decltype(&T::on_end_step), void (instance::*)()>) m |= ev_end_step;
  if constexpr (!std::is_same_v<decltype(&T::on_outside_room), void (instance::*)()>) m |= ev_outside_room;
  if constexpr (!std::is_same_v<decltype(&T::on_pre_draw), void (instance::*)()>) m |= ev_pre_draw;
  if constexpr (!std::is_same_v<decltype(&T::on_draw_gui), void (instance::*)()>) m |= ev_draw_gui;
  return m;
}

}  // namespace zb
