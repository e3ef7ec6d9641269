#include "platform/device.h"

#include <SDL.h>

namespace zb {

namespace {
bool kept_on = false;
}

void device_keep_screen_on() {
  if (kept_on) return;
  kept_on = true;
  SDL_DisableScreenSaver();
}

bool device_screen_kept_on() { return kept_on; }

}  // namespace zb
