// The window's icon: Zog, the game's first character, from its own sprite.
#pragma once

struct SDL_Window;

namespace zb {

// Sets the icon from the loaded assets; a missing sprite leaves the system's icon, logged.
void set_window_icon(SDL_Window* window);

}  // namespace zb
