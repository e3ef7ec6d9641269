// Whole numbers as the game shows them: a comma before every group of three digits.
#pragma once
#include <string>

namespace zb {

std::string number_to_text(double value);

}  // namespace zb
