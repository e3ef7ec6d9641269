/*
 * Turns script lines into input events and back, and folds events into the state the game reads in
 * a frame. parse_input_script hands its lines to parse_input_line, which looks the event up in one
 * syntax table; format_input_event takes its names from the same table, so a parsed event prints
 * as a line that parses again. input_state::apply updates what is held and raises one-frame
 * pressed and released edges. begin_frame clears those edges, so it has to run before the events
 * of a new frame are applied. held_events goes the other way and expresses a state as events for a
 * fresh one.
 */
#include "platform/input.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <iterator>
#include <numbers>
#include <sstream>

namespace zb {

std::optional<key_code> key_from_name(std::string_view name) {
  static constexpr std::pair<std::string_view, key_code> named[] = {
      {"left", vk_left}, {"right", vk_right}, {"up", vk_up},       {"down", vk_down},
      {"enter", vk_enter}, {"backspace", vk_backspace}, {"escape", vk_escape}, {"space", vk_space},
      {"f11", vk_f11}};
  for (auto [n, k] : named)
    if (n == name) return k;
  // A letter or digit is its own key code, so "a" gives 97. Upper-case letters are refused, since
  // key codes exist only for the lower-case ones.
  if (name.size() == 1 && ((name[0] >= 'a' && name[0] <= 'z') || (name[0] >= '0' && name[0] <= '9')))
    return static_cast<key_code>(name[0]);
  return std::nullopt;
}

std::string key_name(key_code key) {
  switch (key) {
    case vk_left: return "left";
    case vk_right: return "right";
    case vk_up: return "up";
    case vk_down: return "down";
    case vk_enter: return "enter";
    case vk_backspace: return "backspace";
    case vk_escape: return "escape";
    case vk_space: return "space";
    case vk_f11: return "f11";
    default:
      // The prefix keeps gamepad buttons apart from letters: vk_pad_a gives "pad_a" while the
      // keyboard key gives "a". key_from_name does not accept the prefixed form; scripts use
      // pad_button_name instead.
      if (is_pad_button(key)) return "pad_" + pad_button_name(key);
      return std::string(1, static_cast<char>(key));
  }
}

namespace {
constexpr std::string_view pad_names[] = {"a",    "b",         "x",          "y",       "start",
                                          "back", "dpad_left", "dpad_right", "dpad_up", "dpad_down"};
// Names are found by their distance from vk_pad_a, so they must stand in the order of the enum.
// The assertion catches a missing or extra name, but not two that are swapped.
static_assert(std::size(pad_names) == vk_count - vk_pad_a);
}  // namespace

bool is_pad_button(key_code key) { return key >= vk_pad_a && key < vk_count; }

std::string pad_button_name(key_code key) {
  return is_pad_button(key) ? std::string(pad_names[key - vk_pad_a]) : std::string();
}

std::optional<key_code> pad_button_from_name(std::string_view name) {
  for (int i = 0; i < static_cast<int>(std::size(pad_names)); ++i)
    if (pad_names[i] == name) return static_cast<key_code>(vk_pad_a + i);
  return std::nullopt;
}

double tilt_from_orientation(double beta, double gamma, int screen_angle) {
  // The "up" direction in the device's own axes (x to its natural right, y to its natural top)
  // is (-cos b sin g, sin b); the tilt is how far it leans towards the screen's left edge, which
  // is where an accelerometer's reading leans when the right edge goes down.
  constexpr double rad = std::numbers::pi / 180;
  // With the screen at 0, beta 0 and gamma 30, up_x is -0.5 and the result is 0.5. With the screen
  // at 90, beta 30 and gamma 0, up_y is 0.5 and the result is 0.5 again.
  const double up_x = -std::cos(beta * rad) * std::sin(gamma * rad), up_y = std::sin(beta * rad);
  double right_x = 1, right_y = 0;  // the screen's right edge, in the device's axes
  switch (screen_angle) {
    case 90: right_x = 0, right_y = -1; break;
    case 180: right_x = -1, right_y = 0; break;
    case 270: right_x = 0, right_y = 1; break;
    default: break;
  }
  // The sum is the up direction's share along the screen's right edge, negated so that leaning
  // left is positive. The clamp takes off what rounding may add beyond 1.
  return std::clamp(-(up_x * right_x + up_y * right_y), -1.0, 1.0);
}

namespace {

// Built by appending: GCC 12 at -O3 warns falsely (-Wrestrict) on "'" + std::string(...).
std::string quoted(std::string_view word) {
  std::string text = "'";
  text.append(word).push_back('\'');
  return text;
}

struct event_syntax {
  std::string_view name;
  input_kind kind;
  int numbers;  // numeric arguments after the name (key and pad events take a name instead)
  int optional = 0;  // of which the last ones may be left out
};
// In the order of input_kind, which format_input_event relies on.
constexpr event_syntax syntax[] = {
    {"key_down", input_kind::key_down, 0},       {"key_up", input_kind::key_up, 0},
    {"mouse_down", input_kind::mouse_down, 2},   {"mouse_up", input_kind::mouse_up, 2},
    {"mouse_move", input_kind::mouse_move, 2},   {"touch_down", input_kind::touch_down, 3},
    {"touch_up", input_kind::touch_up, 1},       {"tilt", input_kind::tilt, 1},
    {"stick", input_kind::stick, 1},             {"fps", input_kind::fps, 1},
    {"pad_down", input_kind::pad_down, 0},       {"pad_up", input_kind::pad_up, 0},
    {"orientation", input_kind::orientation, 4, 1}, {"focus_lost", input_kind::focus_lost, 0},
    {"focus_gained", input_kind::focus_gained, 0},  {"pad_lost", input_kind::pad_lost, 0}};
// The last kind must be pad_lost for this to hold: a kind added after it needs its row in the
// table and a new name here. The order of the rows is not checked.
static_assert(std::size(syntax) == static_cast<std::size_t>(input_kind::pad_lost) + 1);

// A line's words, kept in place: a script has thousands of lines, read before the first step.
// No event takes more than six words; `count` goes on counting past them, so a line with too
// many still reads as one with too many.
struct line_words {
  // Words past this many are counted but not stored, so an index must stay below both count and
  // most. parse_input_line compares the count with what the event takes before it reads any
  // argument.
  static constexpr std::size_t most = 8;
  std::string_view word[most];
  std::size_t count = 0;
  std::size_t size() const { return count; }
  std::string_view operator[](std::size_t i) const { return word[i]; }
};

// Space, tab or carriage return; a word's characters lie past ' ' and are told apart at once.
bool blank(char c) { return c <= ' ' && (c == ' ' || c == '\t' || c == '\r'); }

line_words split(std::string_view line) {
  line_words words;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && blank(line[i])) ++i;
    std::size_t j = i;
    while (j < line.size() && !blank(line[j])) ++j;
    if (j > i) {
      if (words.count < line_words::most) words.word[words.count] = line.substr(i, j - i);
      ++words.count;
    }
    i = j;
  }
  return words;
}

// The whole word has to be a number: "1.5x" stops early and fails. from_chars also accepts "inf"
// and "nan", which isfinite refuses, and it takes no leading plus sign.
bool parse_number(std::string_view word, double& out) {
  const char* end = word.data() + word.size();
  auto [p, ec] = std::from_chars(word.data(), end, out);
  return ec == std::errc() && p == end && std::isfinite(out);
}

}  // namespace

std::optional<input_event> parse_input_line(std::string_view line, std::string* error) {
  // The caller may pass a null error when it only wants to know whether the line is good.
  auto fail = [&](std::string why) -> std::optional<input_event> {
    if (error) *error = std::move(why);
    return std::nullopt;
  };
  const auto words = split(line);
  if (words.size() < 2) return fail("expected 'FRAME EVENT ARGS'");
  input_event e;
  {
    const char* end = words[0].data() + words[0].size();
    auto [p, ec] = std::from_chars(words[0].data(), end, e.frame);
    // A fraction such as "3.5" stops at the point and fails the end test; a number too large for
    // 64 bits sets ec.
    if (ec != std::errc() || p != end || e.frame < 0)
      return fail("frame '" + std::string(words[0]) + "' is not a whole number >= 0");
  }
  const event_syntax* s = nullptr;
  for (const auto& candidate : syntax)
    if (candidate.name == words[1]) {
      s = &candidate;
      break;
    }
  if (!s) return fail("unknown event '" + std::string(words[1]) + "'");
  e.kind = s->kind;
  const std::size_t args = words.size() - 2;
  if (s->kind == input_kind::key_down || s->kind == input_kind::key_up) {
    if (args != 1) return fail(std::string(s->name) + " takes one key name");
    auto k = key_from_name(words[2]);
    if (!k) return fail("unknown key '" + std::string(words[2]) + "'");
    e.key = *k;
    return e;
  }
  if (s->kind == input_kind::pad_down || s->kind == input_kind::pad_up) {
    if (args != 1) return fail(std::string(s->name) + " takes one button name");
    auto b = pad_button_from_name(words[2]);
    if (!b)
      return fail("unknown gamepad button '" + std::string(words[2]) +
                  "' (a, b, x, y, start, back, dpad_left, dpad_right, dpad_up, dpad_down)");
    e.key = *b;
    return e;
  }
  // Orientation has 4 numbers of which 1 is optional, so it takes 3 or 4; an event with nothing
  // optional has least equal to most.
  const auto most = static_cast<std::size_t>(s->numbers), least = most - s->optional;
  if (args < least || args > most) {
    const std::string count =
        least == most ? std::to_string(most) : std::to_string(least) + " or " + std::to_string(most);
    return fail(std::string(s->name) + " takes " + count + " number(s)");
  }
  // Arguments left out stay 0, so an orientation without its last number means a screen angle of
  // 0.
  double v[4] = {0, 0, 0, 0};
  for (std::size_t i = 0; i < args; ++i)
    if (!parse_number(words[2 + i], v[i])) return fail(quoted(words[2 + i]) + " is not a number");
  switch (s->kind) {
    case input_kind::touch_down:
    case input_kind::touch_up:
      // Compared before the conversion to int, which would turn 0.5 into 0. The check also keeps
      // parsed indexes within the two entries of touch_.
      if (v[0] != 0 && v[0] != 1) return fail("touch index must be 0 or 1");
      e.index = static_cast<int>(v[0]);
      e.x = v[1];
      e.y = v[2];
      break;
    case input_kind::orientation:
      // Adding a full turn maps -90 to 270, and the event stores that form, so it is also the one
      // printed later.
      if (v[3] < 0) v[3] += 360;  // older browsers say -90 for 270
      if (v[3] != 0 && v[3] != 90 && v[3] != 180 && v[3] != 270)
        return fail("the screen angle must be 0, 90, 180 or 270");
      e.x = v[0];
      e.y = v[1];
      e.z = v[2];
      e.index = static_cast<int>(v[3]);
      break;
    default:
      e.x = v[0];
      e.y = v[1];
  }
  return e;
}

std::string format_input_event(const input_event& e) {
  std::ostringstream out;
  // Seventeen significant digits are enough for any double to read back exactly: 0.1 prints as
  // 0.10000000000000001 and parses to the same value.
  out.precision(17);
  out << e.frame << ' ' << syntax[static_cast<int>(e.kind)].name;
  switch (e.kind) {
    case input_kind::key_down:
    case input_kind::key_up: out << ' ' << key_name(e.key); break;
    case input_kind::pad_down:
    case input_kind::pad_up: out << ' ' << pad_button_name(e.key); break;
    // The angle is printed even when the line that was read left it out; the two forms parse to
    // the same event.
    case input_kind::orientation: out << ' ' << e.x << ' ' << e.y << ' ' << e.z << ' ' << e.index; break;
    case input_kind::focus_lost:
    case input_kind::focus_gained:
    case input_kind::pad_lost: break;
    case input_kind::mouse_down:
    case input_kind::mouse_up:
    case input_kind::mouse_move: out << ' ' << e.x << ' ' << e.y; break;
    case input_kind::touch_down: out << ' ' << e.index << ' ' << e.x << ' ' << e.y; break;
    case input_kind::touch_up: out << ' ' << e.index; break;
    case input_kind::tilt:
    case input_kind::stick:
    case input_kind::fps: out << ' ' << e.x; break;
  }
  return out.str();
}

// Events are appended to out, and those read before a bad line stay there when the result is
// false. An empty text is one blank line and succeeds.
bool parse_input_script(std::string_view text, std::vector<input_event>& out, std::string* error) {
  std::size_t number = 0, start = 0;
  std::int64_t last_frame = 0;
  // Room for every line at once; memchr counts them a block at a time.
  std::size_t lines = 1;
  const char* const text_end = text.data() + text.size();
  // Counts one more than the line breaks, which matches the pieces the loop below cuts: "a\nb\n"
  // gives 3, the last one empty. Blank and comment lines are included, so this is an upper bound.
  for (const char* p = text.data(); p != text_end; ++p, ++lines) {
    p = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(text_end - p)));
    if (!p) break;
  }
  out.reserve(out.size() + lines);
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    // Counted before blank and comment lines are skipped, so the number in an error is the line's
    // place in the whole text.
    ++number;
    start = end + 1;
    const auto first = line.find_first_not_of(" \t\r");
    if (first == std::string_view::npos || line[first] == '#') {
      if (end == text.size()) break;
      continue;
    }
    std::string why;
    auto e = parse_input_line(line, &why);
    // Several events may share a frame; only a smaller number than the last one is refused. The
    // parse succeeded here, so why has to be filled in before the event is dropped.
    if (e && e->frame < last_frame) why = "frames must not go backwards", e.reset();
    if (!e) {
      if (error) *error = "line " + std::to_string(number) + ": " + why + ": '" + std::string(line) + "'";
      return false;
    }
    last_frame = e->frame;
    out.push_back(*e);
    if (end == text.size()) break;
  }
  return true;
}

// Only the edges go. Held keys and pointers, positions, tilt, stick, rate and the focus itself
// carry over into the next frame.
void input_state::begin_frame() {
  focus_lost_ = false;
  pad_lost_ = false;
  pressed_.fill(false);
  released_.fill(false);
  mouse_.pressed = mouse_.released = false;
  for (auto& t : touch_) t.pressed = t.released = false;
}

namespace {
// Pressing a point that is already held moves it but raises no second edge.
void press(touch_point& t, double x, double y) {
  if (!t.held) t.pressed = true;
  t.held = true;
  t.x = x;
  t.y = y;
}
// Lifting a point that is not held raises no edge. This is what lets drop_pointer cancel a tap:
// the mouse_up that follows finds held false and reports no release.
void lift(touch_point& t) {
  if (t.held) t.released = true;
  t.held = false;
}
}  // namespace

// Events of one frame add up. A key that goes down and up within the frame ends with both edges
// set and held false, so a quick tap is still seen.
void input_state::apply(const input_event& e, bool mouse_is_touch0) {
  switch (e.kind) {
    case input_kind::key_down:
    case input_kind::pad_down:
      if (!valid(e.key)) break;
      // The edge is raised only on the change from up to down, so a repeated key_down for a held
      // key is not a new press.
      if (!held_[e.key]) pressed_[e.key] = true;
      held_[e.key] = true;
      break;
    case input_kind::key_up:
    case input_kind::pad_up:
      if (!valid(e.key)) break;
      if (held_[e.key]) released_[e.key] = true;
      held_[e.key] = false;
      break;
    case input_kind::mouse_down:
      press(mouse_, e.x, e.y);
      if (mouse_is_touch0) press(touch_[0], e.x, e.y);
      break;
    case input_kind::mouse_up:
      mouse_.x = e.x;
      mouse_.y = e.y;
      lift(mouse_);
      if (mouse_is_touch0) touch_[0].x = e.x, touch_[0].y = e.y, lift(touch_[0]);
      break;
    case input_kind::mouse_move:
      mouse_.x = e.x;
      mouse_.y = e.y;
      if (mouse_is_touch0) touch_[0].x = e.x, touch_[0].y = e.y;
      break;
    case input_kind::touch_down:
      press(touch_[e.index], e.x, e.y);
      // The first touch drives the pointer, so taps work the same with a finger.
      if (e.index == 0) press(mouse_, e.x, e.y);
      break;
    case input_kind::touch_up:
      // A touch_up carries no position, so the point keeps the last one it had.
      lift(touch_[e.index]);
      if (e.index == 0) lift(mouse_);
      break;
    case input_kind::tilt:
      tilt_ = e.x;
      tilt_reported_ = true;
      break;
    case input_kind::orientation:
      // The event holds alpha, beta and gamma in x, y and z; the tilt needs only the last two and
      // the screen angle. It lands in the same tilt_ as a direct reading, so the later of the two
      // counts.
      tilt_ = tilt_from_orientation(e.y, e.z, e.index);
      tilt_reported_ = true;
      break;
    case input_kind::focus_lost:
      // A second focus_lost without a gain between them raises no new edge. Regaining the focus in
      // the same frame leaves the edge set until begin_frame.
      if (focused_) focus_lost_ = true;
      focused_ = false;
      break;
    case input_kind::focus_gained: focused_ = true; break;
    case input_kind::pad_lost: pad_lost_ = true; break;
    case input_kind::stick: stick_ = e.x; break;
    case input_kind::fps: fps_ = e.x; break;
  }
}

std::vector<input_event> input_state::held_events() const {
  std::vector<input_event> out;
  auto add = [&](input_kind kind, double x, double y = 0, int index = 0, key_code key = vk_none) {
    out.push_back({0, kind, key, index, x, y});
  };
  // Starts at 1 because 0 is vk_none, which apply ignores. Gamepad buttons share the array with
  // keys but need their own event kind, since their names are looked up separately when the events
  // are printed and read.
  for (int k = 1; k < vk_count; ++k) {
    const auto key = static_cast<key_code>(k);
    if (held_[k]) add(is_pad_button(key) ? input_kind::pad_down : input_kind::key_down, 0, 0, 0, key);
  }
  // Sent even when no button is down, so the resting position of the mouse is restored too.
  add(input_kind::mouse_move, mouse_.x, mouse_.y);
  if (mouse_.held) add(input_kind::mouse_down, mouse_.x, mouse_.y);
  for (int i = 0; i < 2; ++i)
    if (touch_[i].held) add(input_kind::touch_down, touch_[i].x, touch_[i].y, i);
  if (tilt_reported_) add(input_kind::tilt, tilt_);  // an orientation reading ends as a tilt too
  // A fresh state starts focused, with the stick at 0 and no rate, so only differences from that
  // need an event. The focus_lost edge this raises is cleared by the begin_frame that must follow.
  if (!focused_) add(input_kind::focus_lost, 0);
  if (stick_ != 0) add(input_kind::stick, stick_);
  if (fps_) add(input_kind::fps, *fps_);
  return out;
}

std::vector<key_code> input_state::keys_pressed() const {
  // Asked every step and nearly always empty: the flags are searched a block at a time rather
  // than one key at a time.
  std::vector<key_code> keys;
  const bool* const first = pressed_.data();
  const bool* const end = first + vk_count;
  for (const bool* p = first + 1; p < end; ++p) {
    // The search starts past vk_none and resumes after each hit, so keys come out in rising order
    // of code. The distance from first is the code itself: a hit at offset 13 is vk_enter.
    p = static_cast<const bool*>(std::memchr(p, true, static_cast<std::size_t>(end - p)));
    if (!p) break;
    keys.push_back(static_cast<key_code>(p - first));
  }
  return keys;
}

}  // namespace zb
