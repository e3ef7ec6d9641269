/* The yardstick for the window benchmarks: a bare SDL2 program that opens a 1280 x 720 window
 * the way the game does, then only clears and presents, once for each refresh of the display (the
 * rate SDL reports, 60 when it reports none), as the game presents. Vsync holds the presents where
 * the display has it; where it does not (a virtual display) the program keeps the rate itself.
 * RATE paces it to that many frames a second instead (vsync still on).
 *   bare_window FRAMES [PRESENT_LOG [RATE]]
 * The log gets one line per present: microseconds since the start, and the frame number. */
#include <SDL.h>
#include <stdio.h>
#include <stdlib.h>

int main(int argc, char** argv) {
  long frames = argc > 1 ? atol(argv[1]) : 100;
  FILE* log = argc > 2 && argv[2][0] ? fopen(argv[2], "w") : NULL;
  const int asked_rate = argc > 3 ? atoi(argv[3]) : 0;
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    fprintf(stderr, "bare_window: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* w = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 720,
                                   SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  SDL_Renderer* r = w ? SDL_CreateRenderer(w, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC) : NULL;
  if (!r) {
    fprintf(stderr, "bare_window: %s\n", SDL_GetError());
    return 1;
  }
  Uint64 hz = SDL_GetPerformanceFrequency(), start = SDL_GetPerformanceCounter();
  SDL_DisplayMode mode;
  const int rate = asked_rate > 0                                                   ? asked_rate
                   : SDL_GetWindowDisplayMode(w, &mode) == 0 && mode.refresh_rate > 0 ? mode.refresh_rate
                                                                                       : 60;
  Uint64 period = hz / (Uint64)rate, deadline = start;
  for (long f = 0; f < frames; ++f) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      if (e.type == SDL_QUIT) f = frames;
    }
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    SDL_RenderPresent(r);
    Uint64 now = SDL_GetPerformanceCounter();
    if (log) fprintf(log, "%.0f %ld\n", (double)(now - start) * 1e6 / (double)hz, f);
    deadline += period;
    if (now < deadline) SDL_Delay((Uint32)((deadline - now) * 1000 / hz));
  }
  if (log) fclose(log);
  SDL_DestroyRenderer(r);
  SDL_DestroyWindow(w);
  SDL_Quit();
  return 0;
}
