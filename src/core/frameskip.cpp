#include "core/frameskip.h"

#include "core/rooms.h"

namespace zb {

ZB_REGISTER_KIND(frameskip);

void frameskip::on_step() {
  do_draw = (do_draw + 1) & static_cast<int>(skip_rate);
  rt().draw_enabled = !(do_draw != 0 && (room() == ro_game || room() == ro_menu));
}

}  // namespace zb
