// The eleven icon buttons. Each is a button_parent with its own icon and one tap: three switches
// (audio, steering, performance) whose icon frame shows their state, the web buttons (rate,
// share), the help message, and the room buttons (menu, leaderboard, characters, settings,
// achievements), the last four of which wait while the character gift is on the screen.
#pragma once
#include "ui/button_parent.h"

namespace zb {

// Music and sound effects together; frame 1 on, 0 off.
class audio_button : public button_parent {
  ZB_KIND(audio_button, button_parent)
 public:
  void on_create() override;
  void on_tap() override;
};

// Opens the store page, and thanks the player with an achievement.
class rate_button : public button_parent {
  ZB_KIND(rate_button, button_parent)
 public:
  void on_create() override;
  void on_tap() override;
};

// Posts the last score with a link to the maker's page.
class share_button : public button_parent {
  ZB_KIND(share_button, button_parent)
 public:
  void on_create() override;
  void on_tap() override;
};

class help_button : public button_parent {
  ZB_KIND(help_button, button_parent)
 public:
  void on_create() override;
  void on_tap() override;
};

class menu_button : public button_parent {
  ZB_KIND(menu_button, button_parent)
 public:
  void on_create() override;
  void on_tap() override;
};

class leaderboard_button : public button_parent {
  ZB_KIND(leaderboard_button, button_parent)
 public:
  void on_create() override;
  void on_tap() override;
};

class characters_button : public button_parent {
  ZB_KIND(characters_button, button_parent)
 public:
  void on_create() override;
  void on_tap() override;
};

class settings_button : public button_parent {
  ZB_KIND(settings_button, button_parent)
 public:
  void on_create() override;
  void on_tap() override;
};

class achievment_button : public button_parent {
  ZB_KIND(achievment_button, button_parent)
 public:
  void on_create() override;
  void on_tap() override;
};

// Steering: frame 0 touch, 1 tilt.
class ctrl_button : public button_parent {
  ZB_KIND(ctrl_button, button_parent)
 public:
  void on_create() override;
  void on_tap() override;
};

// Performance: frame 0 high (every frame drawn), 1 low (the draw skipper runs). Alarm 0 is a
// short lock after a tap, so a double tap switches once.
class fps_button : public button_parent {
  ZB_KIND(fps_button, button_parent)
 public:
  void on_create() override;
  void on_tap() override;
};

}  // namespace zb
