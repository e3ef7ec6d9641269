// The two buttons that share the death screenshot: a fixed one on the game-over screen and a
// flying one that hovers beside the dead body. The first tap brings out the screenshot card and
// shares as soon as its picture is ready; later taps tuck the card into the tapped button or
// bring it back and share again.
#pragma once
#include <string>

#include "platform/runtime.h"

namespace zb {

class screenshot_share;

// What the two buttons share: the grow-in, the shrink-out, the tap and the share itself.
class screenshot_share_base : public instance {
  ZB_KIND(screenshot_share_base, instance)
 public:
  void on_create() override;
  void on_alarm_0() override;  // share once the card is ready
  void on_alarm_1() override;  // grow to the scale targets
  void on_step() override;
  void on_tap() override;
  void trace_fields(trace_writer& out) const override {
    out.field("die", die);
    out.field("image_xscale", image_xscale);
    out.field("shared", shared);
  }

  sprite_ref my_sprite = nullptr;
  sprite_ref icon = nullptr;
  int active = 0;  // icon frame
  double alpha = 1;
  rgb color = c_white;
  int die = 0;
  double xscaletarget = 1, yscaletarget = 1;
  zb::tween tween_xscale, tween_yscale;
  int shared = 0;  // shares handed to the platform, for the trace

 protected:
  virtual const std::string& link() const = 0;
  virtual void start_grow() { grow(image_xscale, image_yscale); }
  void grow(double from_x, double from_y);
  void share();
};

class screenshot_share_button : public screenshot_share_base {
  ZB_KIND(screenshot_share_button, screenshot_share_base)
 public:
  void on_create() override;
  void on_alarm_2() override;  // the end of a card bump
  void on_step() override;
  void on_draw() override;

  int screen_collision = 0;  // the card overlapped it last frame

 protected:
  const std::string& link() const override;
};

class screenshot_share_button_flying : public screenshot_share_base {
  ZB_KIND(screenshot_share_button_flying, screenshot_share_base)
 public:
  void on_create() override;
  void on_step() override;
  void on_draw() override;

 protected:
  const std::string& link() const override;
  void start_grow() override;
};

// The line shared with the picture: the score as a plain whole number, without separators.
std::string share_text(double points);

}  // namespace zb
