/*
 * Draws the row's columns from shared game state and numbers the blocks as it places them, so that
 * the drop schedule can find each one by its n.
 */
#include "play/block.h"

#include "core/game_state.h"

namespace zb {

ZB_REGISTER_KIND(block);
ZB_REGISTER_KIND(wall);

namespace {

// Environment 4 paints its columns plum and stacks seven repeat tiles under the top tile.
constexpr int env_with_repeat_tiles = 4;
constexpr int repeat_tiles = 7;

rgb column_color(int env) { return env == env_with_repeat_tiles ? rgb{163, 75, 107} : c_white; }

}  // namespace

void block::on_create() {
  n = 0;
  color = c_white;
  sprite_index = sprite("spr_block_tiles");
  mask_index = sprite("spr_block_mask");
}

// The column is filled first so the environment's tile covers its top; reaching a full room height
// below y, it still passes the bottom edge wherever y is above zero.
void block::on_draw() {
  const GameState& g = state();
  const double bs = g.block_size;
  const int env = static_cast<int>(g.game_env);
  draw_rectangle(x - bs / 2, y - bs / 2, x + bs / 2, y + room_height(), column_color(env), 1);
  draw_sprite_ext(sprite_index, env, x, y, 1, 1, 0, c_white, 1);
  if (env == env_with_repeat_tiles) {
    static const sprite_ref repeat = sprite("spr_block_tiles_repeat");
    for (int i = 1; i <= repeat_tiles; ++i) draw_sprite_ext(repeat, 4, x, y + 72.0 * i, 1, 1, 0, c_white, 1);
  }
}

void wall::on_create() {
  // A block_size square around its position; never drawn.
  mask_index = sprite("spr_wall");
  visible = false;
}

// Needs block_max, block_size and block_y set beforehand. With 17 blocks of 72, the last has n =
// 16 and x = 72 * 16 + 64 = 1216, the end position change_blocks compares against.
void create_block_line() {
  const GameState& g = state();
  for (int n = 0; n < static_cast<int>(g.block_max); ++n) {
    auto& b = instance_create<block>(g.block_size * n + 64, g.block_y);
    b.n = n;
  }
}

}  // namespace zb
