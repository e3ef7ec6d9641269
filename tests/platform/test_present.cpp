// Pictures between steps: the blend of two steps' kept calls, and a session whose display
// refreshes at 30 to 144 Hz while the game keeps 50 steps a second and changes in nothing.
#include <gtest/gtest.h>

#include <SDL.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include "core/game.h"
#include "platform/app.h"
#include "platform/draw_internal.h"
#include "platform/runtime.h"
#include "platform/save_folder.h"
#include "play/water_inback.h"

namespace zb {
namespace {

using draw_detail::draw_op;
using draw_detail::frame_calls;
using kind = draw_op::kind;

draw_op call(kind what, std::int64_t issuer, std::uint32_t nth, double x, double y) {
  draw_op op;
  op.what = what;
  op.issuer = issuer;
  op.handler = 1;
  op.nth = nth;
  op.x = x;
  op.y = y;
  return op;
}

struct blended {
  std::vector<draw_op> ops;
  std::vector<strip_vertex> vertices;
  std::vector<rectangle_fill> rects;
  std::vector<draw_detail::draw_context> contexts;
};

blended blend(const std::vector<draw_op>& before, const std::vector<draw_op>& after, double f,
              const std::vector<strip_vertex>& vb = {}, const std::vector<strip_vertex>& va = {},
              const std::vector<rectangle_fill>& rb = {}, const std::vector<rectangle_fill>& ra = {}) {
  blended out;
  std::vector<std::pair<std::uint64_t, std::uint32_t>> scratch;
  const std::vector<draw_detail::draw_context> contexts(1);  // every call drawn in the same state
  draw_detail::blend_calls(frame_calls{before, vb, 0, 0, 0, rb, contexts}, frame_calls{after, va, 0, 0, 0, ra, contexts}, f,
                           out.ops, out.vertices, out.rects, out.contexts, scratch);
  return out;
}

// The kept calls of two steps, matched by who drew them, blended a quarter of the way: moved
// calls in between, the rest as the later step drew them.
TEST(present_blend, matched_calls_move_between_steps_and_the_rest_stay_as_drawn) {
  draw_op turned_before = call(kind::sprite, 7, 0, 100, 100), turned_after = call(kind::sprite, 7, 0, 120, 140);
  turned_before.angle = 350, turned_after.angle = 10;  // the short way round, through 0
  turned_before.yscale = 1, turned_after.yscale = 3;
  turned_before.xscale = 1, turned_after.xscale = -1;  // a flip, not a squash through 0
  turned_after.frame = 4, turned_after.alpha = 0.5;
  draw_op rect_before = call(kind::rectangle, 7, 1, 0, 0), rect_after = call(kind::rectangle, 7, 1, 40, 0);
  rect_before.x2 = 10, rect_before.y2 = 10, rect_after.x2 = 50, rect_after.y2 = 10;
  const std::vector<draw_op> before = {
      turned_before, rect_before,
      call(kind::sprite, 8, 0, 0, 0),       // drawn by 8 as a sprite, then as text: no match
      call(kind::sprite, 9, 0, 0, 0),       // jumped across the room
      call(kind::text, 11, 1, 200, 200),   // 11's second call, now its first is elsewhere
  };
  const std::vector<draw_op> after = {
      turned_after, rect_after,
      call(kind::text, 8, 0, 80, 80),
      call(kind::sprite, 9, 0, 900, 0),
      call(kind::text, 11, 0, 600, 600), call(kind::text, 11, 1, 240, 200),
      call(kind::sprite, 12, 0, 300, 300),  // new this step
  };
  const blended b = blend(before, after, 0.25);
  ASSERT_EQ(b.ops.size(), after.size());
  struct expectation {
    const char* what;
    double x, y;
  };
  const expectation expected[] = {{"moved sprite", 105, 110}, {"rectangle", 10, 0}, {"other kind", 80, 80},
                                  {"jumped", 900, 0}, {"first call", 600, 600}, {"second call", 210, 200},
                                  {"new", 300, 300}};
  for (std::size_t i = 0; i < after.size(); ++i) {
    SCOPED_TRACE(expected[i].what);
    EXPECT_DOUBLE_EQ(b.ops[i].x, expected[i].x);
    EXPECT_DOUBLE_EQ(b.ops[i].y, expected[i].y);
    EXPECT_EQ(b.ops[i].what, after[i].what);
  }
  EXPECT_NEAR(std::remainder(b.ops[0].angle, 360.0), -5, 1e-9);
  EXPECT_DOUBLE_EQ(b.ops[0].yscale, 1.5);
  EXPECT_DOUBLE_EQ(b.ops[0].xscale, -1);
  EXPECT_EQ(b.ops[0].frame, 4);  // what is not a placement is the later step's
  EXPECT_EQ(b.ops[0].alpha, 0.5);
  EXPECT_DOUBLE_EQ(b.ops[1].x2, 20);

  // At the ends, exactly one step's picture or the other's.
  EXPECT_EQ(blend(before, after, 1).ops[0].x, 120);
  EXPECT_EQ(blend(before, after, 0).ops[0].x, 100);
}

TEST(present_blend, strips_blend_vertex_by_vertex_when_their_counts_agree) {
  const std::vector<strip_vertex> vb = {{0, 0, c_white, 1}, {0, 10, c_white, 1}, {10, 0, c_white, 1},
                                        {50, 50, c_white, 1}, {50, 60, c_white, 1}, {60, 50, c_white, 1}};
  std::vector<strip_vertex> va = vb;
  for (auto& v : va) v.x += 20;
  va.push_back({80, 80, c_white, 1});  // the second strip grew a vertex
  draw_op grown = call(kind::strip, 3, 1, 0, 0), grown_before = grown;
  draw_op same = call(kind::strip, 3, 0, 0, 0), same_before = same;
  same_before.first = 0, same_before.count = 3, grown_before.first = 3, grown_before.count = 3;
  same.first = 0, same.count = 3, grown.first = 3, grown.count = 4;
  const blended b = blend({same_before, grown_before}, {same, grown}, 0.5, vb, va);
  ASSERT_EQ(b.vertices.size(), 7u);
  EXPECT_EQ(b.ops[0].first, 0u);
  EXPECT_EQ(b.ops[1].first, 3u);
  for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(b.vertices[i].x, vb[i].x + 10) << i;
  for (int i = 3; i < 7; ++i) EXPECT_DOUBLE_EQ(b.vertices[i].x, va[i].x) << "as drawn: " << i;
}

// A call of many rectangles blends rectangle by rectangle, like a strip's vertices; one that
// jumped (moved far, or said so) is drawn as the later step drew it.
TEST(present_blend, many_rectangles_blend_each_unless_the_call_jumped) {
  const std::vector<rectangle_fill> rb = {{0, 0, 10, 10, c_white, 1}, {20, 0, 30, 10, c_white, 1}};
  const struct {
    const char* what;
    double shift_second;   // how far the second rectangle moved
    bool extra, jumped;    // a third rectangle this step; the issuer said it jumped
    double first_x1;       // where the first rectangle is drawn halfway
  } cases[] = {
      {"moved", 8, false, false, 4},
      {"one moved far", 400, false, false, 8},
      {"grew a rectangle", 8, true, false, 8},
      {"said it jumped", 8, false, true, 8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<rectangle_fill> ra = rb;
    ra[0].x1 += 8, ra[0].x2 += 8;
    ra[1].x1 += c.shift_second, ra[1].x2 += c.shift_second;
    if (c.extra) ra.push_back({40, 0, 50, 10, c_white, 1});
    draw_op before = call(kind::rectangles, 5, 0, 0, 0), after = before;
    before.count = 2, after.count = static_cast<std::uint32_t>(ra.size());
    after.jumped = c.jumped;
    const blended b = blend({before}, {after}, 0.5, {}, {}, rb, ra);
    ASSERT_EQ(b.rects.size(), ra.size());
    EXPECT_DOUBLE_EQ(b.rects[0].x1, c.first_x1);
    EXPECT_DOUBLE_EQ(b.rects[0].x2, c.first_x1 + 10);
    EXPECT_EQ(b.ops[0].first, 0u);
  }
}

TEST(present_blend, the_view_blends_unless_it_jumps) {
  const struct {
    const char* what;
    double bx, by, ba, ax, ay, aa;
    double x, y, angle;
  } cases[] = {
      {"shaken", 0, 0, -4, 10, 20, 4, 5, 10, 0},
      {"turned past 0", 0, 0, 358, 0, 0, 4, 0, 0, 1},
      {"moved far", 0, 0, 0, 1000, 0, 0, 1000, 0, 0},
      {"turned over", 0, 0, 0, 0, 0, 180, 0, 0, 180},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    double x, y, a;
    draw_detail::blend_view(frame_calls{{}, {}, c.bx, c.by, c.ba, {}, {}}, frame_calls{{}, {}, c.ax, c.ay, c.aa, {}, {}}, 0.5, x, y, a);
    EXPECT_DOUBLE_EQ(x, c.x);
    EXPECT_DOUBLE_EQ(y, c.y);
    EXPECT_NEAR(std::remainder(a - c.angle, 360.0), 0, 1e-9);
  }
}

// A white box that moves 8 px right a step, and counts its draw handler's runs.
class rt_slider : public instance {
  ZB_KIND(rt_slider, instance)
 public:
  static inline int draws = 0;
  void on_step() override { x += 8; }
  void on_draw() override {
    ++draws;
    draw_rectangle(x, 300, x + 20, 320, c_white, 1);
  }
};

// The box's left edge in the drawing surface, as the last refresh drew it.
int slider_edge() {
  SDL_Renderer* r = draw_detail::state().renderer;
  SDL_SetRenderTarget(r, nullptr);
  std::vector<std::uint8_t> row(1280 * 4);
  const SDL_Rect line{0, 310, 1280, 1};
  EXPECT_EQ(SDL_RenderReadPixels(r, &line, SDL_PIXELFORMAT_RGBA32, row.data(), 1280 * 4), 0);
  for (int x = 0; x < 1280; ++x)
    if (row[x * 4] > 128) return x;
  return -1;
}

// Whatever the display's rate, the game runs 50 steps a second, each draw handler once a step,
// and each refresh shows the box further on by the same amount: no picture repeats, none jumps.
TEST(present_session, refreshes_at_any_rate_show_even_motion_of_steps_run_once) {
  unsetenv("DISPLAY");
  game_hooks hooks;
  hooks.rooms = [] {
    return std::vector<room_def>{room_def{"ro_slide", 1280, 720, 50, [] { instance_create<rt_slider>(100, 0); }}};
  };
  for (const double hz : {30.0, 60.0, 120.0, 144.0}) {
    SCOPED_TRACE(std::to_string(hz) + " Hz");
    testing::save_folder saves;
    app_options options;
    options.seed = 1;
    options.headless = true;
    options.headless_refreshes = true;
    options.save_dir = saves.path();
    session s(options, hooks);
    std::string error;
    ASSERT_TRUE(s.init(&error)) << error;
    rt_slider::draws = 0;
    const double seconds = 2, step_px = 8 * 50 / hz;
    int last = -1, uneven = 0;
    for (int k = 0; k < seconds * hz; ++k) {
      s.run_refresh(1000 + k / hz);
      const int edge = slider_edge();
      if (k > 3 && std::abs(edge - last - step_px) > 1.5) ++uneven;
      last = edge;
    }
    EXPECT_EQ(uneven, 0);
    EXPECT_NEAR(static_cast<double>(s.frame()), seconds * 50, 1);
    EXPECT_EQ(rt_slider::draws, s.frame());
  }
}

// A stall (the machine busy) is caught up a few steps a refresh, no step lost and none run
// twice; only a stall of seconds gives the owed steps up.
TEST(present_session, a_stall_is_caught_up_and_only_seconds_of_it_given_up) {
  unsetenv("DISPLAY");
  game_hooks hooks;
  hooks.rooms = [] {
    return std::vector<room_def>{room_def{"ro_slide", 1280, 720, 50, [] { instance_create<rt_slider>(100, 0); }}};
  };
  for (const double stall : {0.5, 1.5, 5.0}) {
    SCOPED_TRACE(std::to_string(stall) + " s stall");
    testing::save_folder saves;
    app_options options;
    options.headless = true;
    options.headless_refreshes = true;
    options.save_dir = saves.path();
    session s(options, hooks);
    ASSERT_TRUE(s.init(nullptr));
    rt_slider::draws = 0;
    double t = 0;
    s.run_refresh(t);
    t += stall;
    std::int64_t most = 0;
    for (int k = 0; k < 120; ++k, t += 1 / 60.0) {
      const std::int64_t before = s.frame();
      s.run_refresh(t);
      most = std::max(most, s.frame() - before);
    }
    const double owed = (stall <= step_clock::max_behind ? t : t - stall) * 50;
    EXPECT_NEAR(static_cast<double>(s.frame()), owed, 2);
    EXPECT_LE(most, step_clock::max_steps_per_refresh);
    EXPECT_EQ(rt_slider::draws, s.frame());
  }
}

// A persistent box that goes on to the next room at step 20 and is drawn 100 px further on there.
class rt_room_hopper : public instance {
  ZB_KIND(rt_room_hopper, instance)
 public:
  void on_create() override { persistent = true; }
  void on_step() override {
    if (rt().frame() == 20) room_goto_next();
    if (rt().room() == 1 && !moved) x += 100, moved = true;
  }
  void on_draw() override { draw_rectangle(x, 300, x + 20, 320, c_white, 1); }
  bool moved = false;
};

// A new room's first picture is drawn as it is, not blended with the room before's, even for an
// instance that lives on in both.
TEST(present_session, no_picture_blends_two_rooms) {
  unsetenv("DISPLAY");
  game_hooks hooks;
  hooks.rooms = [] {
    return std::vector<room_def>{room_def{"ro_a", 1280, 720, 50, [] { instance_create<rt_room_hopper>(100, 0); }},
                                 room_def{"ro_b", 1280, 720, 50, [] {}}};
  };
  testing::save_folder saves;
  app_options options;
  options.headless = true;
  options.headless_refreshes = true;
  options.save_dir = saves.path();
  session s(options, hooks);
  ASSERT_TRUE(s.init(nullptr));
  int edge_in_a = -1;
  for (int k = 0; s.game_world().room() == 0 || s.frame() <= 21; ++k) {
    s.run_refresh(k / 144.0);
    if (s.game_world().room() == 0) edge_in_a = slider_edge();
  }
  EXPECT_EQ(slider_edge(), 200) << "as the new room's step drew it; the room before's ended at " << edge_in_a;
}

// The left edges of what the room's water drew in the last refresh's picture.
std::vector<double> water_edges() {
  const draw_detail::draw_state& st = draw_detail::state();
  const water_inback* water = instance_first<water_inback>();
  std::vector<double> edges;
  if (!water) return edges;
  for (const draw_op& op : st.blended) {
    if (op.issuer != water->id) continue;
    if (op.what == kind::rectangle) edges.push_back(std::min(op.x, op.x2));
    if (op.what == kind::rectangles)
      for (std::uint32_t i = op.first; i < op.first + op.count; ++i)
        edges.push_back(std::min(st.blended_rects[i].x1, st.blended_rects[i].x2));
  }
  return edges;
}

// The water's pattern slides right a pixel a step and wraps back every 97 steps to a place that
// looks the same; at 60 Hz, every refresh moves it on by under a step's worth, never backwards,
// also at the wrap.
TEST(present_session, the_water_never_slides_back_at_its_wrap) {
  unsetenv("DISPLAY");
  testing::save_folder saves;
  app_options options;
  options.seed = 1;
  options.headless = true;
  options.headless_refreshes = true;
  options.start_room = "ro_game";
  options.save_dir = saves.path();
  session s(options, make_game_hooks());
  ASSERT_TRUE(s.init(nullptr));
  std::vector<double> last;
  int wraps = 0, compared = 0, last_scroll = -1;
  for (int k = 0; k < 300; ++k) {
    s.run_refresh(1000 + k / 60.0);
    const water_inback* water = instance_first<water_inback>();
    if (!water) continue;  // the room is not up yet
    if (water->x_start < last_scroll) ++wraps;
    last_scroll = water->x_start;
    const std::vector<double> edges = water_edges();
    if (edges.empty()) continue;  // a frame before the room was drawn
    if (last.size() == edges.size()) {
      // The pattern repeats every 96 px: how far it moved, taken the shorter way round.
      const double moved = std::remainder(edges[0] - last[0], 96.0);
      EXPECT_GE(moved, -0.01) << "refresh " << k << ": slid back";
      EXPECT_LE(moved, 1.01) << "refresh " << k;
      ++compared;
    }
    last = edges;
  }
  EXPECT_GE(wraps, 2);
  EXPECT_GT(compared, 250);
}

std::string file_bytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The game played in the refreshes of a modelled 60 or 144 Hz display (each drawn between
// steps) writes the same trace, screenshot and pause or death picture byte for byte as played a step at a
// time. Each run is a program of its own, so that both start from the same state.
TEST(present_session, pictures_between_steps_change_no_trace_screenshot_or_death_picture) {
  testing::save_folder dir;
  {
    std::ifstream in(std::filesystem::path(ZB_SOURCE_ASSETS).parent_path() / "bench" / "active-30k.txt");
    std::ofstream out(dir / "playing.txt");
    std::string line;
    while (std::getline(in, line))
      if (std::atoi(line.c_str()) < 225) out << line << "\n";
    out << "225 key_down backspace\n226 key_up backspace\n";  // the pause keeps its picture
    // Into the water at 501; the share button, grown in by 551, saves the death picture.
    std::ofstream(dir / "drowning.txt") << "60 key_down left\n75 key_up left\n551 mouse_down 208 476\n552 mouse_up 208 476\n";
  }
  struct outcome {
    std::string trace, shot;
    std::vector<std::string> pictures;
  };
  const auto play = [&](const std::string& game, int frames, double hz, std::vector<const char*> pictures) {
    const std::string run = game + std::to_string(static_cast<int>(hz));
    const std::filesystem::path saves = dir / run;
    const std::string env = hz > 0 ? "ZB_REFRESH_HZ=" + std::to_string(hz) : "ZB_REFRESH_HZ=";
    const std::string cmd = env + " '" + ZB_EXE + "' --headless --seed 1 --start-room ro_game --input '" +
                            (dir / (game + ".txt")).string() + "' --frames " + std::to_string(frames) +
                            " --save-dir '" + saves.string() + "' --trace '" + (dir / (run + ".jsonl")).string() +
                            "' --screenshot '" + (dir / (run + ".png")).string() + "' --at-frame " +
                            std::to_string(frames - 20) + " 2> /dev/null";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    outcome o{file_bytes(dir / (run + ".jsonl")), file_bytes(dir / (run + ".png")), {}};
    for (const char* picture : pictures) o.pictures.push_back(file_bytes(saves / picture));
    return o;
  };
  const struct {
    const char* game;
    int frames;
    double hz;
    std::vector<const char*> pictures;  // what the game saved of its screen
  } games[] = {{"playing", 250, 144, {"ps.png"}},
               {"drowning", 580, 60, {"death_screenshot.png", "death_screenshot_small.png"}}};
  for (const auto& g : games) {
    SCOPED_TRACE(g.game);
    const outcome stepped = play(g.game, g.frames, 0, g.pictures), refreshed = play(g.game, g.frames, g.hz, g.pictures);
    ASSERT_EQ(std::count(stepped.trace.begin(), stepped.trace.end(), '\n'), g.frames);
    ASSERT_FALSE(stepped.shot.empty());
    EXPECT_TRUE(refreshed.trace == stepped.trace);
    EXPECT_TRUE(refreshed.shot == stepped.shot);
    for (std::size_t i = 0; i < g.pictures.size(); ++i) {
      ASSERT_FALSE(stepped.pictures[i].empty()) << g.pictures[i];
      EXPECT_TRUE(refreshed.pictures[i] == stepped.pictures[i]) << g.pictures[i];
    }
  }
}

// A window shows a step's picture once the next step is due, so a run stopped by --frames
// draws its last step at a refresh of its own: a run of one frame shows one picture, and the last
// picture of any run is its last step, whole.
TEST(present_session, a_windowed_run_of_n_frames_shows_its_last_step) {
  game_hooks hooks;
  hooks.rooms = [] {
    return std::vector<room_def>{room_def{"ro_slide", 1280, 720, 50, [] { instance_create<rt_slider>(100, 0); }}};
  };
  for (const int frames : {1, 4}) {
    SCOPED_TRACE(std::to_string(frames) + " frames");
    testing::save_folder saves;
    const std::filesystem::path log = saves.path() / "presents.txt";
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("ZB_PRESENT_LOG", log.c_str(), 1);
    {
      app_options options;
      options.seed = 1;
      options.frames = frames;
      options.save_dir = saves.path();
      session s(options, hooks);
      std::string error;
      const bool opened = s.init(&error);
      unsetenv("SDL_VIDEODRIVER");
      unsetenv("ZB_PRESENT_LOG");
      if (!opened) GTEST_SKIP() << "no dummy window: " << error;
      while (!s.finished()) s.run_frame();
      EXPECT_EQ(s.frame(), frames);
    }
    // One line a present: time, steps begun, fraction, the step the picture shows.
    std::ifstream in(log);
    double us = 0, fraction = 0, picture = -1;
    long long steps = 0;
    int presents = 0;
    while (in >> us >> steps >> fraction >> picture) ++presents;
    ASSERT_GT(presents, 0) << "no picture reached the window";
    EXPECT_EQ(steps, frames - 1);
    EXPECT_DOUBLE_EQ(picture, frames - 1);
    EXPECT_DOUBLE_EQ(fraction, 1);
  }
}

}  // namespace
}  // namespace zb
