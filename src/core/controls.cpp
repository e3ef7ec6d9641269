#include "core/controls.h"

#include "core/game_state.h"
#include "platform/device.h"
#include "platform/runtime.h"

namespace zb {

bool reads_steering_keys() { return !on_phone(); }

bool has_tilt_sensor() { return on_phone() || rt().input.tilt_reported(); }

bool tilt_steers() { return state().control_method == 1 && has_tilt_sensor(); }

bool touch_is_the_way() { return on_phone() || (on_browser() && (has_tilt_sensor() || device_touch_screen())); }

bool is_back_key(key_code key) {
  return key == vk_backspace || key == vk_pad_b || (key == vk_escape && on_desktop());
}

bool back_pressed() {
  for (key_code k : {vk_backspace, vk_pad_b, vk_escape})
    if (keyboard_check_pressed(k) && is_back_key(k)) return true;
  return false;
}

bool pause_pressed() { return back_pressed() || keyboard_check_pressed(vk_pad_start); }

bool is_confirm_key(key_code key) { return key == vk_enter || key == vk_space || key == vk_pad_a; }

bool confirm_pressed() {
  return keyboard_check_pressed(vk_enter) || keyboard_check_pressed(vk_space) || keyboard_check_pressed(vk_pad_a);
}

}  // namespace zb
