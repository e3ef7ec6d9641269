// The screenshot card: it cuts a square around the spot where the player died out of the death
// capture, saves it (with the whole capture) as picture files, and shows it tilted and swaying
// left of the game-over panel. It can fly into a share button and back.
#pragma once
#include <cstdint>
#include <filesystem>

#include "platform/runtime.h"

namespace zb {

// The square cut out of the capture, in surface pixels.
struct screenshot_cut {
  int left = 0, top = 0, side = 0;
};

// The square of side height * 480 / 720 centred on the death spot (given in pixels of a room of
// room_w x room_h, mapped onto the surface), moved inside the surface where it would stick out.
screenshot_cut cut_around(int surface_w, int surface_h, double death_x, double death_y, double room_w = 1280,
                          double room_h = 720);

// The two picture files in the save folder.
std::filesystem::path screenshot_file();
std::filesystem::path screenshot_small_file();

class screenshot_share : public instance {
  ZB_KIND(screenshot_share, instance)
 public:
  void on_create() override;
  void on_alarm_1() override;  // sway
  void on_alarm_3() override;  // prepare
  void on_alarm_4() override;  // tuck into the share button
  void on_step() override;
  void on_end_step() override;
  void on_draw() override;
  void trace_fields(trace_writer& out) const override {
    out.field("active", active);
    out.field("die", die);
    out.field("scale_target", scale_target);
    out.field("xtarget", xtarget);
  }

  // Cuts and saves the picture; the card shows it from then on.
  void prepare();
  void go_home();
  void tuck_into(const instance& button);
  bool tucked_into(const instance& button) const { return tucked_button == button.id; }

  double xtarget = 0, ytarget = 0;
  double xtarget_real = 0, ytarget_real = 0;  // home
  double scale_target = 0.5;
  double image_angle_target = 0;
  int sw = 0, sh = 0;  // the cut's side in surface pixels
  int active = 0;      // 1 once the picture is ready
  int go_to_button = 1;
  int die = 0;
  screenshot_cut cut;  // where the last cut came from
  sprite_ref picture = nullptr;  // spr_screenshot, the cut as loaded back

 private:
  std::int64_t tucked_button = 0;  // the share button it flew into, 0 when not tucked
};

}  // namespace zb
