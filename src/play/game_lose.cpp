// The end of a game: everything that happens in the step the player dies, in its order.
#include "play/game_lose.h"

#include <iterator>
#include <string>

#include "core/game_state.h"
#include "enemies/enemy_laser.h"
#include "enemies/enemy_parent.h"
#include "gameover/game_continue.h"
#include "gameover/game_end_text.h"
#include "gameover/newhighscore_effect_end.h"
#include "gameover/screenshot_update.h"
#include "play/block.h"
#include "play/game_ctrl.h"
#include "play/player.h"
#include "play/player_dead.h"
#include "play/screenshake_effect.h"
#include "play/slowmotion_effect.h"
#include "play/water_inback.h"
#include "records/datamap.h"
#include "records/game_replays.h"
#include "records/local_data.h"
#include "ui/buttons.h"
#include "ui/menu_text_tag.h"

namespace zb {

namespace {

// The body takes the killer's colour: the nearest enemy, when the player touches it.
void tint_with_killer(const player& self, player_dead& body) {
  if (!instance_exists<enemy_parent>()) return;
  const enemy_parent* e = instance_nearest<enemy_parent>(self.x, self.y);
  if (!e) return;
  if (world::overlaps(self.bounds(), e->bounds())) {
    body.color = e->color;
    return;
  }
  // A laser beam kills from afar; the body then takes the nearest enemy's colour, which is the
  // laser's own when the laser is the nearest.
  if (const enemy_laser* laser = instance_first<enemy_laser>(); laser && laser->ididit == 1) body.color = e->color;
}

// Achievements checked at every game over, in this order.
void grant_game_over_achievements() {
  const GameState& g = state();
  const struct {
    int id;
    bool due;
  } checks[] = {
      {0, g.games >= 1},          {1, g.games >= 10},         {2, g.games >= 50},
      {3, g.games >= 200},        {4, g.games >= 500},        {5, g.games >= 1000},
      {15, g.points == 1},        {6, g.coins >= 5},          {7, g.coins >= 10},
      {8, g.coins >= 20},         {19, g.points >= 50000},    {20, g.points >= 100000},
      {21, g.points >= 500000},   {9, g.total_time >= 600},   {10, g.total_time >= 1800},
      {11, g.total_time >= 3600}, {12, g.total_die_water >= 100}, {13, g.total_die_enemy >= 200},
      {24, g.total_points >= 1000000000},
  };
  for (const auto& c : checks)
    if (c.due) new_achievement(c.id);
}

}  // namespace

void game_lose(player& self) {
  GameState& g = state();

  instance_create<screenshake_effect>(self.x, self.y).shake_amount = 6;
  // The death plays in slow motion for half a second: the game-room controller eases the rate
  // down while this exists and back up once it ends by itself.
  if (!instance_exists<slowmotion_effect>()) instance_create<slowmotion_effect>(0, 0);

  screenshot_update();

  with_each<block>([](block& b) {
    b.tween.play(b, tween_prop::y, b.y, room_height() + 48, room_speed() / 9, ease::in_out_sine);
  });

  player_dead& body = instance_create<player_dead>(self.x, self.y);
  body.image_index = self.image_index;
  if (self.y < water_line()) body.hspd = -self.hspd;  // killed above the water: bounces back
  tint_with_killer(self, body);
  instance_destroy(self);
  if (g.sfx == 1) {
    static const sound_ref die = sound("snd_player_die");
    audio_play_sound(die, 0, false);
  }
  if (g.current_music) audio_stop_sound(g.current_music);
  self.alive = 0;

  // The game-over screen drops in from above the room onto the panel line cy.
  const double rx = room_width() / 2, cy = 228;
  auto& panel = instance_create<game_continue>(rx, -320);
  panel.xtarget = rx;
  panel.ytarget = cy;
  auto& plate = instance_create<game_end_text>(rx, -320);
  plate.xtarget = rx;
  plate.ytarget = cy + 26 + 96 + 86;
  const double row_y = cy + 26 + 96;
  instance_create<achievment_button>(rx - 110, row_y);
  instance_create<settings_button>(rx, row_y);
  instance_create<characters_button>(rx + 110, row_y);

  if (g.points > g.highscore) {
    auto& badge = instance_create<newhighscore_effect_end>(room_width() / 2, -100);
    badge.xtarget = badge.x;
    badge.ytarget = 128;
    g.highscore = g.points;
  } else if (g.highscore > 0) {
    // It reads `games` now, before this game counts below.
    instance_create<menu_text_tag>(rx, cy - 96);
  }

  // A continued game is counted once.
  if (game_ctrl* ctrl = instance_first<game_ctrl>(); ctrl && ctrl->current_game_new == 1) {
    g.games += 1;
    ctrl->current_game_new = 0;
  }
  change_datamap();

  const std::string name = highscore_names[rt().random.below(std::size(highscore_names))];
  const int position = local_highscore_add(name, g.points);
  g.total_points += g.points;
  grant_game_over_achievements();
  change_local_data();
  replay_game_over(name, g.points, position);
}

}  // namespace zb
