// Object kinds: every game object is a C++ class that names its kind and its parent kind.
//
// `ZB_KIND(enemy_shooter, enemy_parent)` inside a class body gives the class its kind record.
// Parents are plain C++ base classes, so children inherit handlers and may call the parent's
// handler first; queries over a kind include its children through the parent chain.
#pragma once
#include <vector>

namespace zb {

// The events a kind has a handler for (its own or a parent's), so a frame's passes skip the
// instances that would run an empty default.
enum event_bit : unsigned {
  ev_begin_step = 1u << 0,
  ev_key_press = 1u << 1,
  ev_tap = 1u << 2,
  ev_step = 1u << 3,
  ev_collision = 1u << 4,
  ev_end_step = 1u << 5,
  ev_outside_room = 1u << 6,
  ev_pre_draw = 1u << 7,
  ev_draw_gui = 1u << 8,
  ev_all = ~0u,
};

struct kind_info {
  const char* name;
  const kind_info* parent;  // null only for the root `instance`
  int id;
  unsigned handles = ev_all;
  // Its instances keep their place and mask once a room has started (walls): collision queries
  // over it look them up by place rather than testing each.
  bool stays_put = false;

  bool is_a(const kind_info& other) const {
    for (const kind_info* k = this; k; k = k->parent)
      if (k == &other) return true;
    return false;
  }
};

// Kinds register on first use; the trace lists them by name.
const kind_info& register_kind(const char* name, const kind_info* parent, unsigned handles = ev_all,
                               bool stays_put = false);
// A kind says its instances stay put with `static constexpr bool stays_put = true;` in its class;
// its children inherit the promise.
template <class T>
constexpr bool kind_stays_put() {
  if constexpr (requires { T::stays_put; }) return T::stays_put;
  else return false;
}
const std::vector<const kind_info*>& all_kinds();

}  // namespace zb

// In the kind's .cpp: registers the kind when the program starts, so the trace lists it from
// the first frame on, with a count of 0 while none exists.
#define ZB_REGISTER_KIND(self) \
  [[maybe_unused]] static const ::zb::kind_info& zb_registered_##self = self::kind()

#define ZB_KIND(self, base)                                                          \
 public:                                                                             \
  using parent_kind = base;                                                          \
  static const ::zb::kind_info& kind() {                                             \
    static const ::zb::kind_info& k =                                                \
        ::zb::register_kind(#self, &base::kind(), ::zb::handled_events<self>(),      \
                            ::zb::kind_stays_put<self>());                           \
    return k;                                                                        \
  }                                                                                  \
  const ::zb::kind_info& kind_ref() const override { return kind(); }                \
                                                                                     \
 private:
