/*
 * On a phone whose services are available, records the ad unit in the game state, then initialises
 * the advert service before requesting an advert.
 */
#include "services/ads_android.h"

#include "core/game_settings.h"
#include "core/game_state.h"
#include "platform/services.h"

namespace zb {

ZB_REGISTER_KIND(ads_android);

void ads_android::on_create() {
  persistent = true;
  if (!on_phone()) return;
  play_services* ads = phone_services();
  if (!ads) return;
  GameState& g = state();
  g.inter_id = ad_unit_id();
  ads->ads_init(g.inter_id, ad_unit_number(g.inter_id));
  ads->ads_load_interstitial();
}

}  // namespace zb
