// The switches of the settings screen: high performance (no draw skipping), sounds (music and
// effects together), tilt steering and reduced motion (a level view, shakes as a nudge).
#pragma once
#include "ui/settings_switch_parent.h"

namespace zb {

class settings_fps : public settings_switch_parent {
  ZB_KIND(settings_fps, settings_switch_parent)
 protected:
  const char* label() const override { return "High Performance"; }
  bool setting_on() const override;
  void turn_on() override;
  void turn_off() override;
};

class settings_sound : public settings_switch_parent {
  ZB_KIND(settings_sound, settings_switch_parent)
 protected:
  const char* label() const override { return "Sounds"; }
  bool setting_on() const override;
  void turn_on() override;
  void turn_off() override;
};

class settings_control : public settings_switch_parent {
  ZB_KIND(settings_control, settings_switch_parent)
 protected:
  const char* label() const override { return "Tilt control"; }
  bool setting_on() const override;
  void turn_on() override;
  void turn_off() override;
};

class settings_reduce_motion : public settings_switch_parent {
  ZB_KIND(settings_reduce_motion, settings_switch_parent)
 protected:
  const char* label() const override { return "Reduce motion"; }
  bool setting_on() const override;
  void turn_on() override;
  void turn_off() override;
};

}  // namespace zb
