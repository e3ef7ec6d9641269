// The death screenshot: the capture at a game over, the square cut around the death spot, the
// two picture files, the card and the share buttons that toggle it and share.
#include <stb_image.h>

#include <array>
#include <cstdint>
#include <fstream>
#include <string>

#include "core/game_state.h"
#include "gameover/game_continue.h"
#include "gameover/screenshot_share.h"
#include "gameover/screenshot_share_button.h"
#include "platform/log.h"
#include "platform/share.h"
#include "core/game_settings.h"
#include "play/player.h"
#include "play/player_dead.h"
#include "ui/menu_text_tag.h"
#include "support/scenario.h"

namespace zb {
namespace {

constexpr double water_line = 560;
constexpr int settled = 150;                  // the share buttons have grown in by then
constexpr double button_x = 208, button_y = 476;  // the fixed share button

std::string tap(int frame, double x, double y) {
  return std::to_string(frame) + " mouse_down " + std::to_string(x) + " " + std::to_string(y) + "\n" +
         std::to_string(frame + 1) + " mouse_up " + std::to_string(x) + " " + std::to_string(y) + "\n";
}

// Width and height from a PNG's header; 0 x 0 when the file is no PNG.
std::array<std::uint32_t, 2> png_size(const std::filesystem::path& file) {
  picture_wait(file);
  std::ifstream in(file, std::ios::binary);
  unsigned char h[24] = {};
  if (!in.read(reinterpret_cast<char*>(h), sizeof h) || h[1] != 'P' || h[2] != 'N' || h[3] != 'G') return {0, 0};
  auto be = [&](int at) {
    return std::uint32_t(h[at]) << 24 | std::uint32_t(h[at + 1]) << 16 | std::uint32_t(h[at + 2]) << 8 | h[at + 3];
  };
  return {be(16), be(20)};
}

// The share of a picture's pixels that are nearly white; 0 when the file is no picture.
double white_share(const std::filesystem::path& file) {
  int w = 0, h = 0, channels = 0;
  picture_wait(file);
  unsigned char* rgb = stbi_load(file.string().c_str(), &w, &h, &channels, 3);
  if (!rgb) return 0;
  std::size_t white = 0;
  for (std::size_t i = 0; i < std::size_t(w) * h; ++i)
    if (rgb[i * 3] > 200 && rgb[i * 3 + 1] > 200 && rgb[i * 3 + 2] > 200) ++white;
  stbi_image_free(rgb);
  return double(white) / (std::size_t(w) * h);
}

// How many pixels of a picture are not fully opaque; -1 when the file is no picture.
long translucent_pixels(const std::filesystem::path& file) {
  int w = 0, h = 0, channels = 0;
  picture_wait(file);
  unsigned char* rgba = stbi_load(file.string().c_str(), &w, &h, &channels, 4);
  if (!rgba) return -1;
  long n = 0;
  for (std::size_t i = 0; i < std::size_t(w) * h; ++i) n += rgba[i * 4 + 3] != 255;
  stbi_image_free(rgba);
  return n;
}

// A game lost at frame 100 at (death_x, below the water line), scoring `points`.
struct lost_game {
  lost_game(std::string script, double death_x = 640, double points = 25000, double coins = 0,
            platform_kind platform = platform_kind::os_linux)
      : s(test::scenario_options().room("ro_game").script(std::move(script)).on(platform)) {
    s.run(100);
    EXPECT_TRUE(s.w().exists<player>());
    player& p = *s.w().first<player>();
    state().points = points;
    state().coins = coins;
    p.x = death_x;
    p.y = water_line + 10;
    p.hspd = 0;
    p.vspd = -p.grv;
    s.run(1);
    EXPECT_TRUE(s.w().exists<player_dead>());
  }
  void run_to(int frame) { s.run(frame - s.frame()); }
  screenshot_share* card() { return s.w().first<screenshot_share>(); }
  screenshot_share_button* button() { return s.w().first<screenshot_share_button>(); }
  test::scenario s;
};

struct cut_case {
  int w, h;
  double death_x, death_y;
  screenshot_cut want;
};

TEST(screenshot_cut, a_square_around_the_death_spot_that_never_sticks_out) {
  const cut_case cases[] = {
      {1280, 720, 640, 360, {400, 120, 480}},   // centred
      {1280, 720, 32, 570, {0, 240, 480}},      // far left, on the water
      {1280, 720, 1248, 20, {800, 0, 480}},     // far right, at the top
      {1280, 720, 0.5, 719.5, {0, 239, 480}},   // moved in whole pixels: within one of the edge
      {1920, 1080, 640, 360, {600, 180, 720}},  // a larger surface scales the spot and the side
      {640, 360, 20, 700, {0, 120, 240}},
  };
  for (const cut_case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " at " << c.death_x << "," << c.death_y);
    const screenshot_cut cut = cut_around(c.w, c.h, c.death_x, c.death_y);
    EXPECT_EQ(cut.left, c.want.left);
    EXPECT_EQ(cut.top, c.want.top);
    EXPECT_EQ(cut.side, c.want.side);
    EXPECT_GE(cut.left, 0);
    EXPECT_LE(cut.left + cut.side, c.w);
  }
}

TEST(screenshot, a_game_over_captures_the_screen) {
  lost_game g("");
  const int capture = state().screenshot_surface;
  ASSERT_TRUE(surface_exists(capture));
  EXPECT_EQ(surface_get_width(capture), render_surface_width());
  EXPECT_EQ(surface_get_height(capture), render_surface_height());
  g.s.run(3);  // the panel brings the share buttons with its message
  EXPECT_FALSE(g.s.w().exists<screenshot_share>());  // the card waits for a share button
  EXPECT_TRUE(g.s.w().exists<screenshot_share_button>());
  EXPECT_TRUE(g.s.w().exists<screenshot_share_button_flying>());
}

TEST(screenshot, the_first_tap_on_the_share_button_cuts_saves_and_shares) {
  debug_log_capture(true);
  lost_game g(tap(settled, button_x, button_y), 32);
  g.run_to(settled + 2);
  ASSERT_NE(g.card(), nullptr);
  EXPECT_EQ(g.card()->go_to_button, 0);
  EXPECT_EQ(g.button()->shared, 0);
  g.s.run(3);
  ASSERT_EQ(g.card()->active, 1);
  EXPECT_EQ(g.card()->cut.left, 0);  // died at the far left
  EXPECT_EQ(g.card()->cut.side, 480);
  const auto small = g.s.save_dir() / "death_screenshot_small.png";
  const auto whole = g.s.save_dir() / "death_screenshot.png";
  EXPECT_EQ(png_size(small), (std::array<std::uint32_t, 2>{480, 480}));
  EXPECT_EQ(png_size(whole), (std::array<std::uint32_t, 2>{1280, 720}));
  // Headless too, the capture shows the game as it was drawn: the white block row fills a good
  // part of the bottom.
  EXPECT_GT(white_share(whole), 0.1);
  EXPECT_GT(white_share(small), 0.1);

  // The share goes out half a second after the tap, with the score written plainly.
  g.run_to(settled + 2 + 25);
  EXPECT_EQ(g.button()->shared, 1);
  const std::string log(debug_log_captured());
  debug_log_capture(false);
  // On desktop: the small picture kept in the pictures folder, the tag text saying where, and
  // the post page opened with the text.
  const auto saved = log.find("picture saved as ");
  ASSERT_NE(saved, std::string::npos) << log;
  const std::filesystem::path kept = log.substr(saved + 17, log.find('\n', saved) - saved - 17);
  EXPECT_EQ(std::filesystem::file_size(kept), std::filesystem::file_size(small));
  EXPECT_EQ(g.s.w().first<menu_text_tag>()->txt.rfind("Picture saved: ", 0), 0u);
  EXPECT_NE(log.find("text=I%27ve%20got%2025000%20in%20%23Zog_Bim%21"), std::string::npos) << log;
  std::filesystem::remove(kept);
  // The card has flown home.
  g.s.run(30);
  EXPECT_NEAR(g.card()->x, g.card()->xtarget_real, 1);
  EXPECT_NEAR(g.card()->y, 264, 1);
  EXPECT_NEAR(g.card()->image_xscale, 0.5, 0.01);
}

TEST(screenshot, later_taps_tuck_the_card_into_the_button_and_bring_it_back_to_share) {
  lost_game g(tap(settled, button_x, button_y) + tap(settled + 60, button_x, button_y) +
              tap(settled + 100, button_x, button_y));
  g.run_to(settled + 61);
  ASSERT_EQ(g.button()->shared, 1);
  g.s.run(1);
  EXPECT_EQ(g.card()->scale_target, 0);  // tucked in, without a share
  EXPECT_EQ(g.card()->xtarget, button_x);
  EXPECT_EQ(g.button()->shared, 1);
  g.run_to(settled + 102);
  EXPECT_EQ(g.card()->scale_target, 0.5);  // home again, and shared
  EXPECT_EQ(g.button()->shared, 2);
}

TEST(screenshot, the_card_keeps_its_shape_as_it_grows_and_as_it_flies_into_the_button) {
  lost_game g(tap(settled, button_x, button_y) + tap(settled + 60, button_x, button_y));
  g.run_to(settled + 4);
  ASSERT_NE(g.card(), nullptr);
  EXPECT_GT(g.card()->image_xscale, 0);
  EXPECT_LT(g.card()->image_xscale, 0.4);  // still growing
  EXPECT_DOUBLE_EQ(g.card()->image_yscale, g.card()->image_xscale);
  g.run_to(settled + 63);
  ASSERT_EQ(g.card()->scale_target, 0);
  // Shrinking on its way in, still to be seen, and it bumps the button as it arrives.
  EXPECT_GT(g.card()->image_yscale, 0.2);
  EXPECT_DOUBLE_EQ(g.card()->image_yscale, g.card()->image_xscale);
  EXPECT_TRUE(g.s.run_until([&] { return g.button()->xscaletarget == 1.2; }, 20));
}

TEST(screenshot, a_press_on_the_card_prepares_it_and_tucks_it_into_a_fixed_button) {
  for (const bool fixed_button : {true, false}) {
    SCOPED_TRACE(fixed_button);
    lost_game g("200 mouse_down 208 264\n201 mouse_up 208 264\n");
    g.run_to(settled);
    if (!fixed_button) g.s.w().destroy(*g.button());
    // A card left to a press alone: no prepare timer, no flight of its own.
    auto& card = g.s.w().create<screenshot_share>(button_x, button_y);
    card.go_to_button = 0;
    card.alarm[3] = -1;
    g.run_to(200);
    ASSERT_EQ(card.active, 0);
    g.s.run(1);
    EXPECT_EQ(card.active, 1);
    if (fixed_button) {
      EXPECT_EQ(card.xtarget, button_x);
      EXPECT_EQ(card.scale_target, 0);
    } else {
      EXPECT_EQ(card.xtarget, card.xtarget_real);
      EXPECT_EQ(card.scale_target, 0.5);
    }
  }
}

TEST(screenshot, with_the_capture_lost_the_card_stays_empty_and_nothing_is_shared) {
  lost_game g(tap(settled, button_x, button_y));
  surface_free(state().screenshot_surface);
  g.run_to(settled + 120);
  ASSERT_NE(g.card(), nullptr);
  EXPECT_EQ(g.card()->active, 0);
  EXPECT_EQ(g.button()->shared, 0);
  EXPECT_FALSE(std::filesystem::exists(g.s.save_dir() / "death_screenshot_small.png"));
}

TEST(screenshot, the_flying_button_hovers_beside_the_body_on_the_side_facing_the_middle) {
  for (double death_x : {200.0, 1100.0}) {
    SCOPED_TRACE(death_x);
    lost_game g("", death_x);
    g.run_to(settled + 60);
    const screenshot_share_button_flying* b = g.s.w().first<screenshot_share_button_flying>();
    const player_dead* body = g.s.w().first<player_dead>();
    ASSERT_TRUE(b && body);
    const double side = death_x > 640 ? 1 : -1;
    EXPECT_EQ(b->image_xscale, side);
    EXPECT_NEAR(b->x, body->x - 64 * side, 2);
    // 32 pixels above the body (which bobs), but never up into the plate's reply line.
    const double reply_bottom = 436 + 48 + 16;
    EXPECT_NEAR(b->y, std::max(body->y - 32, reply_bottom + b->icon->height / 2.0 + 8), 10);
    EXPECT_GE(b->y - b->icon->height / 2.0, reply_bottom);
  }
}

TEST(screenshot, a_continue_sends_the_card_and_the_share_buttons_away) {
  lost_game g(tap(settled, button_x, button_y) + "200 key_down enter\n201 key_up enter\n", 640, 100, 20);
  g.run_to(200);
  ASSERT_NE(g.card(), nullptr);
  g.run_to(230);
  EXPECT_EQ(state().coins, 10);
  EXPECT_FALSE(g.s.w().exists<screenshot_share>());
  EXPECT_FALSE(g.s.w().exists<screenshot_share_button>());
  EXPECT_FALSE(g.s.w().exists<screenshot_share_button_flying>());
}

// Deaths in the middle and at both edges, with the view turned by the steering: every pixel of
// both saved pictures is opaque, also where the turned room left the screen's corners undrawn.
TEST(screenshot, every_pixel_of_the_saved_death_pictures_is_opaque) {
  for (double death_x : {100.0, 640.0, 1180.0}) {
    SCOPED_TRACE(death_x);
    lost_game g("60 key_down right\n" + tap(settled, button_x, button_y), death_x);
    g.run_to(settled + 6);
    ASSERT_NE(g.card(), nullptr);
    ASSERT_EQ(g.card()->active, 1);
    EXPECT_EQ(translucent_pixels(g.s.save_dir() / "death_screenshot.png"), 0);
    EXPECT_EQ(translucent_pixels(g.s.save_dir() / "death_screenshot_small.png"), 0);
  }
}

// A continue sends the mirrored flying button (left half) away by shrinking, like the others.
TEST(screenshot, the_mirrored_flying_button_shrinks_away_at_a_continue) {
  lost_game g("200 key_down enter\n201 key_up enter\n", 200, 100, 20);
  g.run_to(201);
  const screenshot_share_button_flying* b = g.s.w().first<screenshot_share_button_flying>();
  ASSERT_NE(b, nullptr);
  ASSERT_LT(b->image_xscale, -0.5);
  const std::int64_t id = b->id;
  int steps = 0;
  double last = -b->image_xscale;
  while (const auto* f = g.s.w().find<screenshot_share_button_flying>(id)) {
    EXPECT_LE(f->image_xscale, 0) << "it stays mirrored";
    EXPECT_LT(-f->image_xscale, last + 1e-9);
    EXPECT_DOUBLE_EQ(f->image_yscale, -f->image_xscale);
    last = -f->image_xscale;
    g.s.run(1);
    ASSERT_LT(++steps, 30);
  }
  EXPECT_GE(steps, 10) << "shrinks over about eleven steps instead of vanishing at once";
}

TEST(screenshot, on_a_phone_with_a_smaller_surface_the_pictures_show_the_whole_room_scaled_down) {
  draw_set_display_size(720, 1280);  // a portrait phone: its surface is 720 x 405
  {
    lost_game g(tap(settled, button_x, button_y), 1100, 25000, 0, platform_kind::os_android);
    ASSERT_EQ(render_surface_height(), 405);
    g.run_to(settled + 6);
    ASSERT_NE(g.card(), nullptr);
    ASSERT_EQ(g.card()->active, 1);
    const auto small = g.s.save_dir() / "death_screenshot_small.png";
    const auto whole = g.s.save_dir() / "death_screenshot.png";
    EXPECT_EQ(png_size(whole), (std::array<std::uint32_t, 2>{720, 405}));
    EXPECT_EQ(png_size(small), (std::array<std::uint32_t, 2>{270, 270}));
    // The block row lies in the bottom third of the room; a capture of only the room's top-left
    // corner would miss it, and so would the cut around the death spot on the water.
    EXPECT_GT(white_share(whole), 0.1);
    EXPECT_GT(white_share(small), 0.1);
    // The phone's share sheet gets the small picture, the text and the store link.
    fake_share_sheet() = {};
    g.run_to(settled + 2 + 25);
    ASSERT_EQ(fake_share_sheet().shared.size(), 1u);
    EXPECT_EQ(fake_share_sheet().shared[0].image, small);
    EXPECT_EQ(fake_share_sheet().shared[0].text, "I've got 25000 in #Zog_Bim!");
    EXPECT_EQ(fake_share_sheet().shared[0].url, store_url());
    fake_share_sheet() = {};
  }
  draw_set_display_size(0, 0);
}

TEST(share_text, writes_the_score_without_separators) {
  EXPECT_EQ(share_text(25000), "I've got 25000 in #Zog_Bim!");
  EXPECT_EQ(share_text(0), "I've got 0 in #Zog_Bim!");
  EXPECT_EQ(share_text(1234567), "I've got 1234567 in #Zog_Bim!");
}

}  // namespace
}  // namespace zb
