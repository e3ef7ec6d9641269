#include "platform/window_icon.h"

#include <SDL.h>
#include <stb_image.h>

#include <string>

#include "platform/assets.h"
#include "platform/log.h"

namespace zb {

void set_window_icon(SDL_Window* window) {
  constexpr int zog = 1;  // the character frame the game's menu shows first
  const sprite_ref s = sprite("spr_player");
  if (!window || !s || s->placeholder || s->frames <= zog) {
    debug_log("window: no character sprite for the icon");
    return;
  }
  const std::string file = (assets_folder() / s->file).string();
  int w = 0, h = 0, n = 0;
  unsigned char* pixels = stbi_load(file.c_str(), &w, &h, &n, 4);
  if (!pixels || w < s->width * (zog + 1) || h < s->height) {
    debug_log("window: cannot read " + file + " for the icon");
    stbi_image_free(pixels);
    return;
  }
  // The frame's pixels in place inside the strip: its pitch is the whole strip's.
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(pixels + zog * s->width * 4, s->width, s->height, 32,
                                                         w * 4, SDL_PIXELFORMAT_RGBA32);
  if (icon) {
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
  } else {
    debug_log(std::string("window: cannot make the icon: ") + SDL_GetError());
  }
  stbi_image_free(pixels);
}

}  // namespace zb
