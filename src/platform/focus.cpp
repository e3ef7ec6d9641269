#include "platform/focus.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

#include "platform/draw.h"
#include "platform/world.h"

namespace zb {

namespace {

// Keys that press the focused control.
constexpr key_code press_keys[] = {vk_enter, vk_space, vk_pad_a};

struct nav_key {
  key_code key;
  focus_dir dir;
};
constexpr nav_key nav_keys[] = {
    {vk_left, focus_dir::left},          {vk_right, focus_dir::right},
    {vk_up, focus_dir::up},              {vk_down, focus_dir::down},
    {vk_pad_dpad_left, focus_dir::left}, {vk_pad_dpad_right, focus_dir::right},
    {vk_pad_dpad_up, focus_dir::up},     {vk_pad_dpad_down, focus_dir::down}};

// The stick moves the focus once each time it is pushed past this from the middle.
constexpr double stick_push = 0.5;

bool any_held(const input_state& in) {
  return std::any_of(std::begin(press_keys), std::end(press_keys), [&](key_code k) { return in.key_held(k); });
}

// Rows of a screen are told apart at this spacing, so controls of one row sort left to right
// even when their centres differ by a few pixels.
constexpr double row_height = 32;

bool screen_order(const instance* a, const instance* b) {
  double ax, ay, bx, by;
  focus_point(a->focus_bounds(), ax, ay);
  focus_point(b->focus_bounds(), bx, by);
  const double ra = std::floor(ay / row_height), rb = std::floor(by / row_height);
  if (ra != rb) return ra < rb;
  if (ax != bx) return ax < bx;
  return a->id < b->id;
}

}  // namespace

void focus_point(const bbox& b, double& x, double& y) {
  x = (b.left + b.right) / 2;
  y = (b.top + b.bottom) / 2;
}

void focus_nav::candidates(world& w, std::vector<instance*>& list) const {
  const view_state& v = w.view;
  const bbox seen{v.x, v.y, v.x + v.width, v.y + v.height};
  list.clear();
  bool alone = false;
  w.each_focusable([&](instance& i) {
    const bbox b = i.focus_bounds();
    if (!world::overlaps(b, seen)) return;  // scaled to nothing, or not on the screen yet
    if (i.focus == focus_role::alone && !alone) {
      alone = true;
      list.clear();
    }
    if (!alone || i.focus == focus_role::alone) list.push_back(&i);
  });
  std::sort(list.begin(), list.end(), screen_order);
}

void focus_nav::move(const std::vector<instance*>& list, focus_dir d) {
  const auto cur = std::find_if(list.begin(), list.end(), [&](const instance* i) { return i->id == target_; });
  if (cur == list.end()) return;
  double cx, cy;
  focus_point((*cur)->focus_bounds(), cx, cy);
  const double dx = d == focus_dir::left ? -1 : d == focus_dir::right ? 1 : 0;
  const double dy = d == focus_dir::up ? -1 : d == focus_dir::down ? 1 : 0;
  // The nearest control that lies that way, a sideways step counting double.
  const instance* best = nullptr;
  double best_cost = std::numeric_limits<double>::infinity();
  for (const instance* i : list) {
    if (i == *cur) continue;
    double x, y;
    focus_point(i->focus_bounds(), x, y);
    const double along = (x - cx) * dx + (y - cy) * dy;
    const double across = std::abs((x - cx) * dy - (y - cy) * dx);
    if (along < 1) continue;
    const double cost = along + 2 * across;
    if (cost < best_cost) best_cost = cost, best = i;
  }
  if (!best) {
    // Nothing that way: step through the screen order instead, round at the ends, so every
    // control can be reached with any arrow.
    const std::ptrdiff_t n = static_cast<std::ptrdiff_t>(list.size());
    const std::ptrdiff_t step = d == focus_dir::left || d == focus_dir::up ? -1 : 1;
    best = list[((cur - list.begin()) + step + n) % n];
  }
  target_ = best->id;
}

void focus_nav::begin_step(world& w) {
  input_state& in = w.input;
  // A touch or a moving mouse hands the screen back to the pointer.
  const touch_point& m = in.mouse();
  const bool pointer_used = m.pressed || in.touch(0).pressed || in.touch(1).pressed || m.x != pointer_x_ ||
                            m.y != pointer_y_;
  // The ring hides; a key held down still holds its control until it comes up.
  if (pointer_used) shown_ = false;

  std::vector<instance*>& list = list_;
  candidates(w, list);
  const auto find = [&](std::int64_t id) -> instance* {
    const auto it = std::find_if(list.begin(), list.end(), [&](const instance* i) { return i->id == id; });
    return it == list.end() ? nullptr : *it;
  };
  if (!shown_ || !moved_ || !find(target_)) {
    // The screen's first control, else the first in screen order: the focus is never lost, and
    // until the arrows move it, it waits where Enter on the screen is expected to act (also
    // when that control arrives after the others, like the game-over panel).
    moved_ = false;
    const auto first = std::find_if(list.begin(), list.end(), [](const instance* i) { return i->focus != focus_role::control; });
    target_ = first != list.end() ? (*first)->id : list.empty() ? 0 : list.front()->id;
  }

  // Each arrow pressed this step and the stick: a fixed handful, kept on the stack.
  focus_dir steps[std::size(nav_keys) + 1];
  std::size_t n_steps = 0;
  for (const nav_key& k : nav_keys)
    if (in.key_pressed(k.key)) steps[n_steps++] = k.dir;
  const int stick = in.stick_x() > stick_push ? 1 : in.stick_x() < -stick_push ? -1 : 0;
  if (stick != 0 && stick != stick_side_) steps[n_steps++] = stick > 0 ? focus_dir::right : focus_dir::left;
  stick_side_ = stick;
  for (std::size_t s = 0; s < n_steps; ++s) {
    const focus_dir d = steps[s];
    if (!horizontal && (d == focus_dir::left || d == focus_dir::right)) continue;
    // The first press only shows where the focus is.
    if (shown_) {
      move(list, d);
      moved_ = true;
    }
    shown_ = true;
  }

  bool press = false;
  for (key_code k : press_keys)
    if (in.key_pressed(k) && target_ != 0) {
      in.consume_press(k);  // the control answers it, not the screen's own key handling as well
      press = true;
    }
  const auto point_at = [&](const instance& i, input_kind kind) {
    double x, y;
    focus_point(i.focus_bounds(), x, y);
    input_event e;
    e.frame = w.frame();
    e.kind = kind;
    e.x = x - w.view.x;
    e.y = y - w.view.y;
    in.apply(e, true);
  };
  if (press) {
    shown_ = true;
    const instance& t = *find(target_);
    point_at(t, input_kind::touch_down);
    // A tap at once, on the key's press, where the screens' own keys acted; a control that
    // wants a finger kept on it is held until the key comes up.
    if (t.focus_holds()) pressing_ = target_;
    else point_at(t, input_kind::touch_up);
  } else if (pressing_ != 0) {
    // The held control may move meanwhile. Once it is gone or can no longer be pressed (the
    // gift has opened, the room changed) the pointer is let go without a tap.
    const instance* held = find(pressing_);
    if (!held) {
      in.drop_pointer();
      pressing_ = 0;
    } else {
      point_at(*held, input_kind::touch_down);
      if (!any_held(in)) {
        point_at(*held, input_kind::touch_up);
        pressing_ = 0;
      }
    }
  }
  pointer_x_ = in.mouse().x;
  pointer_y_ = in.mouse().y;
}

void focus_nav::room_changed() {
  // A control still held is not found in the new room, so its pointer is let go then.
  target_ = 0;
  moved_ = false;
  horizontal = true;
}

void focus_nav::draw(const world& w) const {
  if (!shown_ || target_ == 0) return;
  const instance* i = w.find(target_);
  if (!i || !i->active()) return;
  const bbox b = i->focus_bounds();
  if (b.empty()) return;
  // White between two black bands: it stands out on the black screens, on white buttons and in
  // greyscale alike.
  const auto ring = [&](double gap, double width, rgb color) {
    const double l = b.left - gap - width, t = b.top - gap - width, r = b.right + gap + width,
                 bo = b.bottom + gap + width;
    draw_rectangle(l, t, r, t + width, color, 1);
    draw_rectangle(l, bo - width, r, bo, color, 1);
    draw_rectangle(l, t + width, l + width, bo - width, color, 1);
    draw_rectangle(r - width, t + width, r, bo - width, color, 1);
  };
  ring(3, 2, c_black);
  ring(5, 6, c_white);
  ring(11, 2, c_black);
}

}  // namespace zb
