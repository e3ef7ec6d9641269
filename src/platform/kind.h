// Object kinds: every game object is a C++ class that names its kind and its parent kind.
//
// `ZB_KIND(enemy_shooter, enemy_parent)` inside a class body gives the class its kind record.
// Parents are plain C++ base classes, so children inherit handlers and may call the parent's
// handler first; queries over a kind include its children through the parent chain.
#pragma once
#include <vector>

namespace zb {

struct kind_info {
  const char* name;
  const kind_info* parent;  // null only for the root `instance`
  int id;

  bool is_a(const kind_info& other) const {
    for (const kind_info* k = this; k; k = k->parent)
      if (k == &other) return true;
    return false;
  }
};

// Kinds register on first use; the trace lists them by name.
const kind_info& register_kind(const char* name, const kind_info* parent);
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
    static const ::zb::kind_info& k = ::zb::register_kind(#self, &base::kind());    \
    return k;                                                                        \
  }                                                                                  \
  const ::zb::kind_info& kind_ref() const override { return kind(); }                \
                                                                                     \
 private:
