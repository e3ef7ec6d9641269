// The records controller: the achievement flags, the local highscore table and the lifetime
// totals, kept in the records file; it counts play time and answers R in every room.
#pragma once
#include <array>
#include <string>

#include "platform/highscore_table.h"
#include "platform/runtime.h"
#include "records/achievements.h"

namespace zb {

class local_data_ctrl : public instance {
  ZB_KIND(local_data_ctrl, instance)
 public:
  void on_create() override;
  void on_alarm_0() override;  // play time
  void on_key_press(key_code k) override;
  void on_step() override;  // builds the records screens' lists when their rooms show
  void on_end_step() override;  // keeps the highscores button in the view's corner
  void on_draw() override {}
  void trace_fields(trace_writer& out) const override;

  std::array<double, ac_n> ac{};
  int hs_n = 10;
  std::array<std::string, 11> hs_t;  // positions 1 to 10, as read at boot
  std::array<double, 11> hs_v{};
};

void init_local_data(local_data_ctrl& ctrl);

// The local highscore table, a platform facility the game shares.
highscore_table& local_highscores();

}  // namespace zb
