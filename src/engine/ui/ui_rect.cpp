/*
 * Resolves anchored rectangles into local rectangles and object positions. The stored anchor,
 * pivot, position, size and margin are combined with the parent's rectangle in Refresh, which
 * hands changes of size on to the children. `_placedAt` holds the position last written, so a
 * differing one means that the object was moved directly, and FollowTransform adds the difference
 * to `_pos`. Setters therefore take in such moves before they change a value, and refresh
 * afterwards. A layout slot replaces the anchored result while it is set.
 */
#include "engine/ui/ui_rect.h"

#include "engine/scene/register.h"
#include "engine/ui/canvas.h"
#include "engine/ui/layout.h"
#include "engine/ui/screen_space.h"

namespace velkor {
namespace {

const RegisterTypes<UiRect> registered;

// The strips have no thickness of their own; `size` supplies it. "stretch-top" with a height of 40
// hangs 40 units down from the top, since the pivot defaults to the middle of the anchors.
constexpr std::pair<std::string_view, Anchors> NAMED_ANCHORS[] = {
    {"top-left", Anchors::At({0, 1})},    {"top", Anchors::At({0.5f, 1})},       {"top-right", Anchors::At({1, 1})},
    {"left", Anchors::At({0, 0.5f})},     {"center", Anchors::At({0.5f, 0.5f})}, {"right", Anchors::At({1, 0.5f})},
    {"bottom-left", Anchors::At({0, 0})}, {"bottom", Anchors::At({0.5f, 0})},    {"bottom-right", Anchors::At({1, 0})},
    {"stretch", Anchors::Stretch()},      {"stretch-x", {{0, 0.5f}, {1, 0.5f}}}, {"stretch-y", {{0.5f, 0}, {0.5f, 1}}},
    {"stretch-top", {{0, 1}, {1, 1}}},    {"stretch-bottom", {{0, 0}, {1, 0}}},  {"stretch-left", {{0, 0}, {0, 1}}},
    {"stretch-right", {{1, 0}, {1, 1}}},
};

Anchors ParseAnchors(const Json& json) {
  const auto at = [&](int index) { return json[index].AsFloat(); };
  if (json.IsArray() && json.Size() == 2) return Anchors::At({at(0), at(1)});
  if (json.IsArray() && json.Size() == 4) return {{at(0), at(1)}, {at(2), at(3)}};
  for (const auto& [name, anchors] : NAMED_ANCHORS) {
    if (name == json.StringOr()) return anchors;
  }
  throw JsonError(fmt::format("{} is no anchor", json.Dump()));
}

Insets ParseInsets(const Json& json) {
  const auto at = [&](int index) { return json[index].AsFloat(); };
  if (json.IsNumber()) return {json.AsFloat(), json.AsFloat(), json.AsFloat(), json.AsFloat()};
  if (json.IsArray() && json.Size() == 2) return {at(0), at(1), at(0), at(1)};
  if (json.IsArray() && json.Size() == 4) return {at(0), at(1), at(2), at(3)};
  throw JsonError("expected a number, [horizontal, vertical] or [left, top, right, bottom]");
}

}  // namespace

void FieldTraits<Insets>::Read(void* value, const Json& json, FieldReader&) {
  *static_cast<Insets*>(value) = ParseInsets(json);
}

Json FieldTraits<Insets>::Write(const void* value, FieldWriter&) {
  const auto& insets = *static_cast<const Insets*>(value);
  return Json::Array({insets.left, insets.top, insets.right, insets.bottom});
}

void FieldTraits<Insets>::Copy(void* to, const void* from, const RefMap&) {
  *static_cast<Insets*>(to) = *static_cast<const Insets*>(from);
}

void FieldTraits<Anchors>::Read(void* value, const Json& json, FieldReader&) {
  *static_cast<Anchors*>(value) = ParseAnchors(json);
}

Json FieldTraits<Anchors>::Write(const void* value, FieldWriter&) {
  const auto& anchors = *static_cast<const Anchors*>(value);
  // Names are not kept: "top" is written as [0.5, 1, 0.5, 1], which ParseAnchors reads back as the
  // same anchors.
  return Json::Array({anchors.min.x, anchors.min.y, anchors.max.x, anchors.max.y});
}

void FieldTraits<Anchors>::Copy(void* to, const void* from, const RefMap&) {
  *static_cast<Anchors*>(to) = *static_cast<const Anchors*>(from);
}

UiRect& UiRect::Of(SceneObject& object) { return *object.GetOrAddComponent<UiRect>(); }

Ref<UiRect> UiRect::Create(std::string_view name, Ref<SceneObject> parent) {
  const auto object = SceneObject::Create(name, parent);
  object->SetLayer(parent ? parent->Layer() : UI_LAYER);
  return Of(*object);
}

// `_placedAt` is listed so that the copy of a live rectangle does not take its position for a move.
void UiRect::Describe(Fields& fields) { VELKOR_FIELDS(fields, _anchor, _pivot, _pos, _size, _margin, _placedAt); }

// Without an explicit anchor each axis is decided by its size: (200, 0) is centred across and
// fills the parent's height.
Anchors UiRect::GetAnchors() const {
  if (_anchor) return *_anchor;
  Anchors anchors;
  for (const int axis : {0, 1}) {
    if (_size[axis] != 0) continue;
    anchors.min[axis] = 0;
    anchors.max[axis] = 1;
  }
  return anchors;
}

Vec2 UiRect::Pivot() const { return _pivot ? *_pivot : GetAnchors().Center(); }

void UiRect::SetAnchors(Anchors anchors) {
  PrepareChange();
  _anchor = anchors;
  Refresh();
}

void UiRect::SetPivot(Vec2 pivot) {
  PrepareChange();
  _pivot = pivot;
  Refresh();
}

void UiRect::Place(Vec2 corner, Vec2 position, Vec2 size) {
  // Takes in a pending move now; otherwise SetSizeDelta would add it to the new `_pos`.
  PrepareChange();
  _anchor = Anchors::At(corner);
  _pivot = corner;
  _pos = position;
  _margin = {};
  SetSizeDelta(size);
}

void UiRect::Stretch(Insets margin) {
  PrepareChange();
  _anchor = Anchors::Stretch();
  _pos = {};
  _margin = margin;
  SetSizeDelta({});
}

Vec2 UiRect::AnchoredPosition() {
  FollowTransform();
  return _pos;
}

void UiRect::SetAnchoredPosition(Vec2 position) {
  FollowTransform();
  _pos = position;
  Refresh();
}

void UiRect::SetSizeDelta(Vec2 size) {
  // A first size must be stored before PrepareChange fixes the implied anchors. A fresh rectangle
  // given (200, 50) is thus centred at that size, not stretched to its parent plus 200 by 50.
  if (!_anchor && _size == Vec2{}) _size = size;
  PrepareChange();
  _size = size;
  // A slot hides the new size from Refresh, which can then find nothing changed and return before
  // its own MarkDirty.
  if (_slot) Layout::MarkDirty(Node());
  Refresh();
}

void UiRect::SetSize(Vec2 size) {
  SetWidth(size.x);
  SetHeight(size.y);
}

void UiRect::SetExtent(int axis, float extent) {
  // As in SetSizeDelta, for one axis: a positive extent makes the implied anchors meet there
  // instead of stretching.
  if (!_anchor && extent > 0) _size[axis] = extent;
  PrepareChange();
  Vec2 size = _size;
  UiRect* parent = _slot ? nullptr : ParentRect();
  // Takes off the span that the anchors already give: 300 wide, stretched without margin over a
  // parent of 800, is stored as -500. With a slot or no parent rectangle the extent is stored as
  // it is.
  size[axis] = extent - (parent ? AnchorArea(parent->LocalRect()).Size()[axis] : 0);
  SetSizeDelta(size);
}

// An empty parent leaves just the margin's share of AnchorArea, so the offsets are measured from
// the anchors and include the margin.
Vec2 UiRect::OffsetMin() { return AnchoredPosition() - Scale(_size, Pivot()) + AnchorArea({}).Min(); }
Vec2 UiRect::OffsetMax() { return OffsetMin() + _size + AnchorArea({}).Size(); }

void UiRect::SetOffsets(Vec2 min, Vec2 max) {
  PrepareChange();
  _margin = {};
  // The reverse of AreaIn, with the margin folded into position and size: corners (10, 20) and
  // (110, 60) with a central pivot give position (60, 40) and size (100, 40).
  _pos = min + Scale(max - min, Pivot());
  SetSizeDelta(max - min);
}

const Rect& UiRect::LocalRect() {
  if (!_resolved) Refresh();
  return _rect;
}

Vec2 UiRect::ScreenToLocal(Vec2 screenPoint) { return ScreenSpace::Of(Node()).ToLocal(Node(), screenPoint); }
Vec2 UiRect::LocalToScreen(Vec2 localPoint) { return ScreenSpace::Of(Node()).ToScreen(Node(), localPoint); }

Rect UiRect::ScreenRect() {
  const Rect rect = LocalRect();
  const ScreenSpace space = ScreenSpace::Of(Node());
  Vec2 min{INF, INF}, max{-INF, -INF};
  // Under rotation any corner can be the outermost, so all four are needed; the result is the
  // upright box around them.
  for (const Vec2 corner : {Vec2{0, 0}, Vec2{1, 0}, Vec2{0, 1}, Vec2{1, 1}}) {
    const Vec2 point = space.ToScreen(Node(), rect.Min() + Scale(rect.Size(), corner));
    min = Min(min, point);
    max = Max(max, point);
  }
  return Rect::FromCorners(min, max);
}

void UiRect::SetSlot(std::optional<Rect> slot) {
  // Must come before the slot is set, since FollowTransform ignores slotted rectangles. The move
  // is then kept for when the slot is taken back.
  FollowTransform();
  _slot = slot;
  Refresh();
}

void UiRect::OnEnable() {
  Refresh();
  Layout::MarkDirty(Node());
}

void UiRect::OnDisable() {
  if (_slot && Node().Parent()) Layout::MarkDirty(*Node().Parent());
}

void UiRect::OnReparented() {
  UiRect* parent = ParentRect();
  if (!parent || !parent->GetComponent<LayoutGroup>()) _slot.reset();
  // A changed local position means that the object was to stay where it was in the world. Setting
  // `_placedAt` to where the anchors would put it under the new parent lets Refresh count the gap
  // as a move and add it to `_pos`. With an unchanged position it goes where the anchors say.
  const bool keptWorldPose = Node().LocalPosition().XY() != _placedAt;
  if (parent && keptWorldPose) _placedAt = PivotIn(AreaIn(parent->LocalRect()));
  Refresh();
}

UiRect* UiRect::ParentRect() const {
  const auto parent = Node().Parent();
  if (!parent) return nullptr;
  if (const auto rect = parent->GetComponent<UiRect>()) return rect.Get();
  // A plain parent under a canvas is given a rectangle here. For null, Refresh takes the size
  // alone and leaves the object's position untouched.
  return !parent->IsTemplate() && Canvas::RootOf(*parent) ? &Of(*parent) : nullptr;
}

/// Along an axis where the anchors meet, the margin only pushes the rectangle away from the side that it holds on to.
Rect UiRect::AnchorArea(const Rect& parent) const {
  const Anchors anchors = GetAnchors();
  Vec2 min = parent.Min() + Scale(parent.Size(), anchors.min);
  Vec2 max = parent.Min() + Scale(parent.Size(), anchors.max);
  const Vec2 before{_margin.left, _margin.bottom}, after{_margin.right, _margin.top};
  for (const int axis : {0, 1}) {
    const bool meet = anchors.min[axis] == anchors.max[axis];
    // Anchored left this is +left, anchored right -right, and in the middle half the difference:
    // 30 left and 10 right push by 10.
    const float push = Lerp(before[axis], -after[axis], anchors.min[axis]);
    min[axis] += meet ? push : before[axis];
    max[axis] += meet ? push : -after[axis];
  }
  return Rect::FromCorners(min, max);
}

Rect UiRect::AreaIn(const Rect& parent) const {
  if (_slot) return *_slot;
  const Rect area = AnchorArea(parent);
  // Size grows about the pivot: anchors meeting at 400 with position 10, size 100 and a central
  // pivot give 360 to 460.
  const Vec2 min = area.Min() + _pos - Scale(_size, Pivot());
  return Rect::FromCorners(min, min + area.Size() + _size);
}

/// Fixes what was only implied, so that changing one thing does not change another.
void UiRect::PrepareChange() {
  FollowTransform();
  _pivot = Pivot();
  _anchor = GetAnchors();
}

void UiRect::FollowTransform() {
  const Vec2 position = Node().LocalPosition().XY();
  if (position == _placedAt || _slot || !ParentRect()) return;
  _pos += position - _placedAt;
  _placedAt = position;
}

void UiRect::Refresh() {
  Vec2 size = _size;
  if (UiRect* parent = ParentRect()) {
    const Rect parentRect = parent->LocalRect();
    // Has to run before the position is written below, which would wipe out a move made directly
    // on the object.
    FollowTransform();
    const Rect area = AreaIn(parentRect);
    size = area.Size();
    _placedAt = PivotIn(area);
    const Vec3 position = Node().LocalPosition();
    if (position.XY() != _placedAt) Node().SetLocalPosition({_placedAt.x, _placedAt.y, position.z});
  }
  const Vec2 min = -Scale(size, Pivot());
  const Rect rect{min.x, min.y, size.x, size.y};
  // Moving a rectangle can change its size in the last bits, which is no reason to lay anything out again.
  const bool same = Distance(rect.Min(), _rect.Min()) + Distance(rect.Size(), _rect.Size()) < 0.005f;
  // The first run always goes on, so that children and listeners are served. `_resolved` is set
  // before the children refresh, as they call back into LocalRect. On an early return `_rect`
  // keeps its old value, so small changes add up until they count.
  if (std::exchange(_resolved, true) && same) return;

  _rect = rect;
  for (const auto& child : Node().Children()) {
    if (const auto childRect = child->GetComponent<UiRect>()) childRect->Refresh();
  }
  Layout::MarkDirty(Node());
  resized();
}

}  // namespace velkor
