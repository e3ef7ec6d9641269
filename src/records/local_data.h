// The records controller's services to the rest of the game: achievements, the records file and
// the local highscore table.
#pragma once
#include <string>

namespace zb {

void new_achievement(int id);   // grants once; saves the records file at once
void change_local_data();       // saves the records file
int local_highscore_add(const std::string& name, double value);  // the position taken, 0 if none
bool achieved(int id);

}  // namespace zb
