/*
 * Shows a list on rows that are kept and reused: SpawnItems sets the template, hides all rows,
 * then has Resize show and announce as many as asked. The scroll helpers turn a child's place into
 * the content offset that brings it into view.
 */
#include "game/backend/ui/scrollers.h"

#include "engine/scene/register.h"

namespace velkor::backend {
namespace {

const RegisterTypes<BaseScroller> registered;

}  // namespace

void BaseScroller::Describe(Fields& fields) { VELKOR_FIELDS(fields, Root, ItemPrefab); }

void BaseScroller::SpawnItems(Ref<SceneObject> prefab, int count) {
  ItemPrefab = prefab;
  Clear();
  Resize(count);
}

void BaseScroller::Clear() {
  for (const auto& row : AllItems) {
    if (row) row->SetActive(false);
  }
}

// Only shows rows; hiding the surplus is left to Clear. With 3 rows and a count of 5, rows 0 to 2
// are reused and 3 and 4 made.
void BaseScroller::Resize(int count) {
  const int existing = static_cast<int>(AllItems.size());
  for (int i = 0; i < std::min(existing, count); ++i) {
    if (AllItems[i]) AllItems[i]->SetActive(true);
    OnItemSpawn(AllItems[i], i);
  }
  for (int i = existing; i < count; ++i) {
    const auto row = Instantiate(ItemPrefab, Root);
    if (row) row->SetActive(true);
    AllItems.push_back(row);
    OnItemSpawn(row, i);
  }
}

namespace ScrollUtils {
namespace {

Vec2 Flat(Vec3 point) { return {point.x, point.y}; }

SceneObject& Viewport(ScrollView& scroll) {
  // Content without a parent falls back to the scroll view's own object.
  return scroll.content && scroll.content->Parent() ? *scroll.content->Parent() : scroll.Node();
}

}  // namespace

Vec2 GetSnapToPositionToBringChildIntoView(ScrollView& scroll, SceneObject& child) {
  Layout::Flush();
  return -(Flat(Viewport(scroll).LocalPosition()) + Flat(child.LocalPosition()));
}

Vec2 GetAnchoredSnapToPositionToBringChildIntoView(ScrollView& scroll, SceneObject& child) {
  Layout::Flush();
  return -(UiRect::Of(Viewport(scroll)).AnchoredPosition() + UiRect::Of(child).AnchoredPosition());
}

}  // namespace ScrollUtils
}  // namespace velkor::backend
