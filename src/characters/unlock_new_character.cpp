/*
 * Runs the gift screen: creation picks and records the prize, then holding the pointer wears down
 * clicks_left until the box opens. While it is closed, each step derives the box's size and shake
 * from progress(); once it is open, the step swaps in the character and its name and adds the play
 * button. The step that opens the box calls burst, which throws the pieces and arms the confetti
 * alarm. Drawing only reads what the step prepared, including the shake direction.
 */
#include "characters/unlock_new_character.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "characters/gift_piece.h"
#include "characters/unlock_new_character_gift.h"
#include "core/game_state.h"
#include "platform/log.h"
#include "play/player_piece.h"
#include "records/datamap.h"
#include "ui/slide_up_buttons.h"

namespace zb {

ZB_REGISTER_KIND(unlock_new_character);

namespace {

constexpr int favourite_gift = 40;  // given first, whatever the draw
constexpr int sound_priority = 10;
constexpr double confetti_depth = -60000;

const std::string closed_text = "Keep touching to open the pox.. ";

// The smaller of the declared count and the table's size, so indices below it are valid for
// is_unlocked.
int character_count() {
  const GameState& g = state();
  return std::min(static_cast<int>(g.max_character), static_cast<int>(g.unlocked_character.size()));
}

bool is_unlocked(int i) { return state().unlocked_character[static_cast<std::size_t>(i)] == 1; }

// Starts fifteen pieces above the top edge, at y = -64; a lower vspd_min lets some fly higher
// before gravity turns them.
void confetti_burst(double x, double vspd_min) {
  const GameState& g = state();
  for (int n = 0; n < 15; ++n) {
    auto& p = instance_create<player_piece>(x, -64);
    p.hspd = random_range(-3, 3);
    p.vspd = random_range(vspd_min, -1);
    p.image_xscale = 0.3;
    p.image_yscale = 0.1;
    p.image_angle = random_range(-15, 15);
    p.grv = 0.6;
    p.color = g.e_color[static_cast<std::size_t>(choose({0, 1, 2, 3, 4, 5}))];
    p.depth = confetti_depth;
  }
}

}  // namespace

// Returns a locked character, or -1 when none is left. Index 0 is never offered. The random pick
// is made before the favourite is considered, so both outcomes take one pick from the random
// sequence.
int pick_gift_character() {
  std::vector<int> locked;
  for (int i = 1; i < character_count(); ++i)
    if (!is_unlocked(i)) locked.push_back(i);
  if (locked.empty()) return -1;
  const int drawn = locked[static_cast<std::size_t>(rt().random.below(locked.size()))];
  if (favourite_gift < character_count() && !is_unlocked(favourite_gift)) return favourite_gift;
  return drawn;
}

// Both limits are strict: with max_character at 60, 41 unlocked gives 200, 40 gives 150 and 30
// gives 100. Index 0 is not counted.
double gift_price() {
  const double max = state().max_character;
  int unlocked = 0;
  for (int i = 1; i < character_count(); ++i)
    if (is_unlocked(i)) ++unlocked;
  if (unlocked > max * 2 / 3) return 200;
  if (unlocked > max * 0.5) return 150;
  return 100;
}

void unlock_new_character::on_create() {
  instance_create<unlock_new_character_gift>(room_width() / 2, room_height() / 2);
  // Held with a key or the pad as with a finger; the panel behind it waits meanwhile.
  focus = focus_role::alone;

  static const sprite_ref box = sprite("spr_unlock_new_character");
  depth = -50000;  // over the game-over panel and its buttons
  // Holding takes 2 a step and letting go returns 1: at a room speed of 50 this starts at 100,
  // which 50 held steps use up.
  clicks_left = room_speed() * 2;
  txt = closed_text;
  my_sprite = box;
  my_index = 0;
  my_sprite_xscale = my_sprite_yscale = 1;
  shake_amount = 0;
  image_angle = image_angle_target = 0;
  b_xscale = b_yscale = 0;

  GameState& g = state();
  new_chr = pick_gift_character();
  if (new_chr < 0) {
    // The panel offers no prize once everything is unlocked; should one come anyway, there is
    // nothing to give and nothing to save.
    debug_log("gift: every character is already unlocked");
    instance_destroy(*this);
    return;
  }
  new_txt = g.name_character.at(static_cast<std::size_t>(new_chr));
  // The prize is unlocked before the box is touched, so it does not depend on the player finishing
  // the opening. It must also precede gift_price, which counts it.
  g.unlocked_character[static_cast<std::size_t>(new_chr)] = 1;
  g.char_coins_value = gift_price();
  change_datamap_characters();
  change_datamap();
}

// The first swing picks a side at random, because the target starts at 0; after that the sides
// alternate.
void unlock_new_character::on_alarm_0() {
  if (image_angle_target == 30) image_angle_target = -30;
  else if (image_angle_target == -30) image_angle_target = 30;
  else image_angle_target = choose({30.0, -30.0});
  alarm[0] = room_speed() / 2;
}

void unlock_new_character::on_alarm_1() {
  const double mid = room_width() / 2;
  confetti_burst(mid, -4);
  confetti_burst(mid - 128, -8);
  confetti_burst(mid + 128, -4);
}

void unlock_new_character::on_step() {
  static const sprite_ref box = sprite("spr_unlock_new_character");
  static const sprite_ref characters = sprite("spr_player");
  static const sound_ref opening = sound("snd_gift_open_process");

  if (!open()) {
    const double p = progress();
    my_sprite = box;
    my_index = 0;
    my_sprite_xscale = my_sprite_yscale = 1 + p * 0.01;
    shake_amount = p * 0.1;
    // A fresh random tilt each step, within plus or minus shake_amount; the easing below then
    // draws it a tenth of the way back to 0.
    image_angle = random_range(-shake_amount, shake_amount);
  } else {
    my_sprite = characters;
    my_index = new_chr;
    my_sprite_xscale = my_sprite_yscale = 2;
    shake_amount = 0;
    txt = new_txt;
    // This branch runs on every step after opening, so the test keeps it to one button at a time.
    if (!instance_exists<new_play_button>()) {
      auto& play = instance_create<new_play_button>(room_width() / 2, room_height() * 2);
      play.new_chr = new_chr;
      play.depth = depth - 1;  // over the dark backdrop, or it could not be seen
    }
    // Starts the swing; on_alarm_0 then re-arms itself.
    if (!alarm[0].running()) alarm[0] = 1;
  }

  // The gift's sounds play whatever the sound switches say: they are the prize's own moment.
  if (mouse().held && !open() && txt != new_txt) {
    clicks_left -= 2;
    if (!audio_is_playing(opening)) {
      // Set only when the sound is about to start, so the gain changes between playbacks and not
      // within one.
      audio_sound_gain(opening, 0.5 + progress() / (room_speed() * 2));
      audio_play_sound(opening, sound_priority, false);
    }
    // The box was still closed on entering this branch, so burst runs on the very step that opens
    // it.
    if (open()) burst();
  } else {
    audio_stop_sound(opening);
    // Recovers at half the rate of holding, and never beyond the starting amount.
    if (!open()) clicks_left = std::min(clicks_left + 1, room_speed() * 2);
  }

  b_xscale += (20 - b_xscale) * 0.1;
  b_yscale += (20 - b_yscale) * 0.1;
  image_angle += (image_angle_target - image_angle) * 0.1;
  // Picked here rather than in the draw, so frames that are not drawn take the same random picks.
  shake_dx_ = choose({1.0, -1.0});
  shake_dy_ = choose({1.0, -1.0});
}

// Runs before the step that swaps in the character, so my_sprite_xscale and my_sprite_yscale are
// still the box's and the pieces match its size. Each piece shows its own frame, drifts one pixel
// a step to one side and starts upwards.
void unlock_new_character::burst() {
  static const sound_ref finish = sound("snd_gift_open_finish");
  alarm[1] = 1;
  audio_play_sound(finish, sound_priority, false);
  const double cx = view().x + view().width / 2, cy = view().y + view().height / 2;
  constexpr double hspd[] = {-1, 1, -1, 1};
  for (int k = 0; k < 4; ++k) {
    auto& piece = instance_create<gift_piece>(cx, cy);
    piece.image_index = k;
    piece.hspd = hspd[k];
    piece.vspd = random_range(-16, -10);
    piece.image_xscale = my_sprite_xscale;
    piece.image_yscale = my_sprite_yscale;
    piece.image_angle = image_angle;
    piece.grv = 0.8;
  }
}

// Empty once the box is open, or without a sprite. Otherwise it is the scaled box about its
// centre, without shake or tilt: a width of 200 at scale 1.5 reaches 150 to either side.
bbox unlock_new_character::focus_bounds() const {
  if (open() || !my_sprite) return {};
  const double cx = view().x + view().width / 2, cy = room_height() / 2;
  const double hw = my_sprite->width * my_sprite_xscale / 2, hh = my_sprite->height * my_sprite_yscale / 2;
  return {cx - hw, cy - hh, cx + hw, cy + hh};
}

void unlock_new_character::on_draw() {
  static const sprite_ref backdrop = sprite("spr_block_mask");
  static const font_ref closed_font = font("fnt_ui_gift");
  static const font_ref open_font = font("fnt_ui_ingame_big");
  const double cx = view().x + view().width / 2, cy = room_height() / 2;

  draw_sprite_ext(backdrop, 0, cx, cy, b_xscale, b_yscale, 45, c_black, 0.95);
  // Drawn from here so the rays fall between the backdrop and the box; the order of these calls is
  // the stacking order.
  with_each<unlock_new_character_gift>([](unlock_new_character_gift& rays) { rays.draw_self(); });
  // Each offset is plus or minus shake_amount, which is 0 once the character shows.
  draw_sprite_ext(my_sprite, my_index, cx + shake_dx_ * shake_amount, cy + shake_dy_ * shake_amount, my_sprite_xscale,
                  my_sprite_yscale, image_angle, c_white, 1);
  // The text itself tells the state: on_step sets it to new_txt only after opening.
  draw_set_font(txt == new_txt ? open_font : closed_font);
  draw_set_halign(halign::center);
  draw_set_valign(valign::middle);
  draw_text(cx, 96, txt, c_white, 1);
}

}  // namespace zb
