// The character gift: a dark overlay with a shaking box that opens while a finger stays on the
// screen, then bursts and shows the character it brought. The character is chosen, unlocked and
// saved the moment the screen is created; the opening is only the show. Alarm 0 swings the open
// character, alarm 1 throws the confetti.
#pragma once
#include <string>

#include "platform/runtime.h"

namespace zb {

class unlock_new_character : public instance {
  ZB_KIND(unlock_new_character, instance)
 public:
  void on_create() override;
  void on_alarm_0() override;
  void on_alarm_1() override;
  void on_step() override;
  void on_draw() override;
  bbox focus_bounds() const override;  // the box, until it is open
  bool focus_holds() const override { return true; }
  void trace_fields(trace_writer& out) const override {
    out.field("clicks_left", clicks_left);
    out.field("new_chr", new_chr);
    out.field("shake_amount", shake_amount);
    out.field("image_angle_target", image_angle_target);
  }

  bool open() const { return clicks_left <= 0; }
  // Progress of the opening, 0 untouched up to room_speed * 2 open.
  double progress() const { return room_speed() * 2 - clicks_left; }

  double clicks_left = 0;
  int new_chr = -1;
  std::string new_txt;
  std::string txt;
  sprite_ref my_sprite = nullptr;
  int my_index = 0;
  double my_sprite_xscale = 1, my_sprite_yscale = 1;
  double shake_amount = 0;
  double image_angle_target = 0;
  double b_xscale = 0, b_yscale = 0;

 private:
  void burst();
  double shake_dx_ = 0, shake_dy_ = 0;  // this frame's shake direction, each +1 or -1
};

// The new character for a gift: a locked one from 1 on, character 40 first while it is locked;
// -1 when every character is unlocked.
int pick_gift_character();
// Coins the next gift needs, from how many characters are unlocked.
double gift_price();

}  // namespace zb
