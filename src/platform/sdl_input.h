// SDL's events as the game's input: keys, the mouse, touches, the first gamepad's left stick and
// buttons (plugged in or out while running), the accelerometer (in the browser, the page's
// device orientation) and the window's focus, each turned into an input_event of the frame, the
// same events an input script or a recording holds.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/input.h"

// Declared here so that the game's headers, which include the app, stay free of SDL.
struct _SDL_GameController;

namespace zb {

class sdl_input {
 public:
  sdl_input() = default;
  sdl_input(const sdl_input&) = delete;
  sdl_input& operator=(const sdl_input&) = delete;
  ~sdl_input();
  // Starts SDL's events; false when they cannot start.
  bool open();
  // Starts the gamepads and the accelerometer (after open). Pads plugged in before arrive as
  // plug-in events at the next poll.
  void open_devices();
  void poll(std::int64_t frame, std::vector<input_event>& out);
  bool quit_requested() const { return quit_; }
  bool gamepad_connected() const { return pad_ != nullptr; }

 private:
  void set_focus(std::int64_t frame, bool focused, std::vector<input_event>& out);

  bool opened_ = false;
  bool devices_tried_ = false;
  std::uint32_t devices_ = 0;  // the SDL subsystems open_devices started
  bool focused_ = true;
  bool pad_held_[vk_count - vk_pad_a] = {};
  bool quit_ = false;
  _SDL_GameController* pad_ = nullptr;
  // The fingers on touch points 0 and 1, by SDL's finger id (any number, not an index): the
  // first finger down takes the first free point, so the first touch is always point 0.
  std::int64_t finger_[2] = {0, 0};
  bool finger_down_[2] = {false, false};
};

}  // namespace zb
