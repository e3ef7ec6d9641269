#include "play/change_blocks.h"

#include <algorithm>
#include <cmath>

#include "core/game_state.h"
#include "enemies/raise_enemy.h"
#include "gameover/continue_game_rythm_slower.h"
#include "gameover/newhighscore_text.h"
#include "play/block.h"
#include "play/coin.h"
#include "play/player.h"
#include "platform/runtime.h"

namespace zb {

namespace {

// The end blocks of the row never send up a coin: it would rise against a wall.
constexpr double first_block_x = 64, last_block_x = 1216;

// The slow-down after a paid continue: the first one's hits, or 0 when none is running.
double continue_slowdown_hits() {
  const continue_game_rythm_slower* slower = instance_first<continue_game_rythm_slower>();
  return slower ? slower->hits : 0;
}

block* block_numbered(int n) {
  block* found = nullptr;
  with_each<block>([&](block& b) {
    if (!found && b.n == n) found = &b;
  });
  return found;
}

}  // namespace

double drop_count(double points, double level0) {
  return 3 + std::min(7.0, std::floor(points / (level0 / 2) / 5));
}

double slowed_drop_count(double r, double slowdown_hits) {
  return slowdown_hits > 0 ? std::max(3.0, r / slowdown_hits) : r;
}

int hits_to_enemy(double points) {
  const GameState& g = state();
  if (points > g.level[3]) return 3;
  if (points > g.level[0]) return 4;
  return 5;
}

void change_blocks(const instance& caller) {
  GameState& g = state();
  g.block_floor_y = room_height() + 288;
  const double drop_frames = room_speed() / 3;

  // Only blocks that finished their drop come back; those still moving are left alone.
  with_each<block>([&](block& b) {
    if (b.y == g.block_floor_y) b.tween.play(b, tween_prop::y, b.y, g.block_y, drop_frames, ease::in_out_sine);
  });

  shuffle(g.block_list);
  double r = drop_count(g.points, g.level[0]);
  r = slowed_drop_count(r, continue_slowdown_hits());

  // The landing that first beats a real best score shows the banner and drops nothing.
  if (g.points > g.highscore && g.highscore != 0 && !instance_exists<newhighscore_text>()) {
    instance_create<newhighscore_text>(caller.x, caller.y);
    r = 0;
  }

  const int hit_to_enemy = hits_to_enemy(g.points);
  const int drops = std::min(static_cast<int>(r), static_cast<int>(g.block_list.size()));
  for (int k = 0; k < drops; ++k) {
    g.current_block = g.block_list[k];
    block* b = block_numbered(static_cast<int>(g.current_block));
    if (!b) continue;
    b->tween.play(*b, tween_prop::y, b->y, g.block_floor_y, drop_frames, ease::in_out_sine);
    if (k == 0 && g.hits >= hit_to_enemy && instance_exists<player>()) raise_enemy(b->x);
    if (!instance_exists<coin>() && b->x != first_block_x && b->x != last_block_x) {
      auto& c = instance_create<coin>(b->x, g.block_floor_y);
      c.xtarget = b->x;
      c.ytarget = room_height() - 448;
    }
  }
}

}  // namespace zb
