// One steering choice on the first-run screen: a picture of tilt or touch steering inside a
// slowly turning rim. Tapping it saves the choice and starts the first game at once.
#pragma once
#include "platform/runtime.h"

namespace zb {

class first_time_control_button : public instance {
  ZB_KIND(first_time_control_button, instance)
 public:
  void on_create() override;
  void on_alarm_0() override;
  void on_step() override;
  void on_tap() override;
  void on_draw() override;
  // Whether the "RECOMMENDED" mark stands under this choice.
  bool recommended() const;
  void trace_fields(trace_writer& out) const override { out.field("_method", _method); }

  int _method = 1;  // 1 tilt, 0 touch; the controller sets it right after creation
  sprite_ref m_sprite = nullptr;
};

}  // namespace zb
