#include "ui/settings_switches.h"

#include "core/frameskip.h"
#include "core/game_state.h"

namespace zb {

ZB_REGISTER_KIND(settings_fps);
ZB_REGISTER_KIND(settings_sound);
ZB_REGISTER_KIND(settings_control);
ZB_REGISTER_KIND(settings_reduce_motion);

bool settings_fps::setting_on() const { return state().fps_skip == 0; }

void settings_fps::turn_on() {
  state().fps_skip = 0;
  // The skipper may have switched this frame's drawing off; high performance draws every frame.
  rt().draw_enabled = true;
  instance_destroy_all<frameskip>();
}

void settings_fps::turn_off() {
  state().fps_skip = 1;
  if (!instance_exists<frameskip>()) instance_create<frameskip>(0, 0);
  shake();
}

bool settings_sound::setting_on() const { return state().music == 1; }

void settings_sound::turn_on() {
  state().music = 1;
  state().sfx = 1;
  static const sound_ref coin = sound("snd_coin_get");
  audio_play_sound(coin, 0, false);
}

void settings_sound::turn_off() {
  state().music = 0;
  state().sfx = 0;
  shake();
}

bool settings_control::setting_on() const { return state().control_method == 1; }

void settings_control::turn_on() { state().control_method = 1; }

void settings_control::turn_off() {
  state().control_method = 0;
  shake();
}

bool settings_reduce_motion::setting_on() const { return state().reduce_motion == 1; }

// Turning it on is answered without a shake: whoever asks for calm gets it at once.
void settings_reduce_motion::turn_on() { state().reduce_motion = 1; }

void settings_reduce_motion::turn_off() {
  state().reduce_motion = 0;
  shake();
}

}  // namespace zb
