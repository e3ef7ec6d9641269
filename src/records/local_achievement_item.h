// One entry of the achievements list: the icon (or the not-achieved icon, dimmed), the number
// and title, and the description below.
#pragma once
#include <string>

#include "platform/runtime.h"

namespace zb {

class local_achievement_item : public instance {
  ZB_KIND(local_achievement_item, instance)
 public:
  void on_create() override;
  void on_alarm_0() override;  // takes its texts from the table
  void on_draw() override;
  void trace_fields(trace_writer& out) const override {
    out.field("n", n);
    out.field("done", done);
  }

  // What the entry shows: the icon for its state, the opacity of the whole entry, and the
  // numbered title.
  sprite_ref icon() const;
  double alpha() const { return done == 1 ? 1 : 0.5; }
  std::string heading() const { return std::to_string(n + 1) + ". " + title; }

  int n = 0;     // the achievement id; the creator sets it
  int done = 0;  // 1 achieved, fixed when the entry is made
  std::string title;
  std::string caption;
};

}  // namespace zb
