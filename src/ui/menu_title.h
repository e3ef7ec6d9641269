// The title on the main menu, "ZOG BIM": it grows in after half a second and swells while the
// menu's demo character touches it.
#pragma once
#include <string>

#include "platform/runtime.h"

namespace zb {

class menu_title : public instance {
  ZB_KIND(menu_title, instance)
 public:
  void on_create() override;
  void on_alarm_1() override;
  void on_step() override;
  void on_draw() override;
  void trace_fields(trace_writer& out) const override { out.field("image_xscale", image_xscale); }
  // Where the text is drawn at the present scale; the character swells the title anywhere on it.
  bbox drawn_bounds() const;

  std::string txt = "ZOG BIM";
  double alpha = 1;
  double scale_target = 1;
  zb::tween tween;

 private:
  bool touched_by_character() const;
};

}  // namespace zb
