// Keyboard and gamepad focus: one control of the screen at a time is the focused one, the arrow
// keys, the pad's d-pad and its stick move it between the controls in screen order, and Enter,
// Space or the pad's A press it with a tap of the pointer on it, so the control runs exactly what
// a tap on it runs; a control that is opened by a finger kept on it (the gift) is held as long as
// the key.
//
// Kinds opt in through their `focus` role and may give a box other than their mask. The ring is
// drawn only after a key press and hides again on the next touch or mouse move, so touch players
// never see it. The focus knows nothing of the game: screens only mark their controls.
#pragma once
#include <cstdint>
#include <vector>

namespace zb {

class world;
class instance;
struct bbox;

enum class focus_role {
  none,
  control,
  first,  // the control a screen starts on (the menu's start bar, the game-over panel)
  alone,  // holds the focus by itself while it can be pressed (an overlay such as the gift)
};

enum class focus_dir { left, right, up, down };

class focus_nav {
 public:
  // Before any handler of the frame: reads this frame's input, moves the focus, and turns a
  // press of the focused control into the pointer held or lifted over it.
  void begin_step(world& w);
  // After the room's drawing, in room pixels.
  void draw(const world& w) const;
  void room_changed();

  bool shown() const { return shown_; }
  std::int64_t target() const { return target_; }
  // Screens whose left and right keys scroll or page their content keep them for themselves;
  // a room change gives them back to the focus.
  bool horizontal = true;

 private:
  // The controls on the screen, in screen order, into `list` (a buffer reused every step).
  void candidates(world& w, std::vector<instance*>& list) const;
  void move(const std::vector<instance*>& list, focus_dir d);

  std::vector<instance*> list_;

  std::int64_t target_ = 0;    // instance id; 0 none
  std::int64_t pressing_ = 0;  // the control held down by a key
  bool shown_ = false;
  int stick_side_ = 0;  // -1, 0 or 1: where the stick was pushed last frame
  bool moved_ = false;  // the arrows have moved it since the screen began or it was lost
  double pointer_x_ = 0, pointer_y_ = 0;  // where the pointer was left, to notice a mouse move
};

// The box's centre, where a press lands, in room pixels.
void focus_point(const bbox& b, double& x, double& y);

}  // namespace zb
