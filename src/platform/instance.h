// The instance base: every object kind derives from it and overrides only the handlers it uses.
//
// Handlers run in frame order (see world.h). Fields sit here with the starting values every
// instance has; a kind sets its own in on_create. Instances are owned by the world; other code
// keeps their `id` across frames and looks them up again (a pointer is good for one frame).
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "platform/assets.h"
#include "platform/color.h"
#include "platform/ease.h"
#include "platform/frames.h"
#include "platform/input.h"
#include "platform/kind.h"

namespace zb {

class instance;
class world;
class trace_writer;

// One alarm: a frame count, -1 when off. Assigning a fractional count rounds it up (frames.h).
class alarm_slot {
 public:
  alarm_slot& operator=(double frames) {
    frames_ = whole_frames(frames);
    return *this;
  }
  operator int() const { return frames_; }
  bool running() const { return frames_ > 0; }

 private:
  friend class world;
  int frames_ = -1;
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

class instance {
 public:
  instance() = default;
  instance(const instance&) = delete;
  instance& operator=(const instance&) = delete;
  virtual ~instance() = default;

  static const kind_info& kind();
  virtual const kind_info& kind_ref() const { return kind(); }
  template <class T>
  bool is() const { return kind_ref().is_a(T::kind()); }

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
  // Extra scalar fields for --trace-kinds, written as "name": value pairs.
  virtual void trace_fields(trace_writer&) const {}

  void draw_self() const;
  bbox bounds() const { return bounds_at(x, y); }
  bbox bounds_at(double at_x, double at_y) const;
  bool alive() const { return !destroyed_; }
  bool active() const { return active_ && !destroyed_; }
  std::int64_t id = 0;

  double x = 0, y = 0, xstart = 0, ystart = 0, xprevious = 0, yprevious = 0;
  sprite_ref sprite_index = nullptr;
  sprite_ref mask_index = nullptr;  // collisions use the sprite when this is null
  double image_index = 0, image_speed = 0;  // frames advanced per step
  double image_xscale = 1, image_yscale = 1, image_angle = 0, image_alpha = 1;
  rgb image_blend = c_white;
  double depth = 0;        // greater depth draws further back
  bool visible = true;
  bool persistent = false;
  std::array<alarm_slot, 12> alarm{};
  std::vector<const kind_info*> collides_with;

 private:
  friend class world;
  friend class tween;
  std::vector<tween*> tweens_;  // running tweens; members of the instance itself
  bool destroyed_ = false;
  bool active_ = true;
  std::int64_t order_ = 0;  // creation order, breaks depth ties
};

}  // namespace zb
