// When the game's steps fall due in wall time, and where a display refresh lies between the
// pictures of the last two steps that drew. Times are given, so it runs the same in tests.
#pragma once
#include <algorithm>

namespace zb {

class step_clock {
 public:
  // Steps owed for longer than this are given up (a machine far too slow, a suspended program);
  // anything less is caught up, a few steps a refresh, so no step is lost to a hiccup.
  static constexpr double max_behind = 2.0;
  static constexpr int max_steps_per_refresh = 5;

  void start(double now) { due_ = shown_ = previous_shown_ = now; }
  // Call once a refresh, before asking due(): forgets owed steps past max_behind.
  void drop_if_far_behind(double now) {
    if (now - due_ > max_behind) due_ = now;
  }
  bool due(double now) const { return now >= due_; }
  // The step due now ran; `period` is its length in wall time (1 / room speed), `drew` whether it
  // drew a picture (drawing may be switched off for some steps).
  void stepped(double period, bool drew) {
    if (drew) {
      // Blending spans at most a few steps: after a long gap the new picture is not crept to.
      previous_shown_ = std::max(shown_, due_ - 4 * period);
      shown_ = due_;
    }
    due_ += period;
  }
  // 0 shows the picture of the step that drew before the last, 1 the last; a refresh lies one
  // drawn step behind the game, so its picture is always between two that exist.
  double fraction(double now) const {
    const double span = shown_ - previous_shown_;
    if (span <= 0) return 1;
    return std::clamp((now - shown_) / span, 0.0, 1.0);
  }
  double next_due() const { return due_; }

 private:
  double due_ = 0, shown_ = 0, previous_shown_ = 0;
};

}  // namespace zb
