#include "platform/window_gone.h"

#include <SDL.h>

#include <atomic>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#endif

#include "platform/log.h"

namespace zb {

namespace {
std::atomic<bool> gone{false};
}  // namespace

bool window_gone() { return gone.load(); }

#if defined(SDL_VIDEO_DRIVER_X11)

namespace {

Display* watched_display = nullptr;
Window watched_window = 0;
XErrorHandler previous_handler = nullptr;

// Only a missing window or drawable: ours, or once ours is gone any other (SDL goes on with what
// its failed queries of the window left, such as a parent that was never read). Any other error is
// a fault of its own and goes to the handler before this one (SDL's, which ends the program as
// Xlib does).
int on_x_error(Display* display, XErrorEvent* e) {
  if (display == watched_display && (e->resourceid == watched_window || gone) &&
      (e->error_code == BadWindow || e->error_code == BadDrawable)) {
    if (!gone.exchange(true)) debug_log("video: the window was destroyed by another program; closing");
    return 0;
  }
  return previous_handler ? previous_handler(display, e) : 0;
}

void stop_watching() {
  if (!watched_display) return;
  XSync(watched_display, False);
  XSetErrorHandler(previous_handler);
  watched_display = nullptr;
  watched_window = 0;
  previous_handler = nullptr;
}

}  // namespace

void window_gone_watch(SDL_Window* window) {
  gone = false;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  stop_watching();
  watched_display = info.info.x11.display;
  watched_window = info.info.x11.window;
  previous_handler = XSetErrorHandler(on_x_error);
}

void window_gone_destroy(SDL_Window* window) {
  if (window && gone && watched_display) {
    // SDL hides a window before destroying it and then waits for the server to say it is unmapped,
    // which a window that no longer exists never is: that answer is given here.
    XEvent unmapped{};
    unmapped.xunmap.type = UnmapNotify;
    unmapped.xunmap.display = watched_display;
    unmapped.xunmap.event = unmapped.xunmap.window = watched_window;
    XPutBackEvent(watched_display, &unmapped);
  }
  if (window) SDL_DestroyWindow(window);
  stop_watching();
}

#else

void window_gone_watch(SDL_Window*) { gone = false; }
void window_gone_destroy(SDL_Window* window) {
  if (window) SDL_DestroyWindow(window);
}

#endif

}  // namespace zb
