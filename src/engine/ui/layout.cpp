/*
 * Turns marks of change into rectangles for children. MarkDirty climbs an unbroken chain of layout
 * groups and queues the topmost object once; Flush then walks down from it, fitting sizes and
 * arranging each group before its children. Measuring goes through PreferredExtent, which asks a
 * group, which in turn asks its children. Widths are settled before heights, since a height may
 * depend on the width. Arrange hands out its results as slots, and marks made during a rebuild are
 * dropped.
 */
#include "engine/ui/layout.h"

#include "engine/base/scope_exit.h"
#include "engine/scene/register.h"
#include "engine/scene/world_local.h"
#include "engine/ui/enabled.h"
#include "engine/ui/graphic.h"

namespace velkor {
namespace {

const RegisterTypes<RowLayout, ColumnLayout, GridLayout, LayoutElement, SizeFitter> registered;

struct Pending {
  std::vector<Ref<SceneObject>> roots;
  bool rebuilding = false;
};
WorldLocal<Pending> pending;

bool IsFitted(const SceneObject& object, int axis) {
  const auto* fitter = Enabled<SizeFitter>(object);
  return fitter && (axis == 0 ? fitter->width : fitter->height);
}

/// Zero when it is left to the content.
float GivenExtent(SceneObject& object, int axis) {
  // A fitted axis counts as not given, or the size that RebuildTree wrote there last time would be
  // taken as fixed and the content not measured again.
  return IsFitted(object, axis) ? 0 : Max(0, UiRect::Of(object).SizeDelta()[axis]);
}

float MinExtent(const SceneObject& object, int axis) {
  const auto* element = Enabled<LayoutElement>(object);
  return element ? element->minSize[axis] : 0;
}

float Growth(const SceneObject& object) {
  const auto* element = Enabled<LayoutElement>(object);
  return element ? element->grow : 0;
}

// A given size goes before content, and the minimum holds for both: 40 given with a minimum of 60
// makes 60. Without a group, the largest wish among the graphics counts.
float PreferredExtent(SceneObject& object, int axis, float width) {
  float extent = GivenExtent(object, axis);
  if (extent == 0) {
    if (auto* group = Enabled<LayoutGroup>(object)) {
      extent = axis == 0 ? group->PreferredWidth() : group->PreferredHeight(width);
    } else {
      for (const auto& graphic : object.GetComponents<Graphic>()) {
        extent = Max(extent, axis == 0 ? graphic->PreferredWidth() : graphic->PreferredHeight(width));
      }
    }
  }
  return Max(extent, MinExtent(object, axis));
}

float Gaps(std::size_t count, float spacing) { return count > 1 ? static_cast<float>(count - 1) * spacing : 0; }

void RebuildTree(SceneObject& object) {
  // An object with a slot is left alone, as its size is its group's to set. Width goes first
  // because PreferredHeight without a width reads the rectangle's current one.
  if (const auto rect = object.GetComponent<UiRect>(); rect && !rect->HasSlot()) {
    if (IsFitted(object, 0)) rect->SetWidth(Layout::PreferredWidth(object));
    if (IsFitted(object, 1)) rect->SetHeight(Layout::PreferredHeight(object));
  }
  if (auto* group = Enabled<LayoutGroup>(object)) group->Arrange();
  for (const auto& child : object.Children()) {
    if (child->IsActiveSelf()) RebuildTree(*child);
  }
}

}  // namespace

void LayoutGroup::Describe(Fields& fields) { VELKOR_FIELDS(fields, padding); }

std::vector<UiRect*> LayoutGroup::Items() const {
  std::vector<UiRect*> items;
  for (const auto& child : Node().Children()) {
    const auto* element = Enabled<LayoutElement>(*child);
    if (child->IsActiveSelf() && !(element && element->ignore)) items.push_back(&UiRect::Of(*child));
  }
  return items;
}

void LayoutGroup::OnEnable() { Layout::MarkDirty(Node()); }
void LayoutGroup::OnChildrenChanged() { Layout::MarkDirty(Node()); }

void LayoutGroup::OnDisable() {
  // Still enabled means that the object went inactive, not the group itself; the slots then stay.
  if (IsEnabled()) return;
  for (UiRect* item : Items()) item->SetSlot({});
}

void StackLayout::Describe(Fields& fields) {
  LayoutGroup::Describe(fields);
  VELKOR_FIELDS(fields, spacing, align, stretch, shrink, equal);
}

float StackLayout::PreferredWidth() {
  const auto items = Items();
  float sum = 0, widest = 0;
  for (UiRect* item : items) {
    const float width = Layout::PreferredWidth(item->Node());
    sum += width;
    widest = Max(widest, width);
  }
  // Each share must hold the widest item: widths of 40 and 90 with spacing 8 ask for 2 * 90 + 8 =
  // 188 in a row, before padding.
  if (equal) sum = widest * static_cast<float>(items.size());
  return padding.Total().x + (_axis == 0 ? sum + Gaps(items.size(), spacing) : widest);
}

float StackLayout::PreferredHeight(float width) {
  const auto items = Items();
  const float room = width - padding.Total().x;
  // A row shares out its width first, as each item's height is asked for at the width it would
  // get. The zero height is not read for a row.
  const auto widths = _axis == 0 ? Lengths(items, {room, 0}) : std::vector<float>();
  float sum = 0, tallest = 0;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const float height =
        Layout::PreferredHeight(items[i]->Node(), _axis == 0 ? widths[i] : Breadth(*items[i], 0, room));
    sum += height;
    tallest = Max(tallest, height);
  }
  if (equal) sum = tallest * static_cast<float>(items.size());
  return padding.Total().y + (_axis == 1 ? sum + Gaps(items.size(), spacing) : tallest);
}

std::vector<float> StackLayout::Lengths(std::span<UiRect* const> items, Vec2 room) const {
  float spare = room[_axis] - Gaps(items.size(), spacing);
  // Three items in 316 with spacing 8 share 300, so 100 each. Max keeps an empty stack from
  // dividing by zero.
  std::vector<float> lengths(items.size(), spare / Max(1, static_cast<float>(items.size())));
  if (equal) return lengths;

  float growth = 0, yielding = 0;
  for (std::size_t i = 0; i < items.size(); ++i) {
    SceneObject& item = items[i]->Node();
    // A growing item starts from its given or minimum size, whatever its content. In a column the
    // breadth is worked out first, because the height is asked for at that width.
    lengths[i] = Growth(item) > 0 ? Max(GivenExtent(item, _axis), MinExtent(item, _axis))
                                  : PreferredExtent(item, _axis, _axis == 1 ? Breadth(*items[i], 0, room.x) : 0);
    growth += Growth(item);
    if (GivenExtent(item, _axis) == 0) yielding += lengths[i];
    spare -= lengths[i];
  }
  if (growth > 0 && spare > 0) {
    // A spare 60 with grow 1 and 2 is handed out as 20 and 40.
    for (std::size_t i = 0; i < items.size(); ++i) lengths[i] += spare * Growth(items[i]->Node()) / growth;
  } else if (shrink && spare < 0 && yielding > 0) {
    // Items without a given size bear the whole shortfall in proportion: if they take 200 and 50
    // is lacking, each is scaled by 0.75. Max stops them at zero.
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (GivenExtent(items[i]->Node(), _axis) == 0) lengths[i] *= Max(0, 1 + spare / yielding);
    }
  }
  return lengths;
}

float StackLayout::Breadth(UiRect& item, float length, float room) const {
  const int across = 1 - _axis;
  // A given breadth may exceed the room, while one taken from content is cut to it.
  if (const float given = GivenExtent(item.Node(), across); given > 0) return given;
  if (stretch && !IsFitted(item.Node(), across)) return room;
  return Min(room, PreferredExtent(item.Node(), across, length));
}

void StackLayout::Arrange() {
  const auto items = Items();
  const Rect room = padding.Shrink(UiRect::Of(Node()).LocalRect());
  const auto lengths = Lengths(items, room.Size());
  const float total = std::accumulate(lengths.begin(), lengths.end(), Gaps(items.size(), spacing));
  const Vec2 point = AlignPoint(align);
  const int across = 1 - _axis;

  // Rows run to the right and columns down, against y.
  float next = room.Min()[_axis] + (room.Size()[_axis] - total) * point[_axis] + (_axis == 1 ? total : 0);
  for (std::size_t i = 0; i < items.size(); ++i) {
    Vec2 min, size;
    size[_axis] = lengths[i];
    size[across] = Breadth(*items[i], lengths[i], room.Size()[across]);
    // In a column, next is the item's upper edge. With room from 0 to 100, a total of 60 and point
    // at 1, it starts at 40 + 60 = 100, and a first item 20 high gets y = 80.
    min[_axis] = _axis == 0 ? next : next - lengths[i];
    min[across] = room.Min()[across] + (room.Size()[across] - size[across]) * point[across];
    next += (lengths[i] + spacing) * (_axis == 0 ? 1.0f : -1.0f);
    items[i]->SetSlot(Rect{min.x, min.y, size.x, size.y});
  }
}

void GridLayout::Describe(Fields& fields) {
  LayoutGroup::Describe(fields);
  VELKOR_FIELDS(fields, cellSize, spacing, columns, stretch, fillLastRow, align);
}

int GridLayout::ColumnsIn(float width) const {
  if (columns > 0) return columns;
  // There is one gap fewer than cells, so a spacing is added before dividing: 316 wide with cells
  // of 100 and spacing 8 gives 324 / 108 = 3. The 0.01 keeps rounding from losing a column that
  // just fits.
  return std::max(1, FloorToInt((width - padding.Total().x + spacing.x + 0.01f) / Max(1, cellSize.x + spacing.x)));
}

float GridLayout::PreferredWidth() {
  const std::size_t count = columns > 0 ? columns : Items().size();
  return padding.Total().x + static_cast<float>(count) * cellSize.x + Gaps(count, spacing.x);
}

float GridLayout::PreferredHeight(float width) {
  // Rounds up: 7 items in 3 columns make (7 + 2) / 3 = 3 rows, and no items make none.
  const std::size_t rows = (Items().size() + ColumnsIn(width) - 1) / ColumnsIn(width);
  return padding.Total().y + static_cast<float>(rows) * cellSize.y + Gaps(rows, spacing.y);
}

void GridLayout::Arrange() {
  const Rect rect = UiRect::Of(Node()).LocalRect();
  const Rect room = padding.Shrink(rect);
  const int count = ColumnsIn(rect.width);
  const Vec2 cell{stretch ? (room.width - Gaps(count, spacing.x)) / count : cellSize.x, cellSize.y};
  const Vec2 total{cell.x * count + Gaps(count, spacing.x), PreferredHeight(rect.width) - padding.Total().y};
  const Vec2 topLeft = room.Min() + Scale(room.Size() - total, AlignPoint(align)) + Vec2{0, total.y};
  const auto items = Items();
  // With 7 items in 3 columns, row 2 is short and holds 1. When the rows come out even, last is
  // one past the final row and matches no item.
  const int last = static_cast<int>(items.size()) / count;  // the short row, if any
  const int inLast = static_cast<int>(items.size()) % count;
  const float lastWidth = fillLastRow && inLast > 0 ? (total.x - Gaps(inLast, spacing.x)) / inLast : cell.x;
  for (int index = 0; index < static_cast<int>(items.size()); ++index) {
    const int row = index / count, column = index % count;
    const float width = row == last ? lastWidth : cell.x;
    items[index]->SetSlot(
        Rect{topLeft.x + column * (width + spacing.x), topLeft.y - row * (cell.y + spacing.y) - cell.y, width, cell.y});
  }
}

void LayoutElement::Describe(Fields& fields) { VELKOR_FIELDS(fields, grow, minSize, ignore); }

void SizeFitter::Describe(Fields& fields) { VELKOR_FIELDS(fields, width, height); }

void SizeFitter::OnEnable() { Layout::MarkDirty(UiRect::Of(Node()).Node()); }

void Layout::Rebuild(SceneObject& object) {
  // Puts back the former value, not false, so a Rebuild inside another does not let marks through
  // too early.
  const ScopeExit restore([was = std::exchange(pending->rebuilding, true)] { pending->rebuilding = was; });
  RebuildTree(object);
}

void Layout::MarkDirty(SceneObject& object) {
  if (pending->rebuilding || !object.IsActive()) return;
  Ref<SceneObject> root = object;
  while (root->Parent() && Enabled<LayoutGroup>(*root->Parent())) root = root->Parent();
  if (!Enabled<LayoutGroup>(*root) && !Enabled<SizeFitter>(*root)) return;
  if (std::ranges::find(pending->roots, root) == pending->roots.end()) pending->roots.push_back(root);
}

void Layout::Flush() {
  if (pending->roots.empty()) return;
  // The list is taken out first, so the loop does not run over a vector that MarkDirty may add to.
  // A root may have gone or become inactive since it was marked.
  for (const auto& root : std::exchange(pending->roots, {})) {
    if (root && root->IsActive()) Rebuild(*root);
  }
}

float Layout::PreferredWidth(SceneObject& object) { return PreferredExtent(object, 0, 0); }
float Layout::PreferredHeight(SceneObject& object, float width) { return PreferredExtent(object, 1, width); }

}  // namespace velkor
