// Gamepads that come and go while the game runs, through SDL's real device path: SDL's virtual
// joysticks are plugged in late, pressed, and pulled out, and their events feed a running game.
#include <SDL.h>

#include "gameover/pause.h"
#include "play/player.h"
#include "platform/sdl_input.h"
#include "support/scenario.h"

namespace zb {

namespace {

// A game fed by SDL's events as the window would feed it.
struct pad_game {
  explicit pad_game(const char* room) : s(test::scenario_options().room(room)) {
    EXPECT_TRUE(in.open()) << SDL_GetError();
    in.open_devices();
  }
  // Runs frames, each taking what SDL has to say since the last.
  void run(int frames) {
    for (int i = 0; i < frames; ++i) {
      std::vector<input_event> events;
      in.poll(s.frame(), events);
      for (const input_event& e : events) {
        s.queue(e);
        seen.push_back(e.kind);
      }
      s.run(1);
    }
  }
  bool saw(input_kind k) const { return std::find(seen.begin(), seen.end(), k) != seen.end(); }

  test::scenario s;
  sdl_input in;
  std::vector<input_kind> seen;
};

struct virtual_pad {
  virtual_pad() {
    device_ = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, SDL_CONTROLLER_BUTTON_MAX, 0);
    EXPECT_GE(device_, 0) << SDL_GetError();
    instance_ = SDL_JoystickGetDeviceInstanceID(device_);
    stick_ = SDL_JoystickOpen(device_);
    EXPECT_NE(stick_, nullptr) << SDL_GetError();
  }
  void button(SDL_GameControllerButton b, bool down) { SDL_JoystickSetVirtualButton(stick_, b, down ? 1 : 0); }
  void unplug() {
    if (stick_) SDL_JoystickClose(stick_);
    stick_ = nullptr;
    // Device indexes move as pads come and go: find this one by its instance.
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
      if (SDL_JoystickGetDeviceInstanceID(i) == instance_) SDL_JoystickDetachVirtual(i);
  }
  ~virtual_pad() { unplug(); }

  int device_ = -1;
  SDL_Joystick* stick_ = nullptr;
  SDL_JoystickID instance_ = -1;
};

}  // namespace

TEST(gamepad_play, a_pad_plugged_in_late_works_the_menu) {
  pad_game g("ro_menu");
  g.run(80);
  virtual_pad pad;
  g.run(5);
  ASSERT_TRUE(g.in.gamepad_connected());
  for (auto b : {SDL_CONTROLLER_BUTTON_DPAD_DOWN, SDL_CONTROLLER_BUTTON_DPAD_DOWN, SDL_CONTROLLER_BUTTON_DPAD_RIGHT,
                 SDL_CONTROLLER_BUTTON_A}) {
    pad.button(b, true);
    g.run(2);
    pad.button(b, false);
    g.run(2);
  }
  // Down shows the focus, down again is the characters button, right the settings button.
  ASSERT_TRUE(g.s.run_until([&] { return g.s.w().room() == ro_settings; }, 60));
}

TEST(gamepad_play, a_late_pad_steers_and_pulling_it_out_pauses_while_another_takes_over) {
  pad_game g("ro_game");
  g.run(100);  // the countdown has dropped the player in
  ASSERT_TRUE(g.s.w().exists<player>());
  virtual_pad first;
  virtual_pad second;
  g.run(5);
  ASSERT_TRUE(g.in.gamepad_connected());

  first.button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
  g.run(10);
  EXPECT_GT(g.s.w().first<player>()->hspd, 0) << "the d-pad steers";
  first.button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false);
  g.run(2);
  EXPECT_FALSE(g.s.w().exists<pause>());

  first.unplug();
  g.run(5);
  EXPECT_TRUE(g.saw(input_kind::pad_lost));
  EXPECT_TRUE(g.s.w().exists<pause>()) << "a pad pulled out mid-game pauses";
  ASSERT_TRUE(g.in.gamepad_connected()) << "the other pad takes over";

  g.seen.clear();
  second.button(SDL_CONTROLLER_BUTTON_A, true);
  g.run(3);
  EXPECT_TRUE(g.saw(input_kind::pad_down)) << "the second pad's buttons are read now";
}

}  // namespace zb
