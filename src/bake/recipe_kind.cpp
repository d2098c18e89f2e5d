/*
 * Collects the kinds that register themselves and finds the one for a path.
 */
#include "bake/recipe_kind.h"

namespace velkor::bake {
namespace {

// Built at first use, since registrations in different sources run in no set order. A deque keeps
// the pointers from `KindOf` valid as more are added.
std::deque<RecipeKind>& Kinds() {
  static std::deque<RecipeKind> kinds;
  return kinds;
}

}  // namespace

RegisterKind::RegisterKind(RecipeKind kind) { Kinds().push_back(std::move(kind)); }

const RecipeKind* KindOf(std::string_view path) {
  const RecipeKind* best = nullptr;
  for (const RecipeKind& kind : Kinds()) {
    if (path.ends_with(kind.suffix) && (!best || kind.suffix.size() > best->suffix.size())) best = &kind;
  }
  return best;
}

}  // namespace velkor::bake
