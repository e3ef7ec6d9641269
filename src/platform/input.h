// Input as the game reads it: per-frame keyboard and gamepad buttons, the mouse (touch point 0
// on desktop), two touch points, the first gamepad's left stick, the device tilt and whether the
// window has the focus.
//
// Every source (SDL events, an input script, a replay) becomes the same input_event, applied at
// the start of the frame it belongs to, which is what makes recordings replay exactly.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zb {

// Keys: lower-case letters and digits by their ASCII code, the rest below. The first gamepad's
// buttons are keys too (vk_pad_*), so they are pressed, held and released the same way and reach
// the same key-press handlers.
enum key_code : int {
  vk_none = 0,
  vk_backspace = 8,
  vk_enter = 13,
  vk_escape = 27,
  vk_space = 32,
  vk_left = 256,
  vk_right,
  vk_up,
  vk_down,
  vk_f11,
  vk_pad_a,
  vk_pad_b,
  vk_pad_x,
  vk_pad_y,
  vk_pad_start,
  vk_pad_back,
  vk_pad_dpad_left,
  vk_pad_dpad_right,
  vk_pad_dpad_up,
  vk_pad_dpad_down,
  vk_count
};
// Keyboard keys by name ("left", "enter", "a"); no gamepad button has a key name.
std::optional<key_code> key_from_name(std::string_view name);
std::string key_name(key_code key);
// Gamepad buttons by name: a b x y start back dpad_left dpad_right dpad_up dpad_down.
std::optional<key_code> pad_button_from_name(std::string_view name);
bool is_pad_button(key_code key);
std::string pad_button_name(key_code key);  // "a" for vk_pad_a; empty for other keys

enum class input_kind {
  key_down, key_up, mouse_down, mouse_up, mouse_move, touch_down, touch_up, tilt, stick, fps,
  pad_down, pad_up, orientation, focus_lost, focus_gained, pad_lost
};

struct input_event {
  std::int64_t frame = 0;
  input_kind kind = input_kind::key_down;
  key_code key = vk_none;  // key and pad events
  int index = 0;           // touch point; for orientation, the screen's angle (0, 90, 180, 270)
  double x = 0, y = 0;     // room pixels; tilt, stick and fps use x
  double z = 0;            // orientation: alpha, beta, gamma in x, y, z (degrees)
};

// The sideways tilt (about -1 to 1, positive when the screen's right edge is lower) that a
// browser's device orientation means, for a screen turned by screen_angle degrees from the
// device's natural holding: the same reading a phone's accelerometer gives.
double tilt_from_orientation(double beta, double gamma, int screen_angle);

// One script line, "FRAME EVENT ARGS". Returns an error text naming what is wrong.
std::optional<input_event> parse_input_line(std::string_view line, std::string* error);
std::string format_input_event(const input_event& e);
// A whole script; blank lines and lines starting with '#' are skipped. On a bad line, returns
// false with "line N: ..." in error.
bool parse_input_script(std::string_view text, std::vector<input_event>& out, std::string* error);

struct touch_point {
  bool held = false, pressed = false, released = false;
  double x = 0, y = 0;
};

class input_state {
 public:
  void begin_frame();                   // clears the pressed/released edges of the last frame
  void apply(const input_event& e, bool mouse_is_touch0);

  bool key_held(key_code k) const { return valid(k) && held_[k]; }
  bool key_pressed(key_code k) const { return valid(k) && pressed_[k]; }
  bool key_released(key_code k) const { return valid(k) && released_[k]; }
  std::vector<key_code> keys_pressed() const;
  // Lets go of the pointer (mouse and first touch) without a release, so nothing takes it for a tap.
  void drop_pointer() {
    mouse_.held = touch_[0].held = false;
  }
  // Takes back this frame's press of a key that has already been answered.
  void consume_press(key_code k) {
    if (valid(k)) pressed_[k] = false;
  }

  const touch_point& mouse() const { return mouse_; }
  const touch_point& touch(int i) const { return touch_[i == 1 ? 1 : 0]; }
  double tilt() const { return tilt_; }
  // Whether a tilt reading (a sensor's or an orientation event's) has come in this run.
  bool tilt_reported() const { return tilt_reported_; }
  double stick_x() const { return stick_; }
  bool focused() const { return focused_; }
  bool focus_lost() const { return focus_lost_; }  // lost in this frame
  bool pad_lost() const { return pad_lost_; }      // the playing gamepad was unplugged in this frame
  std::optional<double> measured_fps() const { return fps_; }

  // Events that, applied to a fresh state and followed by begin_frame, rebuild what this state
  // holds (keys down, pointers, tilt, stick, rate), with no edges: a replay starts from it.
  std::vector<input_event> held_events() const;

 private:
  static bool valid(key_code k) { return k > 0 && k < vk_count; }
  std::array<bool, vk_count> held_{}, pressed_{}, released_{};
  touch_point mouse_;
  std::array<touch_point, 2> touch_{};
  double tilt_ = 0, stick_ = 0;
  bool tilt_reported_ = false;
  bool focused_ = true, focus_lost_ = false;
  bool pad_lost_ = false;
  std::optional<double> fps_;
};

}  // namespace zb
