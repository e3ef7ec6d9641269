#include "gameover/game_continue.h"

#include <cstddef>

#include "core/controls.h"
#include "core/game_state.h"
#include "core/room_change.h"
#include "core/rooms.h"
#include "enemies/enemy_parent.h"
#include "gameover/continue_game_rythm_slower.h"
#include "gameover/game_end_text.h"
#include "gameover/game_restart_button.h"
#include "gameover/newhighscore_effect_end.h"
#include "gameover/screenshot_share.h"
#include "gameover/screenshot_share_button.h"
#include "play/block.h"
#include "play/player.h"
#include "play/player_dead.h"
#include "play/player_piece.h"
#include "records/local_data.h"
#include "ui/button_parent.h"
#include "ui/menu_text_tag.h"

namespace zb {

ZB_REGISTER_KIND(game_continue);

namespace {

// Achievements for continues: the first one, and the fiftieth.
constexpr int first_continue_achievement = 22;
constexpr int fifty_continues_achievement = 23;
constexpr double fifty_continues = 50;
constexpr int all_characters_achievement = 25;

// The restart sits right of the panel, so a player who could continue may still start afresh.
constexpr double restart_offset_x = 220 + 72;
// The fixed share button waits under the screenshot card's home, clear of the card.
constexpr double share_button_y = 476;

bool every_character_unlocked() {
  const GameState& g = state();
  for (int c = 1; c < static_cast<int>(g.max_character); ++c) {
    const auto i = static_cast<std::size_t>(c);
    if (i < g.unlocked_character.size() && g.unlocked_character[i] == 0) return false;
  }
  return true;
}

template <class T>
void dismiss_all() {
  with_each<T>([](T& i) { i.die = 1; });
}

}  // namespace

void game_continue::on_create() {
  panel_object::on_create();
  sprite_index = sprite("spr_game_continue");
  focus = focus_role::first;  // Enter continues or starts anew, as a tap on the panel does
  image_speed = 0;
  draw_scale = 1;
  cond = state().coins >= continue_price ? 1 : 0;
  image_index = cond;
  alarm[3] = 3;

}

void game_continue::on_alarm_3() {
  add_extras();
  GameState& g = state();
  int i = cond == 1 ? 1 : choose({1, 3, 3, 3, 1, 1, 1});
  if (every_character_unlocked()) {
    // Nothing left to win: the gift counter stays empty and the plate points to the revive.
    i = 3;
    g.coins_gift = 0;
    new_achievement(all_characters_achievement);
  }
  with_each<game_end_text>([&](game_end_text& t) { t.i = i; });
}

void game_continue::add_extras() {
  // Beside the panel, once the creator has set its targets: a restart when the panel itself
  // continues, and the two ways to share the death screenshot (one on the screen, one hovering
  // by the body).
  if (cond == 1 && !instance_exists<game_restart_button>()) {
    auto& restart = instance_create<game_restart_button>(x + restart_offset_x, y);
    restart.xtarget = xtarget + restart_offset_x;
    restart.ytarget = ytarget;
  }
  if (!instance_exists<screenshot_share_button>())
    instance_create<screenshot_share_button>(room_width() / 8 + 48, share_button_y);
  const player_dead* body = instance_first<player_dead>();
  if (body && !instance_exists<screenshot_share_button_flying>())
    instance_create<screenshot_share_button_flying>(body->x, body->y);
}

void game_continue::on_step() {
  image_index = cond;
  if (step_die()) return;
  if (die == 1 || gift_screen_open()) return;

  if (cond == 0) draw_scale += ((held_over() ? 1.1 : 1.0) - draw_scale) * 0.2;

  if (keyboard_check_pressed(vk_enter) || released_over()) {
    activate();
    return;
  }
  if (back_pressed() || keyboard_check_pressed(static_cast<key_code>('m')))
    room_change(ro_menu, room_speed() / 3);
}

void game_continue::activate() {
  instance_create<continue_game_rythm_slower>(x, y);
  if (state().coins >= continue_price && !instance_exists<player>()) {
    continue_game();
  } else if (cond == 0) {
    room_change(ro_game, room_speed() / 3);
  }
}

void continue_game() {
  GameState& g = state();
  with_each<player_dead>([](player_dead& body) {
    body.vspd = -28;
    body.alarm[7] = room_speed();
  });

  g.total_continue += 1;
  new_achievement(first_continue_achievement);
  if (g.total_continue >= fifty_continues) new_achievement(fifty_continues_achievement);

  with_each<block>([&](block& b) {
    b.visible = true;
    b.tween.play(b, tween_prop::y, b.y, g.block_y, room_speed() / 3, ease::in_out_sine);
  });
  g.coins -= continue_price;

  with_each<enemy_parent>([](enemy_parent& e) {
    create_player_pieces(e, e.color, "jump");
    instance_destroy(e);
  });

  // The whole game-over screen shrinks away.
  dismiss_all<button_parent>();
  dismiss_all<newhighscore_effect_end>();
  dismiss_all<game_end_text>();
  dismiss_all<menu_text_tag>();
  dismiss_all<screenshot_share>();
  dismiss_all<screenshot_share_button>();
  dismiss_all<screenshot_share_button_flying>();
  dismiss_all<game_restart_button>();
  dismiss_all<game_continue>();
}

void game_continue::on_end_step() {
  // Restless: it wants a tap. Eased here rather than in the draw, so frames that are not drawn
  // take the same random picks and a replay runs alike with and without a window.
  if (cond == 1) draw_scale += (choose({1.0, 0.8}) - draw_scale) * 0.1;
}

void game_continue::on_draw() {
  const double sx = draw_scale * image_xscale, sy = draw_scale * image_yscale;
  draw_sprite_ext(sprite_index, 3, x, y, sx, sy, 0, c_white, 1);
  draw_sprite_ext(sprite_index, cond, x, y, sx, sy, 0, c_white, 1);
}

}  // namespace zb
