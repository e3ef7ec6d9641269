// Queries over kinds that other screens define, by their game name: the menu's demo character
// `player_menu` and the character gift `unlock_new_character`. The buttons and the menu only ask
// whether one exists or touches them, so they need no header of those screens, and they work the
// same before and after those kinds are part of the build.
#pragma once
#include <string_view>

#include "platform/runtime.h"

namespace zb {

// Whether the instance is of the named kind or one of its children.
bool is_kind_named(const instance& inst, std::string_view name);
// The first active instance of the named kind (children included), or null.
instance* first_kind_named(std::string_view name);
// An active instance of the named kind whose mask overlaps self's, or null.
instance* meeting_kind_named(const instance& self, std::string_view name);

}  // namespace zb
