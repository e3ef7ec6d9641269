#include "platform/world.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <utility>

#include "platform/draw.h"
#include "platform/portable_math.h"

namespace zb {

namespace {
// A number's place in IEEE's total order, as an integer: std::strong_order on doubles is missing
// from the browser build's libc++.
std::int64_t total_order_key(double v) {
  std::int64_t k = 0;
  std::memcpy(&k, &v, sizeof k);
  return k < 0 ? k ^ std::numeric_limits<std::int64_t>::max() : k;
}
// An insertion sort, which is one pass over a list that is in order already and a few moves for
// the few that changed place since last frame; past a few moves an element it hands over to
// std::sort, so a list whose every key changed costs no more than sorting it afresh.
template <class T, class Before>
void insertion_sort_or_sort(std::vector<T>& list, Before before) {
  std::size_t budget = 4 * list.size() + 16;
  for (std::size_t i = 1; i < list.size(); ++i) {
    if (!before(list[i], list[i - 1])) continue;
    T moving = list[i];
    std::size_t j = i;
    for (; j > 0 && before(moving, list[j - 1]); --j) {
      list[j] = list[j - 1];
      if (--budget == 0) {
        list[j - 1] = moving;
        std::sort(list.begin(), list.end(), before);
        return;
      }
    }
    list[j] = moving;
  }
}
using alarm_handler = void (instance::*)();
constexpr alarm_handler alarm_handlers[12] = {
    &instance::on_alarm_0, &instance::on_alarm_1, &instance::on_alarm_2,  &instance::on_alarm_3,
    &instance::on_alarm_4, &instance::on_alarm_5, &instance::on_alarm_6,  &instance::on_alarm_7,
    &instance::on_alarm_8, &instance::on_alarm_9, &instance::on_alarm_10, &instance::on_alarm_11};
}  // namespace

world::world() {
  if (!current_world_) current_world_ = this;
}

world::~world() {
  if (current_world_ == this) current_world_ = nullptr;
}

void world::set_current(world* w) { current_world_ = w; }

world* world::current_or_null() { return current_world_; }

void world::set_rooms(std::vector<room_def> rooms) { rooms_ = std::move(rooms); }

int world::room_index(const std::string& name) const {
  for (std::size_t i = 0; i < rooms_.size(); ++i)
    if (rooms_[i].name == name) return static_cast<int>(i);
  return -1;
}

void world::start(int first_room) { change_room(first_room); }

void world::room_goto(int index) {
  if (room_ == 0 && boot_redirect >= 0) index = std::exchange(boot_redirect, -1);
  if (index < 0 || index >= room_count()) return;
  pending_room_ = index;
}

void world::game_restart() { pending_restart_ = true; }

void world::adopt(std::unique_ptr<instance> inst, double x, double y) {
  inst->handles_ = inst->kind_ref().handles;  // registers the kind, so the trace counts it from now on
  inst->id = next_id_++;
  inst->order_ = next_order_++;
  inst->x = inst->xstart = inst->xprevious = x;
  inst->y = inst->ystart = inst->yprevious = y;
  by_id_[inst->id] = inst.get();
  inst->world_ = this;
  inst->alarm.owner_ = inst.get();
  if (inst->alarm.armed_ != 0) inst->alarm.list_owner();
  if (!inst->tweens_.empty()) tweening_.push_back(inst.get());
  note_count_change(inst->kind_ref());
  members_changed(inst->kind_ref());
  for (const kind_info* k = &inst->kind_ref(); k; k = k->parent) {
    if (static_cast<std::size_t>(k->id) >= members_.size()) members_.resize(k->id + 1);
    members_[k->id].push_back(inst.get());
  }
  draw_sort_.push_back({0, 0, inst->order_, inst.get()});
  draw_sorted_ = false;
  for (std::size_t e = 0; e < std::size(listed_events); ++e)
    if (inst->handles(listed_events[e])) handling_[e].push_back(inst.get());
  instances_.push_back(std::move(inst));
}

void world::destroy(instance& inst) {
  if (!inst.alive()) return;
  inst.off_ |= instance::destroyed_bit;
  any_destroyed_ = true;
  note_count_change(inst.kind_ref());
  destroyed_in_.resize(members_.size());
  for (const kind_info* k = &inst.kind_ref(); k; k = k->parent)
    if (static_cast<std::size_t>(k->id) < destroyed_in_.size()) ++destroyed_in_[k->id];
  for (tween* t : inst.tweens_) t->running_ = false;  // they die with it
  inst.tweens_.clear();
  inst.on_destroy();
}

void world::note_new_count_change(const kind_info& kind) {
  for (const kind_info* k = &kind; k; k = k->parent) {
    const auto id = static_cast<std::size_t>(k->id);
    if (id >= count_noted_.size()) count_noted_.resize(id + 1);
    if (count_noted_[id]) return;  // and its parents with it
    count_noted_[id] = 1;
    count_changes_.push_back(k->id);
  }
}

void world::forget_count_changes() {
  for (int id : count_changes_) count_noted_[static_cast<std::size_t>(id)] = 0;
  count_changes_.clear();
  all_counts_changed_ = false;
}

instance* world::find(std::int64_t id) const {
  auto it = by_id_.find(id);
  return it == by_id_.end() || !it->second->alive() ? nullptr : it->second;
}

template <class F>
void world::each_active(F&& fn) {
  const std::size_t n = instances_.size();
  for (std::size_t i = 0; i < n; ++i) {
    instance* p = instances_[i].get();
    if (p->active()) fn(*p);
  }
}

template <class F>
void world::each_handling(unsigned event, F&& fn) {
  std::vector<instance*>& list = handling_[listed_index(event)];
  const std::size_t n = list.size();  // those created in the loop are not visited
  for (std::size_t i = 0; i < n; ++i) {
    instance* p = list[i];  // indexed afresh: creating an instance in the loop may grow the list
    if (p->active()) fn(*p);
  }
}

void alarm_set::list_owner() {
  if (!owner_ || !owner_->world_) return;  // listed as it is adopted
  listed_ = true;
  owner_->world_->list_alarmed(*owner_);
}

void world::list_alarmed(instance& inst) {
  const auto at = std::upper_bound(alarmed_.begin(), alarmed_.end(), inst.order_,
                                   [](std::int64_t order, const instance* p) { return order < p->order_; });
  if (in_alarm_pass_ && static_cast<std::size_t>(at - alarmed_.begin()) < alarm_next_) ++alarm_next_;
  alarmed_.insert(at, &inst);
}

void world::fire_alarms(instance& inst) {
  // Every alarm that is not off counts down first, then those that reached zero fire in order;
  // so an alarm that a handler sets in this frame starts counting in the next one, and fires
  // exactly its count of frames later. 0 turns off without firing; 1 becomes 0 and is due.
  alarm_set& a = inst.alarm;
  if (a.armed_ == 0) return;
  unsigned due = 0;
  for (unsigned bits = a.armed_; bits; bits &= bits - 1) {
    const int i = std::countr_zero(bits);
    if (--a.frames_[i] <= 0) {
      if (a.frames_[i] == 0) due |= 1u << i;
      else a.frames_[i] = -1;
      a.armed_ &= ~(1u << i);
    }
  }
  for (; due && inst.active(); due &= due - 1) {
    const int i = std::countr_zero(due);
    if (a.frames_[i] != 0) continue;  // a handler may have re-set it
    a.frames_[i] = -1;  // the handler may set it again
    const alarm_handler fire = alarm_handlers[i];
    (inst.*fire)();
  }
}

void world::run_step() {
  focus.begin_step(*this);
  each_active([](instance& i) {
    i.xprevious = i.x;
    i.yprevious = i.y;
    if (i.handles(ev_begin_step)) i.on_begin_step();
  });
  // Advancing runs no handler, so neither list can change under the loop.
  for (instance* i : tweening_) {
    if (!i->active()) continue;
    for (tween* t : i->tweens_) t->advance(*i);
    std::erase_if(i->tweens_, [](tween* t) { return !t->running(); });
  }
  std::erase_if(tweening_, [](const instance* i) { return i->tweens_.empty(); });
  {
    // The instances with an alarm set, in creation order; those created in the pass are not
    // visited, and one armed by a handler is if it comes later in the order.
    const std::int64_t bound = next_order_;
    in_alarm_pass_ = true;
    for (alarm_next_ = 0; alarm_next_ < alarmed_.size();) {
      instance* i = alarmed_[alarm_next_++];
      if (i->order_ >= bound) break;  // the rest are newer still
      if (i->active() && i->alarm.armed_ != 0) fire_alarms(*i);
    }
    in_alarm_pass_ = false;
    std::erase_if(alarmed_, [](instance* i) {
      if (!i->alive()) return true;
      if (i->alarm.armed_ != 0) return false;
      i->alarm.listed_ = false;  // listed again when an alarm is set
      return true;
    });
  }
  const auto keys = input.keys_pressed();
  if (!keys.empty())
    each_handling(ev_key_press, [&](instance& i) {
      for (key_code k : keys)
        if (i.active()) i.on_key_press(k);
    });
  if (input.mouse().released)
    if (instance* top = press_target(); top && top->handles(ev_tap)) top->on_tap();
  each_active([](instance& i) {
    if (i.handles(ev_step)) i.on_step();
    if (i.sprite_index && i.image_speed != 0 && i.sprite_index->frames > 0) {
      i.image_index += i.image_speed;
      const double n = i.sprite_index->frames;
      if (i.image_index >= n || i.image_index < 0) i.image_index -= std::floor(i.image_index / n) * n;
    }
  });
  each_handling(ev_collision, [this](instance& i) {
    if (i.collides_with.empty()) return;
    const bbox mine = i.bounds();
    if (mine.empty()) return;
    // One listed kind walks only its own instances; several walk all, so that an instance of
    // two listed kinds still collides once.
    const std::size_t list = i.collides_with.size() == 1 ? i.collides_with[0]->id : instance::kind().id;
    if (list >= members_.size()) return;
    const std::size_t n = members_[list].size();
    for (std::size_t j = 0; j < n && i.active(); ++j) {
      instance& other = *members_[list][j];
      if (&other == &i || !other.active()) continue;
      const bool wanted = std::any_of(i.collides_with.begin(), i.collides_with.end(),
                                      [&](const kind_info* k) { return other.kind_ref().is_a(*k); });
      if (wanted && overlaps(mine, other.bounds())) i.on_collision(other);
    }
  });
  each_handling(ev_end_step, [](instance& i) { i.on_end_step(); });
  each_handling(ev_outside_room, [this](instance& i) {
    const bbox b = i.bounds();
    // Without a mask (or scaled to nothing) the position decides: a controller at 0, 0 is inside.
    const bool outside = b.empty() ? i.x < 0 || i.x >= room_width_ || i.y < 0 || i.y >= room_height_
                                   : b.right <= 0 || b.left >= room_width_ || b.bottom <= 0 || b.top >= room_height_;
    if (outside) i.on_outside_room();
  });
}

bool world::pick_drawn() {
  // One pass takes each depth afresh and picks who draws: a depth's bits as they were when the
  // list was last sorted (any change, even -0 for 0, sorts again, at worst to the same order).
  bool same = draw_sorted_;
  if (draw_order_.size() < draw_sort_.size()) draw_order_.resize(draw_sort_.size());
  instance** drawn = draw_order_.data();
  pre_draw_order_.clear();
  gui_order_.clear();
  for (draw_key& k : draw_sort_) {
    instance* i = k.inst;
    std::uint64_t bits;
    std::memcpy(&bits, &i->depth, sizeof bits);
    if (bits != k.depth_bits) k.depth_bits = bits, same = false;
    if (!i->active() || !i->visible) continue;
    *drawn++ = i;
    if (i->handles(ev_pre_draw | ev_draw_gui)) {
      if (i->handles(ev_pre_draw)) pre_draw_order_.push_back(i);
      if (i->handles(ev_draw_gui)) gui_order_.push_back(i);
    }
  }
  drawn_ = static_cast<std::size_t>(drawn - draw_order_.data());
  return same;
}

void world::sort_draw_list() {
  // An insertion sort from last frame's order: a few moves for the few that changed place.
  for (draw_key& k : draw_sort_) {
    double depth;
    std::memcpy(&depth, &k.depth_bits, sizeof depth);
    k.depth = total_order_key(depth + 0.0);
  }
  insertion_sort_or_sort(draw_sort_, [](const draw_key& a, const draw_key& b) {
    return a.depth != b.depth ? a.depth > b.depth : a.order < b.order;
  });
  draw_sorted_ = true;
}

void world::run_draw() {
  // Deeper first, ties in creation order: the order a stable sort of the creation-ordered list
  // gives. The depths compare in a total order (-0 as 0), so a NaN depth cannot break the sort.
  // The list holds every live instance in last frame's order, which stands while no instance has
  // joined and no depth has changed since; the instances hidden or switched off this frame are
  // left out after.
  if (!pick_drawn()) {
    sort_draw_list();
    pick_drawn();
  }
  // Each call is tagged with who drew it, so pictures between steps can match it with the step before's.
  for (instance* i : pre_draw_order_)
    if (i->active()) draw_set_issuer(i->id, 0), i->on_pre_draw();
  for (std::size_t n = 0; n < drawn_; ++n)
    if (instance* i = draw_order_[n]; i->active()) draw_set_issuer(i->id, 1), i->on_draw();
  draw_set_issuer(0, 3);
  focus.draw(*this);
  draw_set_issuer(0, 4);
}

void world::run_draw_gui() {
  for (instance* i : gui_order_)
    if (i->active()) draw_set_issuer(i->id, 2), i->on_draw_gui();
  draw_set_issuer(0, 5);
}

void world::end_frame() {
  ++frame_;
  if (pending_restart_) {
    pending_restart_ = false;
    pending_room_ = -1;
    any_destroyed_ = false;
    members_.clear();
    grids_.clear();
    destroyed_in_.clear();
    draw_sort_.clear();
    draw_order_.clear();
    drawn_ = 0;
    pre_draw_order_.clear();
    gui_order_.clear();
    for (auto& list : handling_) list.clear();
    focusable_.clear();
    tweening_.clear();
    alarmed_.clear();
    instances_.clear();
    by_id_.clear();
    if (on_game_restart) on_game_restart();
    change_room(0);
    return;
  }
  if (std::exchange(any_destroyed_, false)) {
    // Only the lists of the kinds that lost an instance (and their parents') hold one to remove.
    for (std::size_t k = 0; k < destroyed_in_.size(); ++k)
      if (destroyed_in_[k] > 0) {
        std::erase_if(members_[k], [](const instance* p) { return !p->alive(); });
        if (k < grids_.size()) grids_[k].made = false;
      }
    destroyed_in_.clear();  // the live counts stay as they were
    std::erase_if(draw_sort_, [](const draw_key& k) { return !k.inst->alive(); });
    for (auto& list : handling_) std::erase_if(list, [](const instance* p) { return !p->alive(); });
    std::erase_if(focusable_, [](const instance* p) { return !p->alive(); });
    std::erase_if(tweening_, [](const instance* p) { return !p->alive(); });
    std::erase_if(alarmed_, [](const instance* p) { return !p->alive(); });
    std::erase_if(instances_, [this](const std::unique_ptr<instance>& p) {
      if (p->alive()) return false;
      by_id_.erase(p->id);
      return true;
    });
  }
  if (pending_room_ >= 0) {
    const int target = pending_room_;
    pending_room_ = -1;
    change_room(target);
  }
}

void world::change_room(int index) {
  // Leaving a room ends its instances without their destroy handlers: nothing of the old room
  // should act (spawn debris, save) on the way out.
  auto stays = [](const instance* p) { return p->persistent && p->alive(); };
  auto stays_not = [&](const instance* p) { return !stays(p); };
  for (auto& list : members_) std::erase_if(list, [&](const instance* p) { return !stays(p); });
  grids_.clear();
  destroyed_in_.clear();
  all_counts_changed_ = true;
  std::erase_if(draw_sort_, [&](const draw_key& k) { return !stays(k.inst); });
  for (auto& list : handling_) std::erase_if(list, stays_not);
  std::erase_if(focusable_, stays_not);
  std::erase_if(tweening_, stays_not);
  std::erase_if(alarmed_, stays_not);
  std::erase_if(instances_, [&](const std::unique_ptr<instance>& p) {
    if (stays(p.get())) return false;
    by_id_.erase(p->id);
    return true;
  });
  room_ = index;
  focus.room_changed();
  const room_def& r = rooms_.at(index);
  room_width_ = r.width;
  room_height_ = r.height;
  room_speed = r.speed;
  view = view_state{};
  view.width = r.width;
  view.height = r.height;
  if (r.build) r.build();
}

instance* world::first_of(const kind_info& k) const {
  for (instance* p : members(k))
    if (p->active()) return p;
  return nullptr;
}

instance* world::nearest_of(const kind_info& k, double px, double py) const {
  instance* best = nullptr;
  double best_d = std::numeric_limits<double>::infinity();
  for (instance* p : members(k)) {
    if (!p->active()) continue;
    const double d = math::hypot(p->x - px, p->y - py);
    if (d < best_d) best_d = d, best = p;
  }
  return best;
}

bool world::line_hits(const bbox& b, double x1, double y1, double x2, double y2) {
  if (b.empty()) return false;
  // Liang-Barsky clipping of the segment against the rectangle.
  double t0 = 0, t1 = 1;
  const double dx = x2 - x1, dy = y2 - y1;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {x1 - b.left, b.right - x1, y1 - b.top, b.bottom - y1};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const double r = q[i] / p[i];
    if (p[i] < 0) t0 = std::max(t0, r);
    else t1 = std::min(t1, r);
    if (t0 > t1) return false;
  }
  return true;
}

double world::bbox_distance(const bbox& a, const bbox& b) {
  const double dx = std::max({0.0, b.left - a.right, a.left - b.right});
  const double dy = std::max({0.0, b.top - a.bottom, a.top - b.bottom});
  return math::hypot(dx, dy);
}

instance* world::meeting_one_by_one(const std::vector<instance*>& list, const instance& self, const bbox& box) const {
  for (instance* p : list)
    if (p != &self && p->active() && p->touches(box)) return p;
  return nullptr;
}

namespace {
constexpr std::uint32_t no_member = std::numeric_limits<std::uint32_t>::max();
// The cell of coordinate v along an axis of `count` cells from `origin`; those past either end
// belong to the end cells, so a box reaching past the grid still finds what lies at its edge.
int cell_of(double v, double origin, double cell, int count) {
  const double c = (v - origin) / cell;
  return c < 1 ? 0 : c >= count - 1 ? count - 1 : static_cast<int>(c);  // truncating from 1 up is flooring
}
bool finite_box(const bbox& b) {
  return std::isfinite(b.left) && std::isfinite(b.top) && std::isfinite(b.right) && std::isfinite(b.bottom);
}
}  // namespace

void world::make_grid(placement_grid& g, const std::vector<instance*>& list) {
  g = placement_grid{};
  g.made = true;
  // Below this many members, walking them is as quick.
  constexpr std::size_t fewest = 8;
  if (list.size() < fewest || list.size() >= no_member) return;
  double left = std::numeric_limits<double>::infinity(), top = left, right = -left, bottom = -left, smallest = left;
  for (const instance* p : list) {
    if (!p->kind_ref().stays_put) return;
    const bbox b = p->bounds();
    if (b.empty() || !finite_box(b)) continue;
    left = std::min(left, b.left), top = std::min(top, b.top);
    right = std::max(right, b.right), bottom = std::max(bottom, b.bottom);
    smallest = std::min(smallest, std::max(b.right - b.left, b.bottom - b.top));
  }
  if (!(smallest > 0) || !std::isfinite(smallest)) return;
  // Cells the size of the smallest member, fewer if the grid would grow past a few thousand.
  constexpr double most_cells = 4096;
  double cell = smallest;
  while (((right - left) / cell + 1) * ((bottom - top) / cell + 1) > most_cells) cell *= 2;
  g.left = left, g.top = top, g.cell = cell;
  g.columns = static_cast<int>((right - left) / cell) + 1;
  g.rows = static_cast<int>((bottom - top) / cell) + 1;
  // A member over more cells than this is tested by every query instead.
  constexpr int most_cells_of_one = 64;
  std::vector<std::uint32_t> counts(static_cast<std::size_t>(g.columns) * g.rows + 1, 0);
  const auto each_cell = [&](const bbox& b, auto&& fn) {
    const int c0 = cell_of(b.left, g.left, cell, g.columns), c1 = cell_of(b.right, g.left, cell, g.columns);
    const int r0 = cell_of(b.top, g.top, cell, g.rows), r1 = cell_of(b.bottom, g.top, cell, g.rows);
    if ((c1 - c0 + 1) * (r1 - r0 + 1) > most_cells_of_one) return false;
    for (int r = r0; r <= r1; ++r)
      for (int c = c0; c <= c1; ++c) fn(static_cast<std::size_t>(r) * g.columns + c);
    return true;
  };
  std::vector<char> placed(list.size(), 0);
  for (std::size_t i = 0; i < list.size(); ++i) {
    const bbox b = list[i]->bounds();
    if (b.empty()) continue;  // touches nothing
    if (finite_box(b) && each_cell(b, [&](std::size_t c) { ++counts[c + 1]; })) placed[i] = 1;
    else g.anywhere.push_back(static_cast<std::uint32_t>(i));
  }
  for (std::size_t c = 1; c < counts.size(); ++c) counts[c] += counts[c - 1];
  g.starts = counts;
  g.entries.resize(counts.back());
  for (std::size_t i = 0; i < list.size(); ++i)
    if (placed[i]) each_cell(list[i]->bounds(), [&](std::size_t c) { g.entries[counts[c]++] = static_cast<std::uint32_t>(i); });
  g.usable = true;
}

const world::placement_grid* world::grid_of(const kind_info& k) const {
  const auto id = static_cast<std::size_t>(k.id);
  if (!k.stays_put || id >= members_.size()) return nullptr;
  if (id >= grids_.size()) grids_.resize(id + 1);
  placement_grid& g = grids_[id];
  if (!g.made) make_grid(g, members_[id]);
  return g.usable ? &g : nullptr;
}

instance* world::meeting_of(const kind_info& k, const instance& self, const bbox& box) const {
  if (box.empty()) return nullptr;
  const placement_grid* g = grid_of(k);
  if (!g || !finite_box(box)) return meeting_one_by_one(members(k), self, box);
  // The first member in the list's order that the box touches: each cell's members come in that
  // order, so a cell is read up to its first hit or to the best found so far.
  const std::vector<instance*>& list = members_[static_cast<std::size_t>(k.id)];
  std::uint32_t best = no_member;
  const auto hits = [&](std::uint32_t j) {
    const instance* p = list[j];
    return p != &self && p->active() && p->touches(box);
  };
  for (std::uint32_t j : g->anywhere) {
    if (j >= best) break;
    if (hits(j)) best = j;
  }
  const int c0 = cell_of(box.left, g->left, g->cell, g->columns), c1 = cell_of(box.right, g->left, g->cell, g->columns);
  const int r0 = cell_of(box.top, g->top, g->cell, g->rows), r1 = cell_of(box.bottom, g->top, g->cell, g->rows);
  for (int r = r0; r <= r1; ++r)
    for (int c = c0; c <= c1; ++c) {
      const std::size_t cell = static_cast<std::size_t>(r) * g->columns + c;
      for (std::uint32_t e = g->starts[cell]; e < g->starts[cell + 1]; ++e) {
        const std::uint32_t j = g->entries[e];
        if (j >= best) break;
        if (hits(j)) {
          best = j;
          break;
        }
      }
    }
  instance* found = best == no_member ? nullptr : list[best];
  assert(found == meeting_one_by_one(list, self, box) && "a kind that stays put moved");
  return found;
}

instance* world::point_of(const kind_info& k, double px, double py, const instance* notme) const {
  for (instance* p : members(k)) {
    if (p == notme || !p->active()) continue;
    const bbox b = p->bounds();
    if (!b.empty() && px >= b.left && px < b.right && py >= b.top && py < b.bottom) return p;
  }
  return nullptr;
}

instance* world::line_of(const kind_info& k, double x1, double y1, double x2, double y2,
                         const instance* notme) const {
  for (instance* p : members(k))
    if (p != notme && p->active() && line_hits(p->bounds(), x1, y1, x2, y2)) return p;
  return nullptr;
}

instance* world::press_target() const {
  // Drawing goes by depth, the later of equal depths on top (see run_draw).
  instance* top = nullptr;
  for (const auto& p : instances_) {
    instance& i = *p;
    if (!i.active() || !(i.takes_press || i.handles(ev_tap)) || !pointer_over(i)) continue;
    if (!top || i.depth <= top->depth) top = &i;
  }
  return top;
}

bool world::pointer_over(const instance& inst) const {
  const double px = input.mouse().x + view.x, py = input.mouse().y + view.y;
  const bbox b = inst.bounds();
  return !b.empty() && px >= b.left && px < b.right && py >= b.top && py < b.bottom;
}

void world::deactivate_all_but(const instance* keep) {
  for (const auto& p : instances_)
    if (p.get() != keep && !p->outside_game) p->off_ |= instance::inactive_bit;
}

void world::activate_all() {
  for (const auto& p : instances_) p->off_ &= static_cast<std::uint8_t>(~instance::inactive_bit);
}

void world::for_all(const std::function<void(const instance&)>& fn) const {
  for (const auto& p : instances_)
    if (p->alive()) fn(*p);
}

}  // namespace zb
