// The first gamepad's left stick through SDL's real event path: SDL's virtual joystick plugs a
// pad in, moves its stick and pulls it out again, with no hardware and no display.
#include <gtest/gtest.h>

#include <SDL.h>

#include "platform/sdl_input.h"

namespace zb {

namespace {

// Polls until an event of the kind arrives or a few rounds pass (SDL delivers device events on
// the next pump).
std::vector<input_event> poll_for(sdl_input& in, input_kind kind) {
  std::vector<input_event> events;
  for (int round = 0; round < 20; ++round) {
    in.poll(round, events);
    for (const auto& e : events)
      if (e.kind == kind) return events;
    SDL_Delay(5);
  }
  return events;
}

const input_event* last_of(const std::vector<input_event>& events, input_kind kind) {
  const input_event* found = nullptr;
  for (const auto& e : events)
    if (e.kind == kind) found = &e;
  return found;
}

}  // namespace

TEST(gamepad, plugged_in_steered_pressed_and_unplugged_while_running) {
  sdl_input in;
  ASSERT_TRUE(in.open()) << SDL_GetError();
  in.open_devices();
  const int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 11, 0);
  ASSERT_GE(device, 0) << SDL_GetError();
  std::vector<input_event> events;
  for (int round = 0; round < 20 && !in.gamepad_connected(); ++round) in.poll(round, events), SDL_Delay(5);
  ASSERT_TRUE(in.gamepad_connected());

  SDL_Joystick* stick = SDL_JoystickOpen(device);
  ASSERT_NE(stick, nullptr);
  struct row {
    Sint16 raw;
    double expected;
  } rows[] = {{32767, 1.0}, {-32768, -1.0}, {16384, 0.5}, {1000, 0.0}};  // the last is in the dead zone
  for (const auto& r : rows) {
    SCOPED_TRACE(r.raw);
    ASSERT_EQ(SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, r.raw), 0) << SDL_GetError();
    const auto got = poll_for(in, input_kind::stick);
    const input_event* e = last_of(got, input_kind::stick);
    ASSERT_NE(e, nullptr);
    EXPECT_NEAR(e->x, r.expected, 0.01);
  }
  // The buttons come as pad events; start stays held while the pad is pulled out.
  for (auto [button, key] : {std::pair{SDL_CONTROLLER_BUTTON_A, vk_pad_a}, {SDL_CONTROLLER_BUTTON_START, vk_pad_start}}) {
    SCOPED_TRACE(key_name(key));
    ASSERT_EQ(SDL_JoystickSetVirtualButton(stick, button, 1), 0) << SDL_GetError();
    const auto pressed = poll_for(in, input_kind::pad_down);
    const input_event* e = last_of(pressed, input_kind::pad_down);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->key, key);
  }
  ASSERT_EQ(SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_A, 0), 0);
  const auto lifted = poll_for(in, input_kind::pad_up);
  const input_event* up = last_of(lifted, input_kind::pad_up);
  ASSERT_NE(up, nullptr);
  EXPECT_EQ(up->key, vk_pad_a);

  ASSERT_EQ(SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, 32767), 0);
  poll_for(in, input_kind::stick);
  SDL_JoystickClose(stick);

  // Pulled out while held: the stick rests and the held button comes up, so nothing sticks.
  ASSERT_EQ(SDL_JoystickDetachVirtual(device), 0);
  const auto got = poll_for(in, input_kind::stick);
  const input_event* e = last_of(got, input_kind::stick);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->x, 0.0);
  const input_event* released = last_of(got, input_kind::pad_up);
  ASSERT_NE(released, nullptr);
  EXPECT_EQ(released->key, vk_pad_start);
  EXPECT_FALSE(in.gamepad_connected());
}

// A pad plugged in before the game starts is found when the devices open after the first
// picture, and steers.
TEST(gamepad, plugged_in_before_the_start_is_found_and_steers) {
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
  const int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 11, 0);
  ASSERT_GE(device, 0) << SDL_GetError();
  SDL_Joystick* stick = SDL_JoystickOpen(device);
  ASSERT_NE(stick, nullptr);
  {
    sdl_input in;
    ASSERT_TRUE(in.open()) << SDL_GetError();
    std::vector<input_event> events;
    in.poll(0, events);
    EXPECT_FALSE(in.gamepad_connected());  // not looked for before the devices open
    in.open_devices();
    for (int round = 0; round < 20 && !in.gamepad_connected(); ++round) in.poll(round, events), SDL_Delay(5);
    ASSERT_TRUE(in.gamepad_connected());
    ASSERT_EQ(SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, -32768), 0) << SDL_GetError();
    const auto got = poll_for(in, input_kind::stick);
    const input_event* e = last_of(got, input_kind::stick);
    ASSERT_NE(e, nullptr);
    EXPECT_NEAR(e->x, -1.0, 0.01);
  }
  SDL_JoystickClose(stick);
  SDL_JoystickDetachVirtual(device);
  SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}

}  // namespace zb
