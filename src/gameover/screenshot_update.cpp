#include "gameover/screenshot_update.h"

#include "core/game_state.h"
#include "platform/runtime.h"

namespace zb {

namespace {

constexpr int capture_attempts = 11;

bool render_surface_exists() { return render_surface_width() > 0 && render_surface_height() > 0; }

}  // namespace

void screenshot_update() {
  GameState& g = state();
  surface_free(g.screenshot_surface);
  g.screenshot_surface = -1;
  const int w = render_surface_width(), h = render_surface_height();
  for (int attempt = 0; attempt < capture_attempts; ++attempt) {
    if (!surface_exists(g.screenshot_surface)) g.screenshot_surface = surface_create(w, h);
    if (!render_surface_exists() || !surface_exists(g.screenshot_surface)) continue;
    // The copy lays the screen over opaque black and the pictures are saved opaque; an additive
    // black fill would leave the alpha channel as it was.
    surface_copy_screen(g.screenshot_surface);
    return;
  }
}

}  // namespace zb
