// The pointer as the character screen reads it: held or pressed on its controls, which lie on a
// strip the view scrolls along.
#pragma once
#include "platform/runtime.h"

namespace zb {

inline bool pointer_inside(const instance& inst) { return rt().pointer_over(inst); }

// The finger rests on the instance this frame.
inline bool pointer_held_on(const instance& inst) { return mouse().held && pointer_inside(inst); }
// The finger went down on the instance this frame.
inline bool pointer_pressed_on(const instance& inst) { return mouse().pressed && pointer_inside(inst); }

}  // namespace zb
