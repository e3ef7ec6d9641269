#include "platform/sdl_input.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <optional>
#include <string>

#include "platform/draw.h"
#include "platform/log.h"
#include "platform/window_gone.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace zb {

#if defined(SIGHUP) && !defined(__EMSCRIPTEN__)
namespace {
// A closed terminal or an ended login hangs the game up. SDL turns SIGTERM and SIGINT into the
// quit a closed window sends, whose end writes every pending save; a hang-up is sent the same way
// rather than ending the program with the last game's saves still in memory.
void on_hang_up(int) { std::raise(SIGTERM); }

void hang_up_as_quit(bool on) {
  struct sigaction action {};
  sigaction(SIGHUP, nullptr, &action);
  const bool ours = action.sa_handler == on_hang_up;
  if (on == ours || (on && action.sa_handler != SIG_DFL)) return;  // kept: someone else's choice
  action.sa_handler = on ? on_hang_up : SIG_DFL;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;
  sigaction(SIGHUP, &action, nullptr);
}
}  // namespace
#else
namespace {
void hang_up_as_quit(bool) {}
}  // namespace
#endif

sdl_input::~sdl_input() {
  if (pad_) SDL_GameControllerClose(pad_);
  if (devices_) SDL_QuitSubSystem(devices_);
  if (opened_) {
    hang_up_as_quit(false);
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
  }
}

bool sdl_input::open() {
  opened_ = SDL_InitSubSystem(SDL_INIT_EVENTS) == 0;
  if (opened_) hang_up_as_quit(true);
  return opened_;
}

void sdl_input::open_devices() {
  if (!opened_ || devices_tried_) return;
  devices_tried_ = true;
  // Without pads the keyboard, the mouse and touches still play.
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0)
    devices_ |= SDL_INIT_GAMECONTROLLER;
  else
    debug_log(std::string("input: no gamepads: ") + SDL_GetError());
  // The accelerometer, where the device has one, gives the tilt.
  if (SDL_InitSubSystem(SDL_INIT_SENSOR) == 0) devices_ |= SDL_INIT_SENSOR;
  if (devices_ & SDL_INIT_SENSOR)
    for (int i = 0; i < SDL_NumSensors(); ++i)
      if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL && SDL_SensorOpen(i)) break;
#ifdef __EMSCRIPTEN__
  // A phone's browser tells its tilt through the page's deviceorientation events; they wait in
  // a queue until the next frame polls them, with the screen's angle at that moment. Browsers
  // that ask the player first (iOS) may only ask from a tap, so the first tap asks. A desktop
  // browser may send one event of nothing but nulls: that is no sensor.
  EM_ASM({
    Module.zbOrientation = [];
    window.addEventListener('deviceorientation', function(e) {
      if (e.beta === null || e.gamma === null || e.beta === undefined || e.gamma === undefined) return;
      var angle = (screen.orientation && typeof screen.orientation.angle === 'number')
                      ? screen.orientation.angle : (window.orientation || 0);
      Module.zbOrientation.push([e.alpha || 0, e.beta, e.gamma, ((angle % 360) + 360) % 360]);
    });
    if (typeof DeviceOrientationEvent !== 'undefined' &&
        typeof DeviceOrientationEvent.requestPermission === 'function') {
      var ask = function() {
        window.removeEventListener('touchend', ask, true);
        window.removeEventListener('click', ask, true);
        DeviceOrientationEvent.requestPermission().catch(function(err) {
          console.warn('zogbim: no tilt: ' + err);
        });
      };
      window.addEventListener('touchend', ask, true);
      window.addEventListener('click', ask, true);
    }
  });
#endif
}

namespace {

std::optional<key_code> pad_key_of(Uint8 button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A: return vk_pad_a;
    case SDL_CONTROLLER_BUTTON_B: return vk_pad_b;
    case SDL_CONTROLLER_BUTTON_X: return vk_pad_x;
    case SDL_CONTROLLER_BUTTON_Y: return vk_pad_y;
    case SDL_CONTROLLER_BUTTON_START: return vk_pad_start;
    case SDL_CONTROLLER_BUTTON_BACK: return vk_pad_back;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return vk_pad_dpad_left;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return vk_pad_dpad_right;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return vk_pad_dpad_up;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return vk_pad_dpad_down;
    default: return std::nullopt;
  }
}

}  // namespace

void sdl_input::set_focus(std::int64_t f, bool focused, std::vector<input_event>& out) {
  if (focused == focused_) return;  // the window says it in several ways at once
  focused_ = focused;
  out.push_back({f, focused ? input_kind::focus_gained : input_kind::focus_lost});
}

void sdl_input::poll(std::int64_t f, std::vector<input_event>& out) {
  SDL_Event ev;
  auto key_of = [](SDL_Keycode k) -> key_code {
    switch (k) {
      case SDLK_LEFT: return vk_left;
      case SDLK_RIGHT: return vk_right;
      case SDLK_UP: return vk_up;
      case SDLK_DOWN: return vk_down;
      case SDLK_RETURN:
      case SDLK_KP_ENTER: return vk_enter;
      case SDLK_BACKSPACE:
      case SDLK_AC_BACK: return vk_backspace;  // the phone's back button
      case SDLK_ESCAPE: return vk_escape;
      case SDLK_SPACE: return vk_space;
      case SDLK_F11: return vk_f11;
      default:
        if ((k >= 'a' && k <= 'z') || (k >= '0' && k <= '9')) return static_cast<key_code>(k);
        return vk_none;
    }
  };
  bool moved = false;
  input_event move{f, input_kind::mouse_move};
  while (SDL_PollEvent(&ev)) {
    switch (ev.type) {
      case SDL_QUIT: quit_ = true; break;
      case SDL_WINDOWEVENT:
        // Exposed, resized, shown again...: what the window showed may be gone.
        draw_window_changed();
        // A window that is left, covered up or folded away (a hidden page in the browser) has
        // lost the player's attention.
        switch (ev.window.event) {
          case SDL_WINDOWEVENT_FOCUS_LOST:
          case SDL_WINDOWEVENT_HIDDEN:
          case SDL_WINDOWEVENT_MINIMIZED: set_focus(f, false, out); break;
          case SDL_WINDOWEVENT_FOCUS_GAINED:
          case SDL_WINDOWEVENT_SHOWN:
          case SDL_WINDOWEVENT_RESTORED: set_focus(f, true, out); break;
          default: break;
        }
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        if (ev.key.repeat) break;
        const key_code k = key_of(ev.key.keysym.sym);
        if (k == vk_none) break;
        if (k == vk_f11 && ev.type == SDL_KEYDOWN) draw_toggle_fullscreen();
        out.push_back({f, ev.type == SDL_KEYDOWN ? input_kind::key_down : input_kind::key_up, k});
        break;
      }
      case SDL_MOUSEMOTION:
        if (ev.motion.which == SDL_TOUCH_MOUSEID) break;
        moved = true;  // only the last position of a frame matters, and it keeps recordings small
        move.x = ev.motion.x;
        move.y = ev.motion.y;
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        if (ev.button.button != SDL_BUTTON_LEFT || ev.button.which == SDL_TOUCH_MOUSEID) break;
        if (moved) out.push_back(move), moved = false;
        out.push_back({f, ev.type == SDL_MOUSEBUTTONDOWN ? input_kind::mouse_down : input_kind::mouse_up, vk_none, 0,
                       static_cast<double>(ev.button.x), static_cast<double>(ev.button.y)});
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERUP:
      case SDL_FINGERMOTION: {
        int index = -1;
        for (int i = 0; i < 2; ++i)
          if (finger_down_[i] && finger_[i] == ev.tfinger.fingerId) index = i;
        if (ev.type == SDL_FINGERDOWN && index < 0) {
          index = finger_down_[0] ? (finger_down_[1] ? -1 : 1) : 0;
          if (index >= 0) finger_[index] = ev.tfinger.fingerId, finger_down_[index] = true;
        }
        if (index < 0) break;  // a third finger, or one that went down before the game started
        if (ev.type == SDL_FINGERUP) {
          finger_down_[index] = false;
          out.push_back({f, input_kind::touch_up, vk_none, index});
          break;
        }
        // A held point that moves is pressed again where it now is: that only moves it, and an
        // input script says the same with another touch_down.
        input_event e{f, input_kind::touch_down, vk_none, index};
        // Finger positions come as fractions of the window.
        draw_window_to_picture(ev.tfinger.x, ev.tfinger.y, e.x, e.y);
        out.push_back(e);
        break;
      }
      case SDL_CONTROLLERDEVICEADDED:
        if (!pad_) pad_ = SDL_GameControllerOpen(ev.cdevice.which);
        break;
      case SDL_CONTROLLERDEVICEREMOVED:
        if (pad_ && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(
                            pad_)) == ev.cdevice.which) {
          SDL_GameControllerClose(pad_);
          pad_ = nullptr;
          out.push_back({f, input_kind::stick, vk_none, 0, 0.0});  // an unplugged stick rests
          for (int k = vk_pad_a; k < vk_count; ++k)                // and its buttons come up
            if (pad_held_[k - vk_pad_a])
              pad_held_[k - vk_pad_a] = false, out.push_back({f, input_kind::pad_up, static_cast<key_code>(k)});
          out.push_back({f, input_kind::pad_lost});  // the game pauses rather than play on unsteered
          // Another pad still plugged in takes over.
          for (int i = 0; i < SDL_NumJoysticks() && !pad_; ++i)
            if (SDL_IsGameController(i) && SDL_JoystickGetDeviceInstanceID(i) != ev.cdevice.which)
              pad_ = SDL_GameControllerOpen(i);
        }
        break;
      case SDL_CONTROLLERBUTTONDOWN:
      case SDL_CONTROLLERBUTTONUP: {
        // Only the first pad plays.
        if (!pad_ || SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad_)) != ev.cbutton.which) break;
        const auto k = pad_key_of(ev.cbutton.button);
        if (!k) break;
        const bool down = ev.type == SDL_CONTROLLERBUTTONDOWN;
        pad_held_[*k - vk_pad_a] = down;
        out.push_back({f, down ? input_kind::pad_down : input_kind::pad_up, *k});
        break;
      }
      case SDL_CONTROLLERAXISMOTION:
        if (ev.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) {
          double v = ev.caxis.value / 32767.0;
          if (std::fabs(v) < 0.08) v = 0;  // the stick's dead zone
          out.push_back({f, input_kind::stick, vk_none, 0, std::clamp(v, -1.0, 1.0)});
        }
        break;
      case SDL_SENSORUPDATE: {
        // The accelerometer's y axis over gravity gives the phone's sideways tilt, about -1 to 1.
        SDL_Sensor* s = SDL_SensorFromInstanceID(ev.sensor.which);
        if (s && SDL_SensorGetType(s) == SDL_SENSOR_ACCEL)
          out.push_back({f, input_kind::tilt, vk_none, 0, std::clamp(ev.sensor.data[1] / SDL_STANDARD_GRAVITY, -1.0f, 1.0f)});
        break;
      }
      default: break;
    }
  }
  if (moved) out.push_back(move);
  // Destroyed by another program, the window ends the game as closing it does.
  if (window_gone()) quit_ = true;
#ifdef __EMSCRIPTEN__
  const int pending = EM_ASM_INT({ return Module.zbOrientation ? Module.zbOrientation.length : 0; });
  if (pending > 0) {
    // Only the last reading of a frame matters, as with the mouse.
    input_event e{f, input_kind::orientation};
    e.x = EM_ASM_DOUBLE({ return Module.zbOrientation[$0][0]; }, pending - 1);
    e.y = EM_ASM_DOUBLE({ return Module.zbOrientation[$0][1]; }, pending - 1);
    e.z = EM_ASM_DOUBLE({ return Module.zbOrientation[$0][2]; }, pending - 1);
    e.index = EM_ASM_INT({ return Module.zbOrientation[$0][3]; }, pending - 1);
    EM_ASM({ Module.zbOrientation.length = 0; });
    if (std::isfinite(e.x) && std::isfinite(e.y) && std::isfinite(e.z)) out.push_back(e);
  }
#endif
}

}  // namespace zb
