#include "services/googleplay_ctrl.h"

#include "core/game_settings.h"
#include "core/game_state.h"
#include "platform/services.h"
#include "services/googleplay_async_ctrl.h"

namespace zb {

ZB_REGISTER_KIND(googleplay_ctrl);

void googleplay_ctrl::on_create() {
  // Lives for the whole run, like the receiver it creates.
  persistent = true;
  if (on_phone()) {
    // Asking a player who is already signed in would show Google's sign-in screen again.
    if (play_services* gp = phone_services(); gp && !gp->signed_in()) gp->sign_in();
  }
  instance_create<googleplay_async_ctrl>(0, 0);
  state().googleplay_leaderboard_id = leaderboard_id();
}

}  // namespace zb
