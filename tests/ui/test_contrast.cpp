// Text keeps a contrast of at least 4.5 to 1 against what it is drawn over, measured on the
// drawn picture: the commonest colour of the text's box is its backdrop, the colour furthest
// from it in luminance is the text.
#include <stb_image.h>

#include <cmath>
#include <map>

#include "core/game_state.h"
#include "play/player.h"
#include "support/scenario.h"

namespace zb {

namespace {

double luminance(const unsigned char* p) {
  const auto lin = [](unsigned char c) {
    const double v = c / 255.0;
    return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * lin(p[0]) + 0.7152 * lin(p[1]) + 0.0722 * lin(p[2]);
}

// The contrast of the text in a box of the picture, or 0 when the box shows one colour only.
double text_contrast(const std::filesystem::path& png, int left, int top, int right, int bottom) {
  int w = 0, h = 0, n = 0;
  unsigned char* px = stbi_load(png.c_str(), &w, &h, &n, 3);
  EXPECT_NE(px, nullptr) << png;
  if (!px) return 0;
  std::map<int, int> counts;
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x) {
      const unsigned char* p = px + 3 * (y * w + x);
      ++counts[(p[0] << 16) | (p[1] << 8) | p[2]];
    }
  int back = 0, most = 0;
  for (auto [c, k] : counts)
    if (k > most) most = k, back = c;
  const unsigned char b[3] = {static_cast<unsigned char>(back >> 16), static_cast<unsigned char>(back >> 8),
                              static_cast<unsigned char>(back)};
  const double lb = luminance(b);
  double best = 1;
  for (auto [c, k] : counts) {
    const unsigned char t[3] = {static_cast<unsigned char>(c >> 16), static_cast<unsigned char>(c >> 8),
                                static_cast<unsigned char>(c)};
    const double lt = luminance(t);
    best = std::max(best, (std::max(lt, lb) + 0.05) / (std::min(lt, lb) + 0.05));
  }
  stbi_image_free(px);
  return counts.size() > 1 ? best : 0;
}

}  // namespace

TEST(contrast, the_tag_text_on_the_menu) {
  test::temp_dir out;
  const auto png = out.path() / "menu.png";
  {
    test::scenario s(test::scenario_options().room("ro_menu").shot(png, 120));
    s.run(121);
  }
  EXPECT_GE(text_contrast(png, 440, 408, 840, 440), 4.5);
}

TEST(contrast, the_panel_message_after_a_game) {
  test::temp_dir out;
  const auto png = out.path() / "over.png";
  {
    test::scenario s(test::scenario_options().room("ro_game").shot(png, 200));
    s.run(100);
    ASSERT_TRUE(s.w().exists<player>());
    state().coins_gift = state().char_coins_value;  // the plate says "Open a prize!"
    player& p = *s.w().first<player>();
    p.y = 570;
    p.vspd = 0;
    s.run(101);
  }
  // The plate's line, black on white; its grey progress bar alone would not pass.
  EXPECT_GE(text_contrast(png, 540, 420, 800, 452), 4.5);
}

}  // namespace zb
