#include "services/googleplay_async_ctrl.h"

#include "core/game_state.h"
#include "platform/services.h"

namespace zb {

ZB_REGISTER_KIND(googleplay_async_ctrl);

void googleplay_async_ctrl::on_step() {
  // Desktop and the browser have no services, so nothing ever arrives there.
  if (play_services* gp = phone_services()) gp->poll([this](const service_event& r) { on_result(r); });
}

void googleplay_async_ctrl::on_result(const service_event& result) {
  ++results;
  // Only the player's information, which follows a successful sign-in, leads anywhere; a failed
  // sign-in and the leaderboard's own entries end here, and the game goes on without them.
  if (static_cast<int>(result.number("id", -1)) != gpg_player_info) return;
  if (play_services* gp = phone_services()) gp->load_leaderboard(state().googleplay_leaderboard_id, 1, 100, 0);
}

}  // namespace zb
