// Until the records controller lands the records are kept for the run only.
#include "records/local_data.h"

namespace zb {

void new_achievement(int) {}
void change_local_data() {}
void local_highscore_add(const std::string&, double) {}

}  // namespace zb
