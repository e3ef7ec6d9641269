// Fingers through SDL's real event path: the first finger down is touch point 0 whatever id SDL
// gives it, a second one is point 1, and a finger that slides carries its point with it.
#include <gtest/gtest.h>

#include <SDL.h>

#include <vector>

#include "platform/input.h"
#include "platform/sdl_input.h"

namespace zb {

namespace {

void push_finger(Uint32 type, SDL_FingerID id, float nx, float ny) {
  SDL_Event ev{};
  ev.type = type;
  ev.tfinger.touchId = 1;
  ev.tfinger.fingerId = id;
  ev.tfinger.x = nx;
  ev.tfinger.y = ny;
  ASSERT_EQ(SDL_PushEvent(&ev), 1) << SDL_GetError();
}

// Polls one frame's events and applies them the way the session does on a phone.
std::vector<input_event> frame(sdl_input& in, input_state& state, std::int64_t f) {
  std::vector<input_event> events;
  in.poll(f, events);
  state.begin_frame();
  for (const auto& e : events) state.apply(e, false);
  return events;
}

}  // namespace

TEST(sdl_touch, fingers_take_the_first_free_point_and_move_it) {
  sdl_input in;
  ASSERT_TRUE(in.open()) << SDL_GetError();
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  input_state state;

  // An odd finger id goes down first: it is still point 0, and the pointer that taps follows it.
  push_finger(SDL_FINGERDOWN, 7, 0.25f, 0.5f);
  frame(in, state, 0);
  EXPECT_TRUE(state.touch(0).held && state.touch(0).pressed);
  EXPECT_FALSE(state.touch(1).held);
  EXPECT_DOUBLE_EQ(state.touch(0).x, 320);
  EXPECT_DOUBLE_EQ(state.touch(0).y, 360);
  EXPECT_TRUE(state.mouse().held);

  // It slides over to the right half while a second finger comes down.
  push_finger(SDL_FINGERMOTION, 7, 0.75f, 0.5f);
  push_finger(SDL_FINGERDOWN, 4, 0.1f, 0.1f);
  frame(in, state, 1);
  EXPECT_DOUBLE_EQ(state.touch(0).x, 960);
  EXPECT_TRUE(state.touch(0).held);
  EXPECT_FALSE(state.touch(0).pressed);  // moving is no new press
  EXPECT_TRUE(state.touch(1).held && state.touch(1).pressed);
  EXPECT_NEAR(state.touch(1).x, 128, 1e-3);

  // The first lifts: a release of point 0 (a tap where it now is); the second stays point 1.
  push_finger(SDL_FINGERUP, 7, 0.75f, 0.5f);
  frame(in, state, 2);
  EXPECT_TRUE(state.touch(0).released);
  EXPECT_TRUE(state.mouse().released);
  EXPECT_DOUBLE_EQ(state.mouse().x, 960);
  EXPECT_TRUE(state.touch(1).held);

  // A third finger while two are down is not a touch point; the next free point is 0 again.
  push_finger(SDL_FINGERDOWN, 9, 0.5f, 0.5f);
  push_finger(SDL_FINGERDOWN, 11, 0.9f, 0.9f);
  auto events = frame(in, state, 3);
  EXPECT_EQ(events.size(), 1u);
  EXPECT_TRUE(state.touch(0).pressed);
  EXPECT_DOUBLE_EQ(state.touch(0).x, 640);
  push_finger(SDL_FINGERUP, 11, 0.9f, 0.9f);  // the one that was never a point
  push_finger(SDL_FINGERMOTION, 11, 0.2f, 0.2f);
  events = frame(in, state, 4);
  EXPECT_TRUE(events.empty());
  EXPECT_TRUE(state.touch(0).held && state.touch(1).held);
}

}  // namespace zb
