// The world: the instances of the current room, the room table, the frame order and the
// runtime services (alarms, tweens, collisions, random, view, input) that the game's kinds use.
//
// One frame runs, for every active instance: begin-step, tweens, alarms 0-11, key presses and
// taps, step, collisions, end-step, outside-the-room notices; then (if drawing is on) pre-draw,
// draw by depth (deepest first) and GUI draw. Instances destroyed during the frame leave the
// lists at its end; a room change asked for during the frame happens after its drawing, and the
// new room's instances are created then, so the next frame is the new room's first.
//
// Loops over a kind visit the instances that existed when the loop began; an instance destroyed
// in the loop is skipped from then on. Deactivated instances are invisible to every query.
#pragma once
#include <cassert>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/focus.h"
#include "platform/instance.h"
#include "platform/random.h"
#include "platform/replay.h"

namespace zb {

struct room_def {
  std::string name;
  int width = 1280, height = 720;
  double speed = 50;
  std::function<void()> build;  // creates the instances that stand in the room
};

enum class platform_kind { os_linux, os_windows, os_android, os_browser };

struct view_state {
  double x = 0, y = 0, angle = 0;  // angle in degrees counter-clockwise
  double width = 1280, height = 720;
  double port_width = 1280, port_height = 720;  // the on-screen size
};

class world {
 public:
  world();
  ~world();
  world(const world&) = delete;
  world& operator=(const world&) = delete;

  // Rooms. start() builds the first room; the game's tables come in before it.
  void set_rooms(std::vector<room_def> rooms);
  void start(int first_room = 0);
  int room() const { return room_; }
  const room_def& room_info(int index) const { return rooms_.at(index); }
  int room_count() const { return static_cast<int>(rooms_.size()); }
  int room_index(const std::string& name) const;  // -1 when unknown
  double room_width() const { return room_width_; }
  double room_height() const { return room_height_; }
  void room_goto(int index);
  void room_goto_next() { room_goto(room_ + 1); }
  void room_restart() { room_goto(room_); }
  // Ends every instance, persistent ones too, and runs the first room again.
  void game_restart();
  void game_end() { quit_ = true; }
  bool quit_requested() const { return quit_; }
  std::function<void()> on_game_restart;  // the app stops sounds and the like

  double room_speed = 50;
  view_state view;
  random_source random;
  input_state input;
  focus_nav focus;
  replay_tape tape;  // a game's input being recorded, or a kept game's being played
  platform_kind platform = platform_kind::os_linux;
  double measured_fps = 50;  // over the last second of wall time
  // --start-room: the boot's move out of the first room goes to this room instead.
  int boot_redirect = -1;
  bool draw_enabled = true;  // switched off, no draw handler runs and the screen keeps its picture

  // Frames.
  void run_step();   // everything up to the outside-the-room notices
  void run_draw();   // pre-draw and draw (the caller brackets it with the drawing module)
  void run_draw_gui();
  void end_frame();  // removes destroyed instances and performs a pending room change
  std::int64_t frame() const { return frame_; }

  // Instances.
  template <class T>
  T& create(double x, double y) {
    static_assert(std::is_base_of_v<instance, T>);
    auto owned = std::make_unique<T>();
    T& inst = *owned;
    adopt(std::move(owned), x, y);
    inst.on_create();
    if (inst.focus != focus_role::none) focusable_.push_back(&inst);
    return inst;
  }
  void destroy(instance& inst);
  instance* find(std::int64_t id) const;
  template <class T>
  T* find(std::int64_t id) const {
    instance* i = find(id);
    return i && i->active() && i->is<T>() ? static_cast<T*>(i) : nullptr;
  }

  template <class T = instance, class F>
  void each(F&& fn) {
    const std::size_t k = static_cast<std::size_t>(T::kind().id);
    if (k >= members_.size()) return;
    const std::size_t n = members_[k].size();  // those created in the loop are not visited
    ++looping_;
    for (std::size_t i = 0; i < n; ++i) {
      // Indexed afresh each time: creating an instance in the loop may grow the lists.
      instance* p = members_[k][i];
      if (p->active()) fn(static_cast<T&>(*p));
    }
    --looping_;
  }
  // The active instances that take the focus, as each<instance> visits them but for the others.
  template <class F>
  void each_focusable(F&& fn) {
    const std::size_t n = focusable_.size();
    for (std::size_t i = 0; i < n; ++i)
      if (instance* p = focusable_[i]; p->active()) fn(*p);
  }
  template <class T>
  int count() const {
    int n = 0;
    for (const instance* p : members(T::kind()))
      if (p->active()) ++n;
    return n;
  }
  template <class T>
  bool exists() const { return first<T>() != nullptr; }
  template <class T>
  T* first() const { return static_cast<T*>(first_of(T::kind())); }
  template <class T>
  T* nth(int n) const {
    for (instance* p : members(T::kind()))
      if (p->active() && n-- == 0) return static_cast<T*>(p);
    return nullptr;
  }
  template <class T>
  T* nearest(double px, double py) const { return static_cast<T*>(nearest_of(T::kind(), px, py)); }
  // Live instances of a kind and its children, deactivated ones too: what the trace counts.
  // Inline: the trace asks it of every counted kind whenever an instance has come or gone.
  int count_live(const kind_info& k) const {
    const auto id = static_cast<std::size_t>(k.id);
    const int listed = id < members_.size() ? static_cast<int>(members_[id].size()) : 0;
    return listed - (id < destroyed_in_.size() ? destroyed_in_[id] : 0);
  }
  // The kinds whose live count may have changed since forget_count_changes(), by id, each once
  // and with its parents; when all_counts_changed() (a room left, a restart), every kind's may
  // have. The trace reads these counts again and no others.
  const std::vector<int>& count_changes() const { return count_changes_; }
  bool all_counts_changed() const { return all_counts_changed_; }
  void forget_count_changes();

  // Collisions against collision masks (axis-aligned rectangles that scale with the instance).
  template <class T>
  T* place_meeting(const instance& self, double px, double py) const {
    return static_cast<T*>(meeting_of(T::kind(), self, self.bounds_at(px, py)));
  }
  template <class T>
  T* collision_point(double px, double py, const instance* notme = nullptr) const {
    return static_cast<T*>(point_of(T::kind(), px, py, notme));
  }
  template <class T>
  T* collision_line(double x1, double y1, double x2, double y2, const instance* notme = nullptr) const {
    return static_cast<T*>(line_of(T::kind(), x1, y1, x2, y2, notme));
  }
  static bool overlaps(const bbox& a, const bbox& b) {
    return !a.empty() && !b.empty() && a.left < b.right && b.left < a.right && a.top < b.bottom &&
           b.top < a.bottom;
  }
  static bool line_hits(const bbox& b, double x1, double y1, double x2, double y2);
  static double bbox_distance(const bbox& a, const bbox& b);

  // Whether the pointer (in screen pixels, shifted by the view into the room) lies inside the
  // instance's mask: what a tap tests, and what screens test while a finger is held.
  bool pointer_over(const instance& inst) const;
  // Of the instances that answer a press (a tap handler, or takes_press) under the pointer, the
  // one drawn on top: the only one a press works, so one press never works two controls.
  instance* press_target() const;

  void deactivate_all_but(const instance* keep);
  void activate_all();

  // Visits every live instance (active or not) in creation order, for the trace.
  void for_all(const std::function<void(const instance&)>& fn) const;

  // The world the game's free functions act on.
  // Inline: the game's free functions (room_height(), place_meeting ...) reach it on every call.
  static world& current() {
    assert(current_world_ && "no world is running");
    return *current_world_;
  }
  static world* current_or_null();
  static void set_current(world* w);
  std::filesystem::path save_dir;  // where saved files live

 private:
  const std::vector<instance*>& members(const kind_info& k) const {
    static const std::vector<instance*> none;
    return static_cast<std::size_t>(k.id) < members_.size() ? members_[k.id] : none;
  }
  void adopt(std::unique_ptr<instance> inst, double x, double y);
  instance* first_of(const kind_info& k) const;
  instance* nearest_of(const kind_info& k, double px, double py) const;
  instance* meeting_of(const kind_info& k, const instance& self, const bbox& box) const;
  instance* meeting_one_by_one(const std::vector<instance*>& list, const instance& self, const bbox& box) const;
  // The members of a kind that stays put, by place: a grid of cells, each listing the members (by
  // their place in members_, in that order) whose bounds reach into it. Made at the first query
  // after the kind's members last came or went; a collision query then tests the members in the
  // cells its box covers, not every member, and finds the same first one.
  struct placement_grid {
    bool made = false;
    bool usable = false;  // false: the list is walked one by one (a short list, a member that may move)
    double left = 0, top = 0, cell = 1;
    int columns = 0, rows = 0;
    std::vector<std::uint32_t> starts;    // cell c's members: entries[starts[c]] up to entries[starts[c + 1]]
    std::vector<std::uint32_t> entries;
    std::vector<std::uint32_t> anywhere;  // members whose bounds no cell holds (huge, not finite)
  };
  const placement_grid* grid_of(const kind_info& k) const;
  static void make_grid(placement_grid& grid, const std::vector<instance*>& list);
  // A kind's members came or went: its grid (and its parents') is made again when next asked.
  void members_changed(const kind_info& kind) {
    for (const kind_info* k = &kind; k; k = k->parent)
      if (static_cast<std::size_t>(k->id) < grids_.size()) grids_[k->id].made = false;
  }
  mutable std::vector<placement_grid> grids_;  // by kind id
  instance* point_of(const kind_info& k, double px, double py, const instance* notme) const;
  instance* line_of(const kind_info& k, double x1, double y1, double x2, double y2, const instance* notme) const;
  void change_room(int index);
  void fire_alarms(instance& inst);
  friend class tween;
  void tween_started(instance& inst) { tweening_.push_back(&inst); }
  friend class alarm_set;
  void list_alarmed(instance& inst);
  template <class F>
  void each_active(F&& fn);
  // The passes that call a handler and nothing else visit only the instances whose kind has one,
  // from lists kept in creation order like members_.
  static constexpr unsigned listed_events[] = {ev_key_press, ev_collision, ev_end_step, ev_outside_room};
  static constexpr std::size_t listed_index(unsigned event) {
    std::size_t e = 0;
    while (listed_events[e] != event) ++e;
    return e;
  }
  template <class F>
  void each_handling(unsigned event, F&& fn);

  static inline world* current_world_ = nullptr;
  std::vector<room_def> rooms_;
  std::vector<std::unique_ptr<instance>> instances_;
  // By kind id: the live instances of that kind and of its children, in creation order. Queries
  // over a kind walk only its own list, so asking for the one player among hundreds of coins and
  // debris costs one check, not hundreds.
  std::vector<std::vector<instance*>> members_;
  bool any_destroyed_ = false;  // since the last end of frame
  // By kind id: how many of members_ are destroyed and not yet removed, so a count of the live
  // ones (the trace counts every kind every frame) needs no walk.
  std::vector<int> destroyed_in_;
  // An instance of the kind came or went. Inline: once a kind is noted (its parents with it),
  // and until the trace reads it, that is all it costs.
  void note_count_change(const kind_info& kind) {
    const auto id = static_cast<std::size_t>(kind.id);
    if (id >= count_noted_.size() || !count_noted_[id]) note_new_count_change(kind);
  }
  void note_new_count_change(const kind_info& kind);
  std::vector<int> count_changes_;
  std::vector<unsigned char> count_noted_;  // by kind id: listed in count_changes_
  bool all_counts_changed_ = true;
  std::unordered_map<std::int64_t, instance*> by_id_;
  // This frame's drawn instances are its first drawn_; past them, room kept from frame to frame.
  std::vector<instance*> draw_order_;
  std::size_t drawn_ = 0;
  std::vector<instance*> pre_draw_order_, gui_order_;  // those of draw_order_ with the handler
  std::vector<instance*> handling_[std::size(listed_events)];
  // The live instances that have an alarm set (and some whose alarms have just gone off), in
  // creation order, as the alarm pass fires them; the pass's place in it, which an instance
  // armed meanwhile before it moves on.
  std::vector<instance*> alarmed_;
  std::size_t alarm_next_ = 0;
  bool in_alarm_pass_ = false;
  // The live instances that have running tweens (and some whose tweens have just ended), in no
  // order: advancing a tween runs no handler and moves only its own instance.
  std::vector<instance*> tweening_;
  // The live instances whose on_create gave them a focus role: the game's rooms hold none, and
  // the focus then looks at nothing rather than at every instance every step.
  std::vector<instance*> focusable_;
  struct draw_key {
    std::uint64_t depth_bits;  // the depth as last read
    std::int64_t depth, order;
    instance* inst;
  };
  // Every live instance, in the draw order run_draw sorted them in last (new ones at the end):
  // what it sorts again.
  std::vector<draw_key> draw_sort_;
  bool draw_sorted_ = true;  // no instance has joined since draw_sort_ was last sorted
  // Lists the frame's drawn instances in draw_sort_'s order, taking the depths afresh; false
  // when that order may be stale (an instance joined or a depth changed), to sort and pick again.
  bool pick_drawn();
  void sort_draw_list();
  std::int64_t next_id_ = 100001;
  std::int64_t next_order_ = 0;
  std::int64_t frame_ = 0;
  int room_ = 0;
  int pending_room_ = -1;
  bool pending_restart_ = false;
  double room_width_ = 1280, room_height_ = 720;
  int looping_ = 0;
  bool quit_ = false;
};

}  // namespace zb
