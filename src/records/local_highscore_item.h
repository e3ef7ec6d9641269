// The local highscore list: the ten entries of the table, best first, fading down the list, with
// the values written with thousands separators.
#pragma once
#include <string>

#include "platform/runtime.h"

namespace zb {

class local_highscore_item : public instance {
  ZB_KIND(local_highscore_item, instance)
 public:
  void on_create() override;
  void on_alarm_0() override;  // rises into place
  void on_draw() override;
  void trace_fields(trace_writer& out) const override { out.field("ytarget", ytarget); }

  // What position i (1 to 10) shows: the name, the value as text, and its opacity.
  struct row {
    std::string name;
    std::string value;
    double alpha = 1;
  };
  static row row_at(int i);

  double ytarget = 176;
  zb::tween tween;
};

}  // namespace zb
