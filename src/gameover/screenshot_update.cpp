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
    surface_copy_screen(g.screenshot_surface);
    // Adding black leaves every colour as it is and makes the alpha channel fully opaque, so
    // the saved picture shows no holes where the room was drawn translucent.
    surface_set_target(g.screenshot_surface);
    gpu_set_blendmode_add(true);
    draw_rectangle(0, 0, room_width(), room_height(), c_black, 1);
    gpu_set_blendmode_add(false);
    surface_reset_target();
    return;
  }
}

}  // namespace zb
