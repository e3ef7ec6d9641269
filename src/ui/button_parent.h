// The base of every icon button: it grows in half a second after it is created, swells while a
// finger rests on it, draws one of two icon frames over its background (dimmed when switched
// off), and shrinks away when its `die` is set. Children give their icon and their tap.
#pragma once
#include "platform/runtime.h"

namespace zb {

class button_parent : public instance {
  ZB_KIND(button_parent, instance)
 public:
  void on_create() override;
  void on_alarm_1() override;
  void on_step() override;
  void on_draw() override;
  bbox focus_bounds() const override;
  void trace_fields(trace_writer& out) const override {
    out.field("active", active);
    out.field("alpha", alpha);
    out.field("die", die);
    out.field("image_xscale", image_xscale);
  }

  sprite_ref my_sprite = nullptr;  // background behind the icon
  sprite_ref icon = nullptr;       // the child's icon sprite
  int active = 0;                  // icon frame drawn
  double alpha = 1;                // background opacity; 0.7 when switched off
  rgb color = c_white;
  int die = 0;
  double xscaletarget = 1, yscaletarget = 1;
  zb::tween tween_xscale, tween_yscale;

 protected:
  // The icon sprite by name; the child calls this first in its creation.
  void set_icon(const char* sprite_name);
  // The room-change buttons do nothing while the character gift is on the screen.
  static bool gift_on_screen();

 private:
  bool grown_ = false;  // alarm 1 has fired: the press feedback may run
};

// Every button and tag-text message lasts this long.
inline double message_frames() { return room_speed() * 2; }

}  // namespace zb
