// Colours are plain RGB bytes; alpha travels separately, as the game gives it.
#pragma once
#include <cstdint>

namespace zb {

struct rgb {
  std::uint8_t r = 255, g = 255, b = 255;
  friend bool operator==(const rgb&, const rgb&) = default;
};

inline constexpr rgb c_white{255, 255, 255};
inline constexpr rgb c_black{0, 0, 0};

}  // namespace zb
