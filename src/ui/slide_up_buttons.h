// The four slide-up buttons: each rises from below the screen, after a short delay, to a line
// 92 pixels above the bottom edge, and does one thing when tapped. They draw as their own sprite,
// with no press feedback.
#pragma once
#include "platform/runtime.h"

namespace zb {

class slide_up_button : public instance {
  ZB_KIND(slide_up_button, instance)
 public:
  void on_create() override;
  void on_alarm_0() override;
  void trace_fields(trace_writer& out) const override { out.field("ytarget", ytarget); }

  double ytarget = 0;
  zb::tween tween;

 protected:
  // The child's sprite and the delay before it rises, in frames.
  void setup(const char* sprite_name, double delay);
};

// Back to the menu; the Back key does the same. Stays centred on screens that scroll.
class back_button : public slide_up_button {
  ZB_KIND(back_button, slide_up_button)
 public:
  void on_create() override;
  void on_key_press(key_code key) override;
  void on_tap() override;
  void on_end_step() override;
};

// Plays the character just won. The gift sets new_chr right after creating it; below 0 the
// chosen character stays as it is.
class new_play_button : public slide_up_button {
  ZB_KIND(new_play_button, slide_up_button)
 public:
  void on_create() override;
  void on_tap() override;
  void on_end_step() override;

  double new_chr = -1;
};

class normal_play_button : public slide_up_button {
  ZB_KIND(normal_play_button, slide_up_button)
 public:
  void on_create() override;
  void on_tap() override;
};

class credits_button : public slide_up_button {
  ZB_KIND(credits_button, slide_up_button)
 public:
  void on_create() override;
  void on_tap() override;
  void on_end_step() override;
};

}  // namespace zb
