/* Preloaded into a program by the start-up benchmark (bench/window.py startup), the game and
 * bare_window alike: when SDL_RenderPresent first returns, the picture has been handed to the
 * display, and the CLOCK_MONOTONIC time of that moment is written to the file named by
 * ZB_FIRST_PRESENT_FILE, in seconds. The program itself runs as it would without it. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

typedef void (*present_fn)(void*);

void SDL_RenderPresent(void* renderer) {
  static present_fn real = NULL;
  static int noted = 0;
  if (!real) real = (present_fn)dlsym(RTLD_NEXT, "SDL_RenderPresent");
  if (real) real(renderer);
  if (noted) return;
  noted = 1;
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  const char* path = getenv("ZB_FIRST_PRESENT_FILE");
  if (!path || !*path) return;
  char line[64];
  const int n = snprintf(line, sizeof line, "%lld.%09ld\n", (long long)t.tv_sec, t.tv_nsec);
  const int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return;
  if (write(fd, line, (size_t)n) != n) perror("first_present");
  close(fd);
}
