// The receiver of Google Play Games' results. Results come in whenever the service answers; the
// receiver takes them, each step, inside the frame loop, and answers the one that matters: once the
// signed-in player's information has arrived, it loads the game's leaderboard. It outlives room
// changes, so a sign-in that finishes while another screen shows is still answered.
#pragma once
#include "platform/runtime.h"

namespace zb {

struct service_event;

class googleplay_async_ctrl : public instance {
  ZB_KIND(googleplay_async_ctrl, instance)
 public:
  void on_create() override { persistent = true; }
  void on_step() override;
  // One result of Google Play Games.
  void on_result(const service_event& result);
  void trace_fields(trace_writer& out) const override { out.field("results", results); }

  int results = 0;  // results received, for the trace
};

}  // namespace zb
