// What stands in each room from the start: its controller. Each subsystem's file registers the
// controllers it owns here, so the room table stays one table.
#pragma once

namespace zb {

void build_ro_init();
void build_ro_splash();
void build_ro_first_time();
void build_ro_menu();
void build_ro_characters();
void build_ro_settings();
void build_ro_credits();
void build_ro_game();
void build_ro_local_highscore();
void build_ro_local_achievement();

}  // namespace zb
