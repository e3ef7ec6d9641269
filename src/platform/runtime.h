// The runtime as the game's code reads it: short free functions over the current world, named
// after what they do in the game's own vocabulary (instance_exists, room_goto, alarm, ...).
#pragma once
#include <cmath>
#include <numbers>

#include "platform/audio.h"
#include "platform/draw.h"
#include "platform/portable_math.h"
#include "platform/trace_writer.h"
#include "platform/world.h"

namespace zb {

inline world& rt() { return world::current(); }

template <class T>
T& instance_create(double x, double y) { return rt().create<T>(x, y); }
inline void instance_destroy(instance& i) { rt().destroy(i); }
template <class T>
bool instance_exists() { return rt().exists<T>(); }
template <class T>
int instance_number() { return rt().count<T>(); }
template <class T>
T* instance_first() { return rt().first<T>(); }
template <class T>
T* instance_nearest(double x, double y) { return rt().nearest<T>(x, y); }
template <class T, class F>
void with_each(F&& fn) { rt().each<T>(std::forward<F>(fn)); }
template <class T>
void instance_destroy_all() { rt().each<T>([](T& i) { rt().destroy(i); }); }
template <class T>
T* place_meeting(const instance& self, double x, double y) { return rt().place_meeting<T>(self, x, y); }
template <class T>
T* collision_point(double x, double y, const instance* notme = nullptr) {
  return rt().collision_point<T>(x, y, notme);
}
template <class T>
T* collision_line(double x1, double y1, double x2, double y2, const instance* notme = nullptr) {
  return rt().collision_line<T>(x1, y1, x2, y2, notme);
}

inline double room_speed() { return rt().room_speed; }
inline double room_width() { return rt().room_width(); }
inline double room_height() { return rt().room_height(); }
inline int room() { return rt().room(); }
inline void room_goto(int r) { rt().room_goto(r); }
inline void room_goto_next() { rt().room_goto_next(); }
inline void room_restart() { rt().room_restart(); }
inline void game_restart() { rt().game_restart(); }
inline void game_end() { rt().game_end(); }
inline view_state& view() { return rt().view; }

// Random choices, all from the one seeded generator.
inline double random_range(double a, double b) { return rt().random.real(a, b); }
template <class T>
T choose(std::initializer_list<T> values) { return rt().random.choose(values); }
template <class T>
void shuffle(std::vector<T>& list) { rt().random.shuffle(list); }

// Input.
inline bool keyboard_check(key_code k) { return rt().input.key_held(k); }
inline bool keyboard_check_pressed(key_code k) { return rt().input.key_pressed(k); }
inline bool keyboard_check_released(key_code k) { return rt().input.key_released(k); }
inline const touch_point& device_mouse(int i) { return rt().input.touch(i); }
inline const touch_point& mouse() { return rt().input.mouse(); }
inline double gamepad_axis_lh() { return rt().input.stick_x(); }
// The device tilt (about -1 to 1): a phone's accelerometer or a browser's device orientation.
inline double device_tilt() { return rt().input.tilt(); }

// Flavours: the browser build is the one whose platform is reported as unknown.
inline bool on_phone() { return rt().platform == platform_kind::os_android; }
inline bool on_browser() { return rt().platform == platform_kind::os_browser; }
inline bool on_desktop() { return !on_phone() && !on_browser(); }

// Geometry in the game's conventions: degrees counter-clockwise, y down.
inline double dcos(double deg) { return math::dcos(deg); }
inline double dsin(double deg) { return math::dsin(deg); }
inline double lengthdir_x(double len, double deg) { return len * dcos(deg); }
inline double lengthdir_y(double len, double deg) { return -len * dsin(deg); }
inline double point_direction(double x1, double y1, double x2, double y2) {
  double d = math::atan2(-(y2 - y1), x2 - x1) * 180 / std::numbers::pi;
  return d < 0 ? d + 360 : d;
}
inline double point_distance(double x1, double y1, double x2, double y2) { return math::hypot(x2 - x1, y2 - y1); }
// Rounds to the nearest whole number, a half going to the even neighbour.
inline double round_even(double v) { return std::nearbyint(v); }
inline double sign(double v) { return (v > 0) - (v < 0); }

}  // namespace zb
