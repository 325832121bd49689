/*
 * Returns a panel's named child, cached under its lower-cased name. A cached pointer that has gone
 * null triggers a fresh search, and a failed search is not cached.
 */
#include "controls/child_lookup.h"

#include "ui/paint_manager.h"

namespace vui {

CControlUI* cachedChild(CControlUI* panel, ChildCache& cache, const QString& name) {
  const QString key = name.toLower();
  auto it = cache.find(key);
  if (it != cache.end() && it.value()) return it.value();
  CControlUI* found = CPaintManagerUI::FindSubControlByName(panel, name);
  if (found) cache.insert(key, found);
  return found;
}

}  // namespace vui
