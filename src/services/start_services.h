// Starts the phone's outside services at the program's start: the Google Play Games sign-in (with
// its result receiver) and the interstitial advert. Their objects exist on every platform and
// outlive room changes; only on phones do they call the services.
#pragma once

namespace zb {

void start_services();

}  // namespace zb
