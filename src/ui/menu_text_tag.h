// The tag text: one centred line that swaps every three seconds between the best score and the
// number of games played, and shows the buttons' short messages for a while, announced by a
// brief shake. Both texts are fixed when it is created.
#pragma once
#include <array>
#include <string>
#include <string_view>

#include "platform/runtime.h"

namespace zb {

class menu_text_tag : public instance {
  ZB_KIND(menu_text_tag, instance)
 public:
  void on_create() override;
  void on_alarm_0() override;
  void on_alarm_1() override;
  void on_alarm_2() override;
  void on_alarm_3() override;
  void on_step() override;
  void on_draw() override;
  void trace_fields(trace_writer& out) const override {
    out.field("die", die);
    out.field("image_xscale", image_xscale);
  }

  std::array<std::string, 2> org_txt;  // games played, best score
  std::string txt;                     // the line shown
  int die = 0;
  zb::tween tween;
};

// Shows text on every tag text for the given frames; without a tag text nothing happens.
void change_tag_text(std::string_view text, double frames);

}  // namespace zb
