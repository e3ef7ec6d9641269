// The runtime's rules as the game's kinds rely on them: the order of a frame, alarms, creation
// and destruction, loops, parents, rooms and persistence, restarts, deactivation, outside-room
// notices, taps and collisions against scaled masks.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/app.h"
#include "platform/runtime.h"
#include "platform/save_folder.h"
#include "support/scoped_env.h"

namespace zb {
namespace {

// What the handlers saw, in the order they ran.
std::vector<std::string>& trail() {
  static std::vector<std::string> t;
  return t;
}

sprite_asset box_sprite(double w, double h, double xorigin = 0, double yorigin = 0) {
  sprite_asset s;
  s.name = "test_box";
  s.width = static_cast<int>(w);
  s.height = static_cast<int>(h);
  s.xorigin = xorigin;
  s.yorigin = yorigin;
  s.mask = {0, 0, w, h};
  return s;
}
const sprite_asset box10 = box_sprite(10, 10);
const sprite_asset box10_centred = box_sprite(10, 10, 5, 5);
const sprite_asset box100 = box_sprite(100, 100);

// Logs every handler it receives, tagged with the name it was given at creation.
class rt_spy : public instance {
  ZB_KIND(rt_spy, instance)
 public:
  static inline std::string next_tag = "spy";
  std::string tag;
  double x_at_begin_step = 0, x_at_alarm = 0;
  void note(const std::string& what) { trail().push_back(tag + ":" + what); }
  void on_create() override {
    tag = next_tag;
    mask_index = &box10;
    note("create");
  }
  void on_begin_step() override {
    x_at_begin_step = x;
    note("begin_step");
  }
  void on_alarm_0() override {
    x_at_alarm = x;
    note("alarm_0");
  }
  void on_alarm_11() override { note("alarm_11"); }
  void on_key_press(key_code k) override { note("key " + key_name(k)); }
  void on_tap() override { note("tap"); }
  void on_step() override { note("step"); }
  void on_collision(instance&) override { note("collision"); }
  void on_end_step() override { note("end_step"); }
  void on_outside_room() override { note("outside"); }
  void on_pre_draw() override { note("pre_draw"); }
  void on_draw() override { note("draw"); }
  void on_draw_gui() override { note("draw_gui"); }
  void on_destroy() override { note("destroy"); }
  tween slide;
};

class rt_probe : public instance {
  ZB_KIND(rt_probe, instance)
 public:
  std::vector<std::int64_t> fired0, fired1, fired11;
  double rearm = -1;  // what alarm 0's handler sets it to again; -1 leaves it off
  double chain = -1;  // what alarm 0's handler sets alarm 1 to
  double chain_back = -1;  // what alarm 11's handler sets alarm 0 to
  void on_alarm_0() override {
    fired0.push_back(rt().frame());
    if (rearm >= 0) alarm[0] = rearm;
    if (chain >= 0) alarm[1] = chain;
  }
  void on_alarm_1() override { fired1.push_back(rt().frame()); }
  void on_alarm_11() override {
    fired11.push_back(rt().frame());
    if (chain_back >= 0) alarm[0] = chain_back;
  }
};

// Alarm 0 sets alarm 0 of each of `poke` to 1 and makes a probe whose alarm 0 is 1.
class rt_poker : public rt_probe {
  ZB_KIND(rt_poker, rt_probe)
 public:
  std::vector<rt_probe*> poke;
  rt_probe* made = nullptr;
  void on_alarm_0() override {
    rt_probe::on_alarm_0();
    for (rt_probe* p : poke) p->alarm[0] = 1;
    made = &rt().create<rt_probe>(0, 0);
    made->alarm[0] = 1;
  }
};

class rt_node : public instance {
  ZB_KIND(rt_node, instance)
 public:
  int n = 0;
  void on_create() override { mask_index = &box10; }
  void on_destroy() override { trail().push_back("destroy " + std::to_string(n)); }
};

class rt_keeper : public instance {
  ZB_KIND(rt_keeper, instance)
 public:
  int steps = 0;
  void on_create() override { persistent = true; }
  void on_step() override { ++steps; }
  void on_destroy() override { trail().push_back("keeper destroyed"); }
};

class rt_made : public instance {
  ZB_KIND(rt_made, instance)
 public:
  int hp = 0;
  double x_seen = -1;
  void on_create() override {
    hp = 5;
    x_seen = x;
    trail().push_back("made:create");
  }
};

class rt_maker : public instance {
  ZB_KIND(rt_maker, instance)
 public:
  int hp_seen = 0;
  std::int64_t made_id = 0;
  void on_step() override {
    if (made_id) return;
    trail().push_back("maker:before");
    rt_made& m = instance_create<rt_made>(7, 8);
    hp_seen = m.hp;
    m.hp = 9;  // overwrites what the creation handler gave it
    made_id = m.id;
    trail().push_back("maker:after");
  }
};

class rt_family : public instance {
  ZB_KIND(rt_family, instance)
 public:
  void on_create() override { mask_index = &box10; }
  void on_step() override { trail().push_back("family step"); }
};
class rt_member : public rt_family {
  ZB_KIND(rt_member, rt_family)
 public:
  void on_step() override {
    rt_family::on_step();
    trail().push_back("member step");
  }
};
class rt_grandchild : public rt_member {
  ZB_KIND(rt_grandchild, rt_member)
};

class rt_target : public instance {
  ZB_KIND(rt_target, instance)
};

// Placed once, like the game's walls: queries look its members up by place.
class rt_post : public instance {
  ZB_KIND(rt_post, instance)
 public:
  static constexpr bool stays_put = true;
};

class rt_tappable : public instance {
  ZB_KIND(rt_tappable, instance)
 public:
  int taps = 0;
  void on_create() override { mask_index = &box10; }
  void on_tap() override { ++taps; }
};

class rt_press_taker : public instance {
  ZB_KIND(rt_press_taker, instance)
 public:
  void on_create() override {
    mask_index = &box10;
    takes_press = true;
  }
};

class rt_outsider : public instance {
  ZB_KIND(rt_outsider, instance)
 public:
  int notices = 0;
  void on_outside_room() override { ++notices; }
};

class rt_killer : public instance {
  ZB_KIND(rt_killer, instance)
 public:
  std::int64_t victim = 0;
  void on_begin_step() override {
    if (instance* v = rt().find(victim)) instance_destroy(*v);
  }
};

class rt_goer : public instance {
  ZB_KIND(rt_goer, instance)
 public:
  void on_begin_step() override { room_goto(1); }
};

class rt_late : public instance {
  ZB_KIND(rt_late, instance)
 public:
  int room_seen = -1, nodes_seen = -1;
  void on_end_step() override {
    room_seen = room();
    nodes_seen = instance_number<rt_node>();
  }
};

// Notes what the keyboard and the pointer look like to each frame's step.
class rt_key_watcher : public instance {
  ZB_KIND(rt_key_watcher, instance)
 public:
  static inline std::vector<std::string> seen;
  void on_step() override {
    std::string f = std::to_string(rt().frame()) + ":";
    if (keyboard_check_pressed(vk_left)) f += " pressed";
    if (keyboard_check(vk_left)) f += " held";
    if (keyboard_check_released(vk_left)) f += " released";
    if (mouse().released) f += " tap at " + std::to_string(static_cast<int>(mouse().x));
    seen.push_back(f);
  }
};

// Notes its end step; the first one made also makes one more and destroys the second.
class rt_ender : public instance {
  ZB_KIND(rt_ender, instance)
 public:
  static inline std::vector<int> ended;
  static inline int made = 0;
  int n = 0;
  rt_ender* victim = nullptr;
  void on_create() override { n = made++; }
  void on_end_step() override {
    ended.push_back(n);
    if (victim) instance_destroy(*std::exchange(victim, nullptr)), instance_create<rt_ender>(0, 0);
  }
};

// Notes its number when it draws.
class rt_painter : public instance {
  ZB_KIND(rt_painter, instance)
 public:
  static inline std::vector<int> drawn;
  int n = 0;
  void on_draw() override { drawn.push_back(n); }
};

// A world of its own for each test, the current one while it runs.
class runtime_rules : public ::testing::Test {
 protected:
  runtime_rules() : previous_(world::current_or_null()) {
    world::set_current(&w);
    trail().clear();
  }
  ~runtime_rules() override { world::set_current(previous_); }

  // Room 0 is empty unless a test gives it contents.
  void start(std::function<void()> build0 = {}, std::function<void()> build1 = {}) {
    w.set_rooms({room_def{"ro_first", 1280, 720, 50, std::move(build0)},
                 room_def{"ro_second", 640, 480, 30, std::move(build1)}});
    w.start(0);
  }
  void step(const std::vector<input_event>& events = {}) {
    w.input.begin_frame();
    for (const auto& e : events) w.input.apply(e, true);
    w.run_step();
    w.end_frame();
  }
  void steps(int n) {
    for (int i = 0; i < n; ++i) step();
  }
  template <class T>
  T& make(double x, double y) {
    return w.create<T>(x, y);
  }

  world w;

 private:
  world* previous_;
};

TEST_F(runtime_rules, one_frame_runs_the_handlers_in_order) {
  start();
  rt_spy::next_tag = "a";
  rt_spy& a = make<rt_spy>(-50, -50);
  rt_spy::next_tag = "b";
  rt_spy& b = make<rt_spy>(-50, -50);
  b.depth = 10;  // further back: drawn first
  a.collides_with = b.collides_with = {&rt_spy::kind()};
  a.alarm[0] = 1;
  b.alarm[11] = 1;
  a.slide.play(a, tween_prop::x, -60, -40, 2, ease::linear);
  trail().clear();

  w.input.begin_frame();
  w.input.apply({0, input_kind::key_down, static_cast<key_code>('r')}, true);
  w.input.apply({0, input_kind::mouse_down, vk_none, 0, -45, -45}, true);
  w.input.apply({0, input_kind::mouse_up, vk_none, 0, -45, -45}, true);
  w.run_step();
  w.run_draw();
  w.run_draw_gui();
  w.end_frame();

  const std::vector<std::string> expected = {
      "a:begin_step", "b:begin_step", "a:alarm_0",   "b:alarm_11",  "a:key r",   "b:key r",
      "a:tap",        "a:step",       "b:step",      "a:collision", "b:collision",  // b lies under a: no tap
      "a:end_step",   "b:end_step",   "a:outside",   "b:outside",   "b:pre_draw", "a:pre_draw",
      "b:draw",       "a:draw",       "b:draw_gui",  "a:draw_gui"};
  EXPECT_EQ(trail(), expected);
  // Tweens advance between the begin step and the alarms.
  EXPECT_DOUBLE_EQ(a.x_at_begin_step, -60);
  EXPECT_DOUBLE_EQ(a.x_at_alarm, -50);
  EXPECT_DOUBLE_EQ(a.xprevious, -60);
}

TEST_F(runtime_rules, destroyed_instance_gets_no_more_handlers_and_leaves_at_the_frame_end) {
  start();
  rt_killer& k = make<rt_killer>(0, 0);
  rt_spy& a = make<rt_spy>(100, 100);
  rt_spy& b = make<rt_spy>(100, 100);
  a.tag = "a";
  b.tag = "b";
  const auto b_id = b.id;
  k.victim = b_id;
  trail().clear();
  step();
  EXPECT_EQ(trail(), (std::vector<std::string>{"b:destroy", "a:begin_step", "a:step", "a:end_step"}));
  EXPECT_EQ(w.find(b_id), nullptr);
  EXPECT_EQ(w.count<rt_spy>(), 1);
}

TEST_F(runtime_rules, alarms_count_frames_and_fire_at_zero) {
  struct row {
    const char* name;
    double set;
    double rearm;
    int frames;
    std::vector<std::int64_t> fires;
  };
  const row rows[] = {
      {"1 fires in the first frame", 1, -1, 4, {0}},
      {"3 fires in the third", 3, -1, 6, {2}},
      {"2.2 rounds up to 3", 2.2, -1, 6, {2}},
      {"0.5 rounds up to 1", 0.5, -1, 3, {0}},
      {"50 * 0.3 is 15, not 16", 50 * 0.3, -1, 20, {14}},
      {"0 never fires", 0, -1, 5, {}},
      {"-1 is off", -1, -1, 5, {}},
      {"-3.5 is off", -3.5, -1, 5, {}},
      {"the handler re-arms it", 1, 2, 8, {0, 2, 4, 6}},
      {"re-armed to 0 it stops", 1, 0, 6, {0}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    world fresh;
    world::set_current(&fresh);
    fresh.set_rooms({room_def{"ro_first", 1280, 720, 50, {}}});
    fresh.start(0);
    rt_probe& p = fresh.create<rt_probe>(0, 0);
    p.alarm[0] = r.set;
    p.rearm = r.rearm;
    for (int i = 0; i < r.frames; ++i) {
      fresh.run_step();
      fresh.end_frame();
    }
    EXPECT_EQ(p.fired0, r.fires);
    world::set_current(&w);
  }
}

TEST_F(runtime_rules, alarms_without_handlers_still_count_down) {
  start();
  rt_probe& p = make<rt_probe>(0, 0);
  p.alarm[5] = 3;  // no handler: a timer the step reads
  step();
  EXPECT_EQ(p.alarm[5], 2);
  EXPECT_TRUE(p.alarm[5].running());
  step();
  EXPECT_EQ(p.alarm[5], 1);
  EXPECT_TRUE(p.alarm[5].running());
  step();
  EXPECT_EQ(p.alarm[5], -1);
  EXPECT_FALSE(p.alarm[5].running());
}

TEST_F(runtime_rules, an_alarm_set_by_a_handler_fires_exactly_its_count_later) {
  start();
  rt_probe& up = make<rt_probe>(0, 0);  // alarm 0 sets the later alarm 1
  up.alarm[0] = 1;
  up.chain = 2;
  rt_probe& down = make<rt_probe>(0, 0);  // alarm 11 sets the earlier alarm 0
  down.alarm[11] = 1;
  down.chain_back = 2;
  steps(5);
  EXPECT_EQ(up.fired0, (std::vector<std::int64_t>{0}));
  EXPECT_EQ(up.fired1, (std::vector<std::int64_t>{2}));
  EXPECT_EQ(down.fired11, (std::vector<std::int64_t>{0}));
  EXPECT_EQ(down.fired0, (std::vector<std::int64_t>{2}));
}

// Within the frame's alarm pass, an alarm a handler sets on another instance counts down at once
// when that instance comes later in creation order, from the next frame when it came before, and
// from the next frame on an instance the handler made.
TEST_F(runtime_rules, an_alarm_set_on_another_instance_counts_by_its_place) {
  start();
  rt_probe& early = make<rt_probe>(0, 0);
  rt_poker& poker = make<rt_poker>(0, 0);
  rt_probe& late = make<rt_probe>(0, 0);
  poker.alarm[0] = 1;
  poker.poke = {&early, &late};
  steps(3);
  EXPECT_EQ(poker.fired0, (std::vector<std::int64_t>{0}));
  EXPECT_EQ(early.fired0, (std::vector<std::int64_t>{1}));
  EXPECT_EQ(late.fired0, (std::vector<std::int64_t>{0}));
  ASSERT_NE(poker.made, nullptr);
  EXPECT_EQ(poker.made->fired0, (std::vector<std::int64_t>{1}));
}

TEST_F(runtime_rules, fractions_of_room_speed_round_up) {
  start();
  w.room_goto(1);  // 30 frames a second
  step();
  ASSERT_DOUBLE_EQ(room_speed(), 30);
  rt_probe& p = make<rt_probe>(0, 0);
  p.alarm[0] = room_speed() / 4;  // 7.5 frames: 8
  const auto start_frame = w.frame();
  steps(10);
  ASSERT_EQ(p.fired0.size(), 1u);
  EXPECT_EQ(p.fired0[0] - start_frame, 7);

  rt().room_speed = 12.5;  // slow motion: durations set now stretch
  p.fired0.clear();
  p.alarm[0] = room_speed() / 2;  // 6.25 frames: 7
  const auto slow_start = w.frame();
  steps(10);
  ASSERT_EQ(p.fired0.size(), 1u);
  EXPECT_EQ(p.fired0[0] - slow_start, 6);
}

TEST_F(runtime_rules, creation_handler_runs_before_the_creator_goes_on) {
  start();
  rt_maker& maker = make<rt_maker>(0, 0);
  step();
  EXPECT_EQ(trail(), (std::vector<std::string>{"maker:before", "made:create", "maker:after"}));
  EXPECT_EQ(maker.hp_seen, 5);
  rt_made* m = w.find<rt_made>(maker.made_id);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->hp, 9);
  EXPECT_DOUBLE_EQ(m->x_seen, 7);  // the position is set before the creation handler
  EXPECT_DOUBLE_EQ(m->ystart, 8);
}

TEST_F(runtime_rules, loops_run_destroy_handlers_skip_the_destroyed_and_not_the_new) {
  start();
  rt_node* nodes[3];
  for (int i = 0; i < 3; ++i) (nodes[i] = &make<rt_node>(0, 0))->n = i + 1;
  std::vector<int> visited;
  with_each<rt_node>([&](rt_node& i) {
    visited.push_back(i.n);
    if (i.n == 1) {
      instance_destroy(*nodes[1]);  // ahead in the loop
      instance_create<rt_node>(0, 0).n = 4;
    }
    instance_destroy(i);
  });
  EXPECT_EQ(visited, (std::vector<int>{1, 3}));
  EXPECT_EQ(trail(), (std::vector<std::string>{"destroy 2", "destroy 1", "destroy 3"}));
  EXPECT_EQ(instance_number<rt_node>(), 1);  // gone from queries at once

  rt_node* four = instance_first<rt_node>();
  ASSERT_NE(four, nullptr);
  EXPECT_EQ(four->n, 4);
  const auto id = four->id;
  instance_destroy(*four);
  instance_destroy(*four);  // a second destroy does nothing
  EXPECT_EQ(trail().back(), "destroy 4");
  EXPECT_EQ(std::count(trail().begin(), trail().end(), "destroy 4"), 1);
  step();
  EXPECT_EQ(w.find(id), nullptr);
  EXPECT_FALSE(instance_exists<rt_node>());

  trail().clear();
  for (int i = 0; i < 3; ++i) make<rt_node>(0, 0).n = 10 + i;
  instance_destroy_all<rt_node>();
  EXPECT_EQ(trail(), (std::vector<std::string>{"destroy 10", "destroy 11", "destroy 12"}));
  EXPECT_EQ(instance_number<rt_node>(), 0);
}

TEST_F(runtime_rules, queries_over_a_parent_include_its_children) {
  start();
  rt_family& f = make<rt_family>(0, 0);
  rt_member& m = make<rt_member>(100, 0);
  rt_grandchild& g = make<rt_grandchild>(200, 0);
  EXPECT_EQ(instance_number<rt_family>(), 3);
  EXPECT_EQ(instance_number<rt_member>(), 2);
  EXPECT_EQ(instance_number<rt_grandchild>(), 1);
  EXPECT_EQ(w.count_live(rt_grandchild::kind()), 1);
  EXPECT_EQ(instance_first<rt_member>(), &m);
  EXPECT_EQ(w.nth<rt_family>(2), &g);
  EXPECT_EQ(instance_nearest<rt_family>(190, 0), &g);
  EXPECT_EQ(collision_point<rt_family>(205, 5), &g);
  EXPECT_EQ(place_meeting<rt_family>(f, 102, 0), &m);
  EXPECT_EQ(w.find<rt_family>(g.id), &g);
  EXPECT_EQ(w.find<rt_member>(f.id), nullptr);
  EXPECT_TRUE(g.is<rt_family>());
  EXPECT_FALSE(f.is<rt_member>());
  int visits = 0;
  with_each<rt_family>([&](rt_family&) { ++visits; });
  EXPECT_EQ(visits, 3);

  // A child may run the parent's handler first; a grandchild inherits its parent's.
  step();
  EXPECT_EQ(trail(), (std::vector<std::string>{"family step", "family step", "member step", "family step",
                                               "member step"}));

  // A destroyed instance leaves the counts of its kind and its ancestors at once, once.
  instance_destroy(g);
  instance_destroy(g);
  EXPECT_EQ(w.count_live(rt_family::kind()), 2);
  EXPECT_EQ(w.count_live(rt_member::kind()), 1);
  EXPECT_EQ(w.count_live(rt_grandchild::kind()), 0);
  w.end_frame();
  EXPECT_EQ(w.count_live(rt_family::kind()), 2);
  instance_destroy(m);
  EXPECT_EQ(w.count_live(rt_family::kind()), 1);
  EXPECT_EQ(w.count_live(rt_member::kind()), 0);
}

TEST_F(runtime_rules, a_room_change_keeps_persistent_instances_only) {
  int built_second = 0;
  std::int64_t local_id = 0;
  start([&] { local_id = instance_create<rt_node>(0, 0).id; }, [&] { ++built_second; });
  rt_keeper& keeper = make<rt_keeper>(0, 0);
  const auto keeper_id = keeper.id;
  rt_keeper& dying = make<rt_keeper>(0, 0);

  room_goto(1);
  instance_destroy(dying);  // destroyed on the way out: not carried over
  trail().clear();
  step();  // the change happens after this frame
  EXPECT_EQ(room(), 1);
  EXPECT_EQ(built_second, 1);
  EXPECT_EQ(w.find(keeper_id), &keeper);
  EXPECT_EQ(keeper.steps, 1);
  EXPECT_EQ(instance_number<rt_keeper>(), 1);
  EXPECT_EQ(w.find(local_id), nullptr);
  EXPECT_TRUE(trail().empty()) << "leaving a room runs no destroy handler";
  EXPECT_DOUBLE_EQ(room_width(), 640);
  EXPECT_DOUBLE_EQ(room_height(), 480);
  EXPECT_DOUBLE_EQ(room_speed(), 30);
  EXPECT_DOUBLE_EQ(view().width, 640);
  step();
  EXPECT_EQ(keeper.steps, 2);
}

TEST_F(runtime_rules, the_room_changes_after_the_frame_not_during_it) {
  std::int64_t local_id = 0;
  start([&] { local_id = instance_create<rt_node>(0, 0).id; });
  make<rt_goer>(0, 0);
  rt_late& l = make<rt_late>(0, 0);
  w.run_step();
  EXPECT_EQ(l.room_seen, 0);
  EXPECT_EQ(l.nodes_seen, 1);
  w.end_frame();
  EXPECT_EQ(room(), 1);
  EXPECT_EQ(w.find(local_id), nullptr);
}

TEST_F(runtime_rules, room_restart_builds_the_room_again) {
  int builds = 0;
  start([&] {
    ++builds;
    instance_create<rt_node>(0, 0);
  });
  const auto first_id = instance_first<rt_node>()->id;
  rt_keeper& keeper = make<rt_keeper>(0, 0);
  room_restart();
  step();
  EXPECT_EQ(builds, 2);
  EXPECT_EQ(room(), 0);
  EXPECT_EQ(instance_number<rt_node>(), 1);
  EXPECT_NE(instance_first<rt_node>()->id, first_id);
  EXPECT_EQ(instance_first<rt_keeper>(), &keeper);
}

TEST_F(runtime_rules, game_restart_ends_persistent_instances_too_and_rebuilds_room_zero) {
  int builds0 = 0, restarts = 0;
  start([&] {
    ++builds0;
    instance_create<rt_keeper>(0, 0);
  });
  w.on_game_restart = [&] { ++restarts; };
  const auto first_keeper = instance_first<rt_keeper>()->id;
  room_goto(1);
  step();
  ASSERT_EQ(room(), 1);
  ASSERT_EQ(instance_number<rt_keeper>(), 1);  // carried over

  make<rt_node>(0, 0);
  game_restart();
  room_goto(1);  // asked in the same frame: the restart wins
  trail().clear();
  step();
  EXPECT_EQ(room(), 0);
  EXPECT_EQ(restarts, 1);
  EXPECT_EQ(builds0, 2);
  EXPECT_EQ(instance_number<rt_keeper>(), 1);
  EXPECT_EQ(w.find(first_keeper), nullptr);
  EXPECT_EQ(instance_number<rt_node>(), 0);
  EXPECT_TRUE(trail().empty()) << "a restart runs no destroy handler";
  EXPECT_DOUBLE_EQ(room_speed(), 50);
  step();
  EXPECT_EQ(room(), 0);
}

TEST_F(runtime_rules, deactivated_instances_take_no_part_until_activated) {
  start();
  rt_keeper& pause = make<rt_keeper>(0, 0);
  rt_probe& timer = make<rt_probe>(0, 0);
  timer.alarm[0] = 2;
  rt_spy& spy = make<rt_spy>(100, 100);
  spy.tag = "spy";
  rt_tappable& button = make<rt_tappable>(300, 300);
  w.deactivate_all_but(&pause);
  trail().clear();

  w.input.begin_frame();
  w.input.apply({0, input_kind::mouse_down, vk_none, 0, 305, 305}, true);
  w.input.apply({0, input_kind::mouse_up, vk_none, 0, 305, 305}, true);
  w.run_step();
  w.run_draw();
  w.run_draw_gui();
  w.end_frame();
  steps(3);
  EXPECT_TRUE(trail().empty());
  EXPECT_EQ(pause.steps, 4);
  EXPECT_EQ(timer.alarm[0], 2);  // frozen, not counted down
  EXPECT_EQ(button.taps, 0);
  EXPECT_EQ(instance_number<rt_spy>(), 0);
  EXPECT_EQ(instance_first<rt_spy>(), nullptr);
  EXPECT_EQ(w.find<rt_spy>(spy.id), nullptr);
  EXPECT_EQ(collision_point<rt_spy>(105, 105), nullptr);
  EXPECT_EQ(place_meeting<rt_spy>(button, 100, 100), nullptr);
  int visits = 0;
  with_each<rt_spy>([&](rt_spy&) { ++visits; });
  EXPECT_EQ(visits, 0);

  w.activate_all();
  EXPECT_EQ(instance_number<rt_spy>(), 1);
  steps(2);
  EXPECT_EQ(timer.fired0.size(), 1u);  // the two frames it had left
  EXPECT_NE(std::find(trail().begin(), trail().end(), "spy:step"), trail().end());
}

TEST_F(runtime_rules, outside_room_notice_only_when_entirely_outside) {
  struct row {
    double x, y, xscale;
    bool masked, outside;
  };
  // The room is 1280 x 720; the mask is 10 x 10 from the origin.
  const row rows[] = {
      {-10, 100, 1, true, true},    {-9.5, 100, 1, true, false}, {1280, 100, 1, true, true},
      {1279.5, 100, 1, true, false}, {100, -10, 1, true, true},  {100, 720, 1, true, true},
      {100, 715, 1, true, false},   {-15, 100, 2, true, false},  {-20, 100, 2, true, true},
      {-1, 5, 1, false, true},      {0, 0, 1, false, false},     {640, 0, 1, false, false},
      {1280, 5, 1, false, true},    {640, 719.5, 1, false, false}, {640, 720, 1, false, true},
      {5, 5, 0, true, false},       {-5, 5, 0, true, true},  // scaled to nothing: the position decides
  };
  start();
  for (const row& r : rows) {
    rt_outsider& o = make<rt_outsider>(r.x, r.y);
    o.image_xscale = r.xscale;
    if (r.masked) o.mask_index = &box10;
    step();
    EXPECT_EQ(o.notices, r.outside ? 1 : 0) << "at " << r.x << ", " << r.y << " scaled " << r.xscale;
    instance_destroy(o);
    step();
  }
}

TEST_F(runtime_rules, a_tap_is_a_release_inside_the_scaled_mask) {
  struct row {
    const char* script;
    int taps;
  };
  // The button's mask, scaled 2 across, covers x 100..120 and y 100..110 (right and bottom open).
  const row rows[] = {
      {"0 mouse_down 110 105\n0 mouse_up 119.5 105\n", 1},
      {"0 mouse_down 110 105\n1 mouse_up 120 105\n", 0},
      {"0 mouse_down 110 105\n1 mouse_up 99.5 105\n", 0},
      {"0 mouse_down 110 105\n1 mouse_up 110 110\n", 0},
      {"0 mouse_down 110 105\n", 0},
      {"0 mouse_down 130 105\n1 mouse_up 101 109\n", 1},  // the release is what counts
      {"0 mouse_down 110 105\n1 mouse_up 130 105\n", 0},
      {"0 touch_down 0 110 105\n2 touch_up 0\n", 1},
      {"0 touch_down 1 110 105\n2 touch_up 1\n", 0},  // only the first touch taps
  };
  start();
  for (const row& r : rows) {
    std::vector<input_event> events;
    std::string error;
    ASSERT_TRUE(parse_input_script(r.script, events, &error)) << error;
    rt_tappable& button = make<rt_tappable>(100, 100);
    button.image_xscale = 2;
    for (std::int64_t f = 0; f < 3; ++f) {
      std::vector<input_event> now;
      for (const auto& e : events)
        if (e.frame == f) now.push_back(e);
      step(now);
    }
    EXPECT_EQ(button.taps, r.taps) << r.script;
    instance_destroy(button);
    step({{0, input_kind::mouse_up, vk_none, 0, 0, 0}, {0, input_kind::touch_up, vk_none, 1}});
  }
}

// The end step visits only the kinds with a handler, from a list of its own that must follow
// creation, destruction in the pass, new instances, deactivation and room changes.
TEST_F(runtime_rules, a_pass_over_the_instances_with_a_handler_follows_them_as_they_come_and_go) {
  start();
  rt_ender::ended.clear();
  rt_ender::made = 0;
  rt_ender& first = make<rt_ender>(0, 0);
  make<rt_target>(0, 0);  // no end step, between them
  first.victim = &make<rt_ender>(0, 0);
  rt_ender& third = make<rt_ender>(0, 0);
  step();
  EXPECT_EQ(rt_ender::ended, (std::vector<int>{0, 2})) << "the destroyed one skipped, the new one not yet";
  rt_ender::ended.clear();
  third.persistent = true;
  w.deactivate_all_but(&third);
  step();
  EXPECT_EQ(rt_ender::ended, (std::vector<int>{2}));
  w.activate_all();
  rt_ender::ended.clear();
  step();
  EXPECT_EQ(rt_ender::ended, (std::vector<int>{0, 2, 3}));
  w.room_goto(1);
  step();  // the room changes at the end of this frame
  rt_ender::ended.clear();
  step();
  EXPECT_EQ(rt_ender::ended, (std::vector<int>{2})) << "only the persistent one came along";
}

// The draw order is kept from frame to frame and sorted again from there: it must follow every
// change of depth, visibility, creation and destruction as a sort from scratch would.
TEST_F(runtime_rules, the_draw_order_follows_depths_as_they_change) {
  start();
  std::vector<rt_painter*> p;
  for (int i = 0; i < 40; ++i) p.push_back(&make<rt_painter>(0, 0)), p.back()->n = i;
  // What a stable sort of the creation order by depth, deepest first, gives.
  const auto expected = [&] {
    std::vector<int> order;
    std::vector<rt_painter*> live;
    w.each<rt_painter>([&](rt_painter& i) {
      if (i.visible) live.push_back(&i);
    });
    // A NaN depth is kept deepest of all, where the total order of numbers puts it.
    const auto key = [](const rt_painter* i) { return std::isnan(i->depth) ? HUGE_VAL : i->depth; };
    std::stable_sort(live.begin(), live.end(),
                     [&](const rt_painter* a, const rt_painter* b) { return key(a) > key(b); });
    for (const rt_painter* i : live) order.push_back(i->n);
    return order;
  };
  const auto drawn = [&] {
    rt_painter::drawn.clear();
    w.run_draw();
    w.end_frame();
    return rt_painter::drawn;
  };
  EXPECT_EQ(drawn(), expected()) << "all at depth 0: creation order";
  for (int i = 0; i < 40; ++i) p[i]->depth = i;  // every one moves: the whole list turns round
  EXPECT_EQ(drawn(), expected());
  p[3]->depth = 100, p[30]->depth = -5, p[7]->depth = 20;  // a few move, one ties with another
  EXPECT_EQ(drawn(), expected());
  p[5]->visible = false, p[6]->depth = -0.0, p[8]->depth = 0.0, p[9]->depth = std::nan("");
  EXPECT_EQ(drawn(), expected());
  instance_destroy(*p[10]);  // leaves at the end of this frame
  rt_painter& late = make<rt_painter>(0, 0);
  late.n = 99, late.depth = 25;
  p[10] = &late;
  EXPECT_EQ(drawn(), expected());
  p[5]->visible = true;
  for (int i = 0; i < 40; ++i) p[i]->depth = (i * 7) % 5;  // many ties, out of creation order
  EXPECT_EQ(drawn(), expected());
  EXPECT_EQ(rt_painter::drawn.size(), 40u);
}

// Where controls overlap, the one drawn on top takes the press alone: the lower depth, or of
// equal depths the later one; one that reads its presses itself covers those under it too.
TEST_F(runtime_rules, a_press_goes_to_the_topmost_control_alone) {
  start();
  rt_tappable& under = make<rt_tappable>(100, 100);
  rt_tappable& over = make<rt_tappable>(105, 100);
  const auto tap_at = [&](double x) {
    step({{0, input_kind::mouse_down, vk_none, 0, x, 102}});
    step({{0, input_kind::mouse_up, vk_none, 0, x, 102}});
  };
  tap_at(108);  // both: the later of equal depths is on top
  EXPECT_EQ(under.taps, 0);
  EXPECT_EQ(over.taps, 1);
  under.depth = -1;
  tap_at(108);
  EXPECT_EQ(under.taps, 1);
  EXPECT_EQ(over.taps, 1);
  tap_at(112);  // only the right one is there
  EXPECT_EQ(over.taps, 2);
  rt_press_taker& cover = make<rt_press_taker>(110, 100);
  cover.depth = -2;
  step({{0, input_kind::mouse_down, vk_none, 0, 112, 102}});
  EXPECT_EQ(w.press_target(), &cover);
  step({{0, input_kind::mouse_up, vk_none, 0, 112, 102}});
  EXPECT_EQ(over.taps, 2);  // the cover reads its press itself and takes it from the tap under it
  step({{0, input_kind::mouse_down, vk_none, 0, 150, 102}});
  EXPECT_EQ(w.press_target(), nullptr);  // off every control
}

TEST_F(runtime_rules, collision_queries_use_the_scaled_mask) {
  start();
  // Centred 10 x 10 mask scaled 3 across and 0.5 down: x 85..115, y 97.5..102.5.
  rt_target& wide = make<rt_target>(100, 100);
  wide.sprite_index = &box10_centred;
  wide.image_xscale = 3;
  wide.image_yscale = 0.5;
  // Mirrored and doubled: x 290..310.
  rt_target& mirrored = make<rt_target>(300, 100);
  mirrored.sprite_index = &box10_centred;
  mirrored.image_xscale = -2;
  // A big sprite with a small mask: the mask decides, x 495..505.
  rt_target& masked = make<rt_target>(500, 100);
  masked.sprite_index = &box100;
  masked.mask_index = &box10_centred;

  struct point_row {
    double x, y;
    const instance* hit;
  };
  const point_row points[] = {
      {85, 100, &wide},     {84.9, 100, nullptr},  {114.9, 100, &wide},    {115, 100, nullptr},
      {100, 97.5, &wide},   {100, 97.4, nullptr},  {100, 102.5, nullptr},  {290, 100, &mirrored},
      {309.9, 100, &mirrored}, {310, 100, nullptr}, {289.9, 100, nullptr}, {502, 100, &masked},
      {520, 120, nullptr},
  };
  for (const auto& p : points)
    EXPECT_EQ(collision_point<rt_target>(p.x, p.y), p.hit) << "point " << p.x << ", " << p.y;
  EXPECT_EQ(collision_point<rt_target>(100, 100, &wide), nullptr);  // notme

  struct line_row {
    double x1, y1, x2, y2;
    const instance* hit;
  };
  const line_row lines[] = {
      {0, 100, 80, 100, nullptr},   {0, 100, 86, 100, &wide},    {0, 97, 200, 97, nullptr},
      {0, 97.5, 200, 97.5, &wide},  {80, 90, 90, 97, nullptr},   {80, 90, 120, 110, &wide},
      {100, 100, 100, 100, &wide},  {200, 0, 200, 200, nullptr}, {300, 0, 300, 200, &mirrored},
      {510, 100, 600, 100, nullptr},
  };
  for (const auto& l : lines)
    EXPECT_EQ(collision_line<rt_target>(l.x1, l.y1, l.x2, l.y2), l.hit)
        << "line " << l.x1 << "," << l.y1 << " to " << l.x2 << "," << l.y2;
  EXPECT_EQ(collision_line<rt_target>(0, 100, 200, 100, &wide), nullptr);

  // place_meeting puts the asker's own scaled mask at the position it asks about.
  rt_node& mover = make<rt_node>(0, 0);  // 10 x 10 from the origin
  EXPECT_EQ(place_meeting<rt_target>(mover, 75, 100), nullptr);  // x 75..85 just touches
  EXPECT_EQ(place_meeting<rt_target>(mover, 75.5, 100), &wide);
  mover.image_xscale = 2;
  EXPECT_EQ(place_meeting<rt_target>(mover, 66, 100), &wide);
  EXPECT_EQ(place_meeting<rt_target>(mover, 0, 0), nullptr);
  EXPECT_EQ(place_meeting<rt_target>(wide, wide.x, wide.y), nullptr);  // never itself
  EXPECT_DOUBLE_EQ(mover.x, 0);  // asking does not move it

  EXPECT_DOUBLE_EQ(world::bbox_distance({0, 0, 10, 10}, {13, 14, 20, 20}), 5);
  EXPECT_DOUBLE_EQ(world::bbox_distance({0, 0, 10, 10}, {5, 5, 20, 20}), 0);
}

TEST_F(runtime_rules, a_kind_that_stays_put_meets_as_walking_its_members_would) {
  start();
  // A frame of posts as the game walls its room (two columns and a row along the top, each post
  // overlapping the next), a mirrored one, one far wider than the room and one scaled to nothing.
  std::vector<rt_post*> posts;
  const auto post = [&](double x, double y, double xscale = 1, double yscale = 1) -> rt_post& {
    rt_post& p = make<rt_post>(x, y);
    p.sprite_index = &box10_centred;
    p.image_xscale = xscale, p.image_yscale = yscale;
    posts.push_back(&p);
    return p;
  };
  for (int i = 0; i < 12; ++i) post(0, i * 9), post(200, i * 9);
  for (int i = 0; i < 20; ++i) post(i * 10, 0);
  post(100, 60, -2);
  post(100, 200, 100, 0.5);
  post(50, 50, 0);
  rt_node& mover = make<rt_node>(0, 0);  // 10 x 10 from its position
  // The first post in creation order whose bounds the mover's overlap, found by hand.
  const auto first_hit = [&](double x, double y) -> instance* {
    const bbox box = mover.bounds_at(x, y);
    for (rt_post* p : posts)
      if (p->active() && world::overlaps(box, p->bounds())) return p;
    return nullptr;
  };
  // Every position over the room and past its edges, on a lattice that also lands on edges exactly.
  const auto sweep = [&] {
    for (double y = -30; y <= 230; y += 2.5)
      for (double x = -30; x <= 230; x += 2.5)
        ASSERT_EQ(place_meeting<rt_post>(mover, x, y), first_hit(x, y)) << "at " << x << ", " << y;
  };
  sweep();
  EXPECT_EQ(place_meeting<rt_post>(mover, -5, -5), posts[0]);  // the corner: the column's post came first
  EXPECT_EQ(place_meeting<rt_post>(*posts[0], posts[0]->x, posts[0]->y), posts[2]);  // never itself: the post below it

  // A post made, one destroyed and one switched off: queries see the members as they are.
  post(150, 100);
  instance_destroy(*posts[5]);
  step();
  posts.erase(posts.begin() + 5);
  sweep();
  EXPECT_EQ(place_meeting<rt_post>(mover, 147, 97), posts.back());
  w.deactivate_all_but(&mover);
  EXPECT_EQ(place_meeting<rt_post>(mover, -5, -5), nullptr);
  w.activate_all();
  EXPECT_EQ(place_meeting<rt_post>(mover, -5, -5), posts[0]);
}

TEST(session_input, a_script_event_at_frame_f_is_what_frame_f_sees) {
  zb::testing::save_folder saves;
  app_options options;
  options.headless = true;
  options.seed = 1;
  options.frames = 6;
  options.save_dir = saves.path();
  std::string error;
  ASSERT_TRUE(parse_input_script("2 key_down left\n4 key_up left\n5 mouse_down 30 40\n5 mouse_up 31 40\n",
                                 options.input, &error))
      << error;
  game_hooks hooks;
  hooks.rooms = [] {
    return std::vector<room_def>{room_def{"ro_keys", 1280, 720, 50, [] { instance_create<rt_key_watcher>(0, 0); }}};
  };
  rt_key_watcher::seen.clear();
  {
    session s(options, hooks);
    ASSERT_TRUE(s.init(&error)) << error;
    while (!s.finished()) s.run_frame();
    EXPECT_EQ(s.frame(), 6);
  }
  EXPECT_EQ(rt_key_watcher::seen, (std::vector<std::string>{"0:", "1:", "2: pressed held", "3: held", "4: released",
                                                              "5: tap at 31"}));
}

}  // namespace
}  // namespace zb

namespace zb {
namespace {

// A replay in a window plays the recording alone: what the window receives meanwhile (here a key
// pushed into SDL's queue) is left out, while a session of its own takes it.
using test::scoped_env;

TEST(session_input, a_replay_in_a_window_leaves_live_input_out) {
  const scoped_env video("SDL_VIDEODRIVER", "dummy"), audio("SDL_AUDIODRIVER", "dummy");
  zb::testing::save_folder saves;
  game_hooks hooks;
  hooks.rooms = [] {
    return std::vector<room_def>{room_def{"ro_keys", 1280, 720, 50, [] { instance_create<rt_key_watcher>(0, 0); }}};
  };
  for (const bool replay : {false, true}) {
    SCOPED_TRACE(replay ? "replay" : "live");
    app_options options;
    options.seed = 1;
    options.save_dir = saves.path();
    options.replay = replay;
    std::string error;
    ASSERT_TRUE(parse_input_script("1 key_down right\n", options.input, &error)) << error;
    session s(options, hooks);
    ASSERT_TRUE(s.init(&error)) << error;
    s.run_frame();
    SDL_Event ev{};
    ev.type = SDL_KEYDOWN;
    ev.key.keysym.sym = SDLK_LEFT;
    ASSERT_EQ(SDL_PushEvent(&ev), 1) << SDL_GetError();
    s.run_frame();
    EXPECT_EQ(s.game_world().input.key_held(vk_right), true);  // the script's key either way
    EXPECT_EQ(s.game_world().input.key_held(vk_left), !replay);
  }
}

}  // namespace
}  // namespace zb
