// The settings screen: each switch flips its setting at a release on its row, answers with the
// right feedback and is in the settings file at once; Back leaves for the menu.
#include <stb_image.h>

#include <string>
#include <vector>

#include "core/frameskip.h"
#include "core/room_change.h"
#include "platform/secure_map.h"
#include "platform/storage_settings.h"
#include "play/screenshake_effect.h"
#include "core/game_state.h"
#include "support/scenario.h"
#include "ui/settings_switches.h"
#include "ui/slide_up_buttons.h"

namespace zb {

namespace {

double saved(const test::scenario& s, const char* key) {
  secure_map m;
  load_secure_map(m, s.save_dir() / "zogbim_data.json", storage_key_from_settings());
  return m.get_number(key, -1);
}

// A click (press and release) at (x, y) on the given frame.
std::string click(int frame, double x, double y) {
  const std::string at = " " + std::to_string(x) + " " + std::to_string(y) + "\n";
  return std::to_string(frame) + " mouse_down" + at + std::to_string(frame + 1) + " mouse_up" + at;
}

}  // namespace

TEST(settings, builds_three_rows_and_two_buttons) {
  test::scenario s(test::scenario_options().room("ro_settings"));
  s.run(7);
  const settings_switch_parent* fps = s.w().first<settings_fps>();
  const settings_switch_parent* sound = s.w().first<settings_sound>();
  const settings_switch_parent* ctrl = s.w().first<settings_control>();
  ASSERT_TRUE(fps && sound && ctrl);
  EXPECT_EQ(fps->txt, "High Performance");
  EXPECT_EQ(sound->txt, "Sounds");
  EXPECT_EQ(ctrl->txt, "Tilt control");
  EXPECT_EQ(fps->y, 296);
  EXPECT_EQ(sound->y, 360);
  EXPECT_EQ(ctrl->y, 424);
  EXPECT_EQ(ctrl->x, 608);
  // A fresh install: high performance and sounds on, touch steering.
  EXPECT_EQ(fps->active, 1);
  EXPECT_EQ(sound->active, 1);
  EXPECT_EQ(ctrl->active, 0);
  EXPECT_EQ(s.w().count<normal_play_button>(), 1);
  EXPECT_EQ(s.w().count<credits_button>(), 1);
  s.run(60);
  // Knobs of switches that are on have slid to the right end; the buttons have risen.
  EXPECT_NEAR(fps->s, 32, 0.1);
  EXPECT_NEAR(ctrl->s, 0, 1e-9);
  EXPECT_EQ(s.w().first<normal_play_button>()->y, 720 - 92);
}

struct flip_case {
  const char* name;
  double row_y;
  const char* key;
  double saved_after;
  bool shakes;
};

TEST(settings, each_switch_flips_its_setting_and_saves_at_once) {
  const flip_case cases[] = {
      {"performance off", 296, "fps_skip", 1, true},
      {"sounds off", 360, "music", 0, true},
      {"tilt on", 424, "control_method", 1, false},
  };
  for (const flip_case& c : cases) {
    SCOPED_TRACE(c.name);
    test::scenario s(test::scenario_options().room("ro_settings").script(click(20, 900, c.row_y)));
    s.run(21);
    EXPECT_EQ(saved(s, c.key), -1);  // a fresh install has no settings file yet
    s.run(1);                        // the release frame
    EXPECT_EQ(saved(s, c.key), c.saved_after);
    EXPECT_EQ(s.w().exists<screenshake_effect>(), c.shakes);
    const GameState& g = state();
    if (std::string(c.key) == "fps_skip") {
      EXPECT_EQ(g.fps_skip, 1);
      EXPECT_TRUE(s.w().exists<frameskip>());
    } else if (std::string(c.key) == "music") {
      EXPECT_EQ(g.music, 0);
      EXPECT_EQ(g.sfx, 0);
    } else {
      EXPECT_EQ(g.control_method, 1);
    }
    // Only the flipped row changed.
    int on = 0;
    s.w().each<settings_switch_parent>([&](settings_switch_parent& sw) { on += sw.active; });
    EXPECT_EQ(on, std::string(c.key) == "control_method" ? 3 : 1);
  }
}

TEST(settings, a_release_reaches_sixteen_pixels_from_the_row_at_any_x) {
  struct reach_case {
    double x, y;  // on the screen
    double view_y;  // as a shake leaves the view: the row shows this much higher
    bool flips;
  };
  const reach_case cases[] = {{5, 360 + 16, 0, true},   {1275, 360 - 16, 0, true}, {640, 360 + 17, 0, false},
                              {640, 360 - 17, 0, false}, {640, 360 - 18, 2, true},  {640, 360 + 15, 2, false}};
  for (const reach_case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y) + " view " + std::to_string(c.view_y));
    test::scenario s(test::scenario_options().room("ro_settings").script(click(20, c.x, c.y)));
    s.run(21);
    view().y = c.view_y;
    s.run(2);
    EXPECT_EQ(state().music, c.flips ? 0 : 1);
    // Rows are 64 apart: the neighbours never flip.
    EXPECT_EQ(state().fps_skip, 0);
    EXPECT_EQ(state().control_method, 0);
  }
}

TEST(settings, sounds_back_on_plays_the_coin_and_restores_effects) {
  test::scenario s(test::scenario_options().room("ro_settings").script(click(20, 640, 360) + click(40, 640, 360)));
  s.run(25);
  EXPECT_FALSE(audio_is_playing(sound("snd_coin_get")));
  s.run(17);
  EXPECT_EQ(state().music, 1);
  EXPECT_EQ(state().sfx, 1);
  EXPECT_EQ(saved(s, "music"), 1);
  EXPECT_TRUE(audio_is_playing(sound("snd_coin_get")));
}

TEST(settings, high_performance_on_destroys_the_skipper_and_draws_again) {
  test::scenario s(test::scenario_options().room("ro_settings").script(click(20, 640, 296) + click(40, 640, 296)));
  s.run(30);
  ASSERT_TRUE(s.w().exists<frameskip>());
  s.run(11);  // up to the second release
  s.w().draw_enabled = false;  // as if the skipper had just skipped a frame
  s.run(1);
  EXPECT_TRUE(s.w().draw_enabled);
  EXPECT_FALSE(s.w().exists<frameskip>());
  EXPECT_EQ(state().fps_skip, 0);
  EXPECT_EQ(saved(s, "fps_skip"), 0);
}

TEST(settings, a_switch_follows_its_setting_when_something_else_changes_it) {
  test::scenario s(test::scenario_options().room("ro_settings"));
  s.run(10);
  state().control_method = 1;
  s.run(1);
  EXPECT_EQ(s.w().first<settings_control>()->active, 1);
}

// The two slide-up buttons meet at the screen's middle: each answers only where it is drawn.
TEST(settings, play_and_credits_share_no_pixel) {
  struct row {
    double x;
    int room;
  } rows[] = {{639.5, ro_credits}, {640.5, ro_game}, {382, ro_settings}, {897, ro_settings}};
  for (const row& r : rows) {
    SCOPED_TRACE(r.x);
    test::scenario s(test::scenario_options().room("ro_settings").script(click(80, r.x, 628)));
    s.run(82);
    if (r.room == ro_settings) {
      EXPECT_FALSE(s.w().exists<room_transation>());
      continue;
    }
    ASSERT_TRUE(s.run_until([&] { return s.w().room() == r.room; }, 60));
  }
}

TEST(settings, back_goes_to_the_menu) {
  test::scenario s(test::scenario_options().room("ro_settings").script("20 key_down backspace\n"));
  s.run(21);
  EXPECT_TRUE(s.w().exists<room_transation>());
  ASSERT_TRUE(s.run_until([&] { return s.w().room() == ro_menu; }, 60));
}

}  // namespace zb

namespace zb {
namespace {

// Luminance of a pixel of a picture, as a greyscale print would show it.
struct picture {
  int w = 0, h = 0;
  std::vector<unsigned char> rgb;
  double grey(int x, int y) const {
    const unsigned char* p = &rgb[(static_cast<std::size_t>(y) * w + x) * 3];
    return 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
  }
};

picture load_picture(const std::filesystem::path& file) {
  picture p;
  int channels = 0;
  unsigned char* data = stbi_load(file.string().c_str(), &p.w, &p.h, &channels, 3);
  if (data) p.rgb.assign(data, data + std::size_t(p.w) * p.h * 3);
  stbi_image_free(data);
  return p;
}

// On the screen itself, in greyscale: the knob is set apart from the white border by a dark gap
// at either end, and an on switch (bright fill, white knob at the right) differs from an off one
// (dark track, grey knob at the left) at every point of the track.
TEST(settings, switches_show_their_state_at_a_glance_also_in_greyscale) {
  test::scenario s(test::scenario_options().room("ro_settings"));
  s.run(5);
  GameState& g = state();
  g.fps_skip = 0;        // "High Performance" on, at y = 296
  g.music = g.sfx = 0;   // "Sounds" off, at y = 360
  s.run(60);             // the knobs have slid home
  const auto file = s.save_dir() / "settings.png";
  ASSERT_TRUE(draw_save_screenshot(file));
  ASSERT_TRUE(picture_wait(file));
  const picture p = load_picture(file);
  ASSERT_EQ(p.w, 1280);
  const int track = 608 + 240;  // the rows' x plus half their width
  const int on_y = 296, off_y = 360;
  EXPECT_GT(p.grey(track - 2, on_y), 240) << "the white border";
  // The ends of the track next to the knob: black, not white.
  EXPECT_LT(p.grey(track + 34, on_y), 40) << "gap left of the on knob";
  EXPECT_LT(p.grey(track + 1, off_y), 40) << "gap left of the off knob";
  EXPECT_LT(p.grey(track + 62, on_y), 40) << "gap right of the on knob";
  // Knob against knob, and track against track, one state against the other.
  EXPECT_GT(p.grey(track + 48, on_y) - p.grey(track + 16, off_y), 100) << "white knob against grey knob";
  EXPECT_GT(p.grey(track + 16, on_y) - p.grey(track + 48, off_y), 100) << "bright fill against dark track";
}

}  // namespace
}  // namespace zb
