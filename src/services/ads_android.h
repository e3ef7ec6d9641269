// The interstitial advert: on phones, created once at the program's start, it prepares the advert
// service with the game's ad unit and loads one advert in the background. Nothing shows it, and an
// advert that fails to load changes nothing.
#pragma once
#include "platform/runtime.h"

namespace zb {

class ads_android : public instance {
  ZB_KIND(ads_android, instance)
 public:
  void on_create() override;
};

}  // namespace zb
