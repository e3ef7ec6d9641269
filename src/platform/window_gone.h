// The game's window destroyed by another program (a task manager, `xdotool windowclose`) rather
// than closed through the window manager. Under X11 every request about a window that no longer
// exists fails, and Xlib's default answer to a failed request is to end the program; those
// failures are taken instead as the window's end, and the game closes as its close button would.
#pragma once

struct SDL_Window;

namespace zb {

// Starts watching the window (once it is made); elsewhere than X11 nothing can take it away.
void window_gone_watch(SDL_Window* window);
// True once a request failed because the window no longer exists.
bool window_gone();
// Destroys the watched window (SDL_DestroyWindow) and stops watching: the failures still on their
// way are taken in, and X's errors go back to whoever handled them before.
void window_gone_destroy(SDL_Window* window);

}  // namespace zb
