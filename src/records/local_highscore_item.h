// The local highscore list: the ten entries of the table, best first, fading down the list, with
// the values written with thousands separators; a row whose game was kept as a replay carries a
// "REPLAY" mark and plays it when tapped.
#pragma once
#include <array>
#include <string>

#include "platform/runtime.h"

namespace zb {

class local_highscore_item : public instance {
  ZB_KIND(local_highscore_item, instance)
 public:
  void on_create() override;
  void on_alarm_0() override;  // rises into place
  void on_step() override;     // a tap on a row with a replay plays it
  void on_draw() override;
  void trace_fields(trace_writer& out) const override { out.field("ytarget", ytarget); }

  // What position i (1 to 10) shows: the name, the value as text, and its opacity.
  struct row {
    std::string name;
    std::string value;
    double alpha = 1;
  };
  static row row_at(int i);
  // The row (1 to 10) under a point of the room, or 0.
  int row_under(double px, double py) const;
  // Where row i lies in the room, the area a tap on it answers in.
  bbox row_box(int i) const;

  std::array<bool, 11> has_replay{};  // by position, found when the list is made

  double ytarget = 176;
  zb::tween tween;
};

// The keyboard and pad focus of one row with a replay: it draws nothing and answers nothing
// itself; a press on it is a tap on its row, which the list answers.
class local_highscore_watch : public instance {
  ZB_KIND(local_highscore_watch, instance)
 public:
  void on_create() override { focus = focus_role::control; }
  void on_draw() override {}
  bbox focus_bounds() const override;

  int row = 0;              // 1 to 10
  std::int64_t list = 0;    // the local_highscore_item's id
};

}  // namespace zb
