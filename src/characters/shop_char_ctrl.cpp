#include "characters/shop_char_ctrl.h"

#include <cstddef>

#include "core/controls.h"
#include "characters/shop_button.h"
#include "characters/shop_camera.h"
#include "characters/shop_char_item.h"
#include "characters/shop_key.h"
#include "core/game_state.h"
#include "core/room_change.h"
#include "core/room_contents.h"
#include "core/rooms.h"

namespace zb {

ZB_REGISTER_KIND(shop_char_ctrl);

void build_ro_characters() { instance_create<shop_char_ctrl>(0, 0); }

namespace {

constexpr double slot = 96;        // room pixels between two characters
constexpr double key_offset = 480;  // arrow keys, either side of the camera

}  // namespace

void shop_char_ctrl::on_create() {
  const GameState& g = state();
  const double w = room_width(), h = room_height();
  const int count = static_cast<int>(g.max_character);
  for (int i = 0; i < count; ++i) {
    auto& item = instance_create<shop_char_item>(w / 2 + slot * i, h / 2);
    item.my_id = i;
    const auto n = static_cast<std::size_t>(i);
    if (n < g.name_character.size()) item.my_name = g.name_character[n];
  }
  // The strip opens on "Random", whatever the current character.
  instance_create<shop_camera>(w / 2, h / 2).snap = slot;
  // The arrow keys scroll the strip here; the focus keeps to the play button.
  rt().focus.horizontal = false;
  instance_create<shop_button>(w / 2, 2 * h);
  instance_create<shop_key>(w / 2 + key_offset, h / 2);
  instance_create<shop_key>(w / 2 - key_offset, h / 2).image_xscale = -1;
}

void shop_char_ctrl::on_key_press(key_code key) {
  if (is_back_key(key)) room_change(ro_menu, room_speed() / 3);
}

}  // namespace zb
