/*
 * Turns an object's place under a root into text and back again. Building climbs the parents and
 * joins their segments with "/", resolving splits there and walks down, and both take the number
 * among same-named siblings from one helper, so that they agree.
 */
#include "game/replay/files/transform_path.h"

#include <fmt/format.h>

#include <algorithm>
#include <ranges>

#include "engine/scene/scene_object.h"

namespace velkor {
namespace {

std::string SegmentOf(const SceneObject& object) {
  int earlier = 0;
  for (int i = 0; object.Parent() && object.Parent()->Child(i) != &object; ++i) {
    earlier += object.Parent()->Child(i)->Name() == object.Name();
  }
  return fmt::format("{}#{}", object.Name(), earlier);
}

Ref<SceneObject> ChildAt(const SceneObject& parent, std::string_view segment) {
  const auto found = std::ranges::find_if(parent.Children(), [&](Ref<SceneObject> child) {
    // The prefix test spares most children the sibling count, but "Wing" also starts "Wing2#0", so
    // the whole segment must match too.
    return segment.starts_with(child->Name()) && SegmentOf(*child) == segment;
  });
  return found == parent.Children().end() ? nullptr : *found;
}

}  // namespace

std::string BuildTransformPath(const SceneObject& root, const SceneObject& target) {
  if (&target == &root) return {};
  const auto parent = target.Parent();
  return !parent || parent == &root ? SegmentOf(target) : BuildTransformPath(root, *parent) + "/" + SegmentOf(target);
}

Ref<SceneObject> ResolveTransformPath(Ref<SceneObject> root, std::string_view path) {
  for (const auto segment : std::views::split(path, '/')) {
    // After a miss the root stays null and the remaining segments are passed over.
    if (root) root = ChildAt(*root, {segment.begin(), segment.end()});
  }
  return root;
}

}  // namespace velkor
