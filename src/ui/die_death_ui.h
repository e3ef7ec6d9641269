// The shrink-out of a dismissed screen object: once its `die` is 1 it shrinks a little further
// every step, wobbling, and is destroyed when its scale passes below zero (from full size on the
// eleventh step). A mirrored object shrinks by the size of its scale and keeps its side.
#pragma once
#include "platform/runtime.h"

namespace zb {

// Called first thing in the step of every dismissable object. Does nothing unless die is 1.
// Returns true when it destroyed the instance in this call.
bool die_death_ui(instance& self, int die);

}  // namespace zb
