// Google Play Games sign-in: created once at the program's start, it asks a phone's player to sign
// in unless they already are, sets up the result receiver and names the game's leaderboard.
#pragma once
#include "platform/runtime.h"

namespace zb {

class googleplay_ctrl : public instance {
  ZB_KIND(googleplay_ctrl, instance)
 public:
  void on_create() override;
};

}  // namespace zb
