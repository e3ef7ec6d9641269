/*
 * Finds instances by kind name, climbing the parent chain so that a child also answers to its
 * parent's name.
 */
#include "ui/kind_by_name.h"

namespace zb {

bool is_kind_named(const instance& inst, std::string_view name) {
  for (const kind_info* k = &inst.kind_ref(); k; k = k->parent)
    if (name == k->name) return true;
  return false;
}

instance* first_kind_named(std::string_view name) {
  instance* found = nullptr;
  with_each<instance>([&](instance& i) {
    // The loop runs on after a match, so the !found test keeps the first one.
    if (!found && is_kind_named(i, name)) found = &i;
  });
  return found;
}

instance* meeting_kind_named(const instance& self, std::string_view name) {
  const bbox mine = self.bounds();
  if (mine.empty()) return nullptr;
  instance* found = nullptr;
  with_each<instance>([&](instance& i) {
    // Self may be of the named kind too and would overlap itself.
    if (!found && &i != &self && is_kind_named(i, name) && world::overlaps(mine, i.bounds())) found = &i;
  });
  return found;
}

}  // namespace zb
