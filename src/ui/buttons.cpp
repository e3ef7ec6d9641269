/*
 * Turns taps on the icon buttons into changes of the shared game state, room changes, web calls or
 * short messages. The three switches take their first look from GameState in on_create; a tap then
 * writes the setting, the icon frame and the opacity together, so the picture keeps matching the
 * setting. Messages go through change_tag_text, which does nothing on a screen without a tag text,
 * so no button has to check for one.
 */
#include "ui/buttons.h"

#include <cmath>
#include <string>

#include "core/frameskip.h"
#include "core/game_settings.h"
#include "core/game_state.h"
#include "core/room_change.h"
#include "core/rooms.h"
#include "platform/url.h"
#include "records/local_data.h"
#include "ui/menu_text_tag.h"
#include "ui/social_post.h"

namespace zb {

ZB_REGISTER_KIND(audio_button);
ZB_REGISTER_KIND(rate_button);
ZB_REGISTER_KIND(share_button);
ZB_REGISTER_KIND(help_button);
ZB_REGISTER_KIND(menu_button);
ZB_REGISTER_KIND(leaderboard_button);
ZB_REGISTER_KIND(characters_button);
ZB_REGISTER_KIND(settings_button);
ZB_REGISTER_KIND(achievment_button);
ZB_REGISTER_KIND(ctrl_button);
ZB_REGISTER_KIND(fps_button);

namespace {

constexpr double dimmed = 0.7;
constexpr int fps_high_frame = 0;
constexpr int fps_low_frame = 1;

// The second argument is a third of a second counted in steps: 20 at a room speed of 60.
void go_to(int target) { room_change(target, room_speed() / 3); }

}  // namespace

void audio_button::on_create() {
  button_parent::on_create();
  set_icon("spr_audio_button");
  GameState& g = state();
  // Creating the switch brings the sound effects into line with the music.
  const bool on = g.music == 1;
  // A music value other than 1 counts as off and is stored back as 0. With music 0 and sfx 1, both
  // leave here as 0.
  g.music = on ? 1 : 0;
  g.sfx = g.music;
  active = on ? 1 : 0;
  alpha = on ? 1 : dimmed;
}

void audio_button::on_tap() {
  GameState& g = state();
  // The direction comes from active, not from g.music; on_create made the two agree and both
  // branches change them together.
  if (active == 1) {
    g.music = 0;
    g.sfx = 0;
    alpha = dimmed;
    change_tag_text("Audio [OFF]", message_frames());
    active = 0;
  } else {
    g.music = 1;
    g.sfx = 1;
    alpha = 1;
    change_tag_text("Audio [on]", message_frames());
    active = 1;
  }
}

void rate_button::on_create() {
  button_parent::on_create();
  set_icon("spr_rate_button");
}

void rate_button::on_tap() {
  open_url(store_url());
  new_achievement(14);
}

void share_button::on_create() {
  button_parent::on_create();
  set_icon("spr_share_button");
}

void share_button::on_tap() {
  // Fractions are dropped, so 12.9 points are posted as 12. Passing the double itself to
  // std::to_string would print six decimals, as in 12.000000.
  const auto points = static_cast<long long>(std::floor(state().points));
  social_post("I got " + std::to_string(points) + " in #Zog_Bim Alpha test", maker_url());
}

void help_button::on_create() {
  button_parent::on_create();
  set_icon("spr_help_button");
}

void help_button::on_tap() { change_tag_text("[WIP] first game tutorial", message_frames()); }

void menu_button::on_create() {
  button_parent::on_create();
  set_icon("spr_menu_button");
}

void menu_button::on_tap() { go_to(ro_menu); }

void leaderboard_button::on_create() {
  button_parent::on_create();
  set_icon("spr_leaderboard_button");
}

void leaderboard_button::on_tap() {
  // A tap made while the gift shows is dropped, not remembered, so the player has to tap again
  // once it is gone.
  if (!gift_on_screen()) go_to(ro_local_highscore);
}

void characters_button::on_create() {
  button_parent::on_create();
  set_icon("spr_characters_button");
}

void characters_button::on_tap() {
  if (!gift_on_screen()) go_to(ro_characters);
}

void settings_button::on_create() {
  button_parent::on_create();
  set_icon("spr_settings_button");
}

void settings_button::on_tap() {
  if (!gift_on_screen()) go_to(ro_settings);
}

void achievment_button::on_create() {
  button_parent::on_create();
  set_icon("spr_achievment_button");
}

void achievment_button::on_tap() {
  if (!gift_on_screen()) go_to(ro_local_achievement);
}

void ctrl_button::on_create() {
  button_parent::on_create();
  set_icon("spr_ctrl_button");
  // Only 1 selects the tilt frame. With another stored value the button shows touch, and the next
  // tap stores 1.
  active = state().control_method == 1 ? 1 : 0;
}

void ctrl_button::on_tap() {
  GameState& g = state();
  if (active == 1) {
    g.control_method = 0;
    change_tag_text("-touch- control activate", message_frames());
    // Neither steering method is an "off" state, so both branches keep the icon at full opacity.
    alpha = 1;
    active = 0;
  } else {
    g.control_method = 1;
    change_tag_text("-Tilt- control activate", message_frames());
    alpha = 1;
    active = 1;
  }
}

void fps_button::on_create() {
  button_parent::on_create();
  set_icon("spr_fps_button");
  if (state().fps_skip == 0) {
    active = fps_high_frame;
    alpha = 1;
  } else {
    // The saved low setting takes effect as soon as the button is created. The check avoids a
    // second skipper when one is already running.
    if (!instance_exists<frameskip>()) instance_create<frameskip>(0, 0);
    active = fps_low_frame;
    alpha = dimmed;
  }
}

void fps_button::on_tap() {
  if (alarm[0].running()) return;
  GameState& g = state();
  // The tap goes by whether a skipper exists, not by active or fps_skip, so it switches what is
  // really running.
  if (instance_exists<frameskip>()) {
    g.fps_skip = 0;
    alpha = 1;
    // The skipper may have switched this frame's drawing off; high performance draws every frame.
    rt().draw_enabled = true;
    instance_destroy_all<frameskip>();
    change_tag_text("High performace", message_frames());
    active = fps_high_frame;
  } else {
    g.fps_skip = 1;
    alpha = dimmed;
    instance_create<frameskip>(0, 0);
    change_tag_text("low performace", message_frames());
    active = fps_low_frame;
  }
  // Counted in steps: 60 / 4 = 15 at a room speed of 60. Until it runs out, the check at the top
  // returns before anything is changed.
  alarm[0] = room_speed() / 4;
}

}  // namespace zb
