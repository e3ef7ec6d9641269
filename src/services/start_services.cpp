/*
 * Creates two objects whose own creation events make the service calls, sign-in first.
 */
#include "services/start_services.h"

#include "platform/runtime.h"
#include "services/ads_android.h"
#include "services/googleplay_ctrl.h"

namespace zb {

void start_services() {
  instance_create<googleplay_ctrl>(0, 0);
  instance_create<ads_android>(0, 0);
}

}  // namespace zb
