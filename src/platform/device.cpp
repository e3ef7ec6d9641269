/*
 * Remembers two answers for the whole run, so SDL and the browser's page are asked once and later
 * calls reuse the result.
 */
#include "platform/device.h"

#include <SDL.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace zb {

namespace {
bool kept_on = false;
// Empty means not asked yet; pretending an empty answer returns it to that state.
std::optional<bool> touch_screen;
}

void device_keep_screen_on() {
  if (kept_on) return;
  kept_on = true;
  SDL_DisableScreenSaver();
}

bool device_screen_kept_on() { return kept_on; }

bool device_touch_screen() {
  if (!touch_screen) {
#ifdef __EMSCRIPTEN__
    // A browser without matchMedia counts as having no touch screen.
    touch_screen = EM_ASM_INT({ return (window.matchMedia && matchMedia('(pointer: coarse)').matches) ? 1 : 0; }) != 0;
#else
    touch_screen = false;
#endif
  }
  return *touch_screen;
}

void device_pretend_touch_screen(std::optional<bool> answer) { touch_screen = answer; }

}  // namespace zb
