#pragma once

#include <optional>

#include "engine/scene/component.h"
#include "engine/scene/fields.h"

namespace velkor {

/// Space along the four sides. In content: 16, [horizontal, vertical] or [left, top, right, bottom].
struct Insets {
  float left = 0, top = 0, right = 0, bottom = 0;

  constexpr Vec2 Total() const { return {left + right, top + bottom}; }
  constexpr Rect Shrink(const Rect& r) const {
    return {r.x + left, r.y + bottom, r.width - left - right, r.height - top - bottom};
  }
  constexpr bool operator==(const Insets&) const = default;
};

/// The part of its parent that a rectangle holds on to, in 0..1 from the lower left. In content: "center", "top",
/// "top-left" and so on; "stretch", "stretch-x", "stretch-y"; "stretch-top" and the like for a strip along one side;
/// [x, y]; or [minX, minY, maxX, maxY].
struct Anchors {
  Vec2 min{0.5f, 0.5f};
  Vec2 max{0.5f, 0.5f};

  static constexpr Anchors At(Vec2 point) { return {point, point}; }
  static constexpr Anchors Stretch() { return {{0, 0}, {1, 1}}; }
  constexpr Vec2 Center() const { return (min + max) / 2; }
  constexpr bool operator==(const Anchors&) const = default;
};

template <>
struct FieldTraits<Insets> {
  static void Read(void* value, const Json& json, FieldReader& reader);
  static Json Write(const void* value, FieldWriter& writer);
  static void Copy(void* to, const void* from, const RefMap& copies);
};

template <>
struct FieldTraits<Anchors> {
  static void Read(void* value, const Json& json, FieldReader& reader);
  static Json Write(const void* value, FieldWriter& writer);
  static void Copy(void* to, const void* from, const RefMap& copies);
};

/// A rectangle of the UI, y up, placed by anchors in its parent's. The object's local position is where its pivot lies:
/// either may be set, and the other follows. Rotation and scale are the object's own.
///
/// Content: "anchor", "pivot", "pos", "size", "margin". Without an anchor it is centred, and fills its parent along an
/// axis that has no size. Without a pivot it turns about the point that it is anchored to.
class UiRect final : public Component {
 public:
  static constexpr int EXECUTION_ORDER = -900;

  /// The object's rectangle; one that fills the parent is added if it has none.
  static UiRect& Of(SceneObject& object);

  /// A new child of `parent` that fills it.
  static Ref<UiRect> Create(std::string_view name, Ref<SceneObject> parent);

  void Describe(Fields& fields);

  Anchors GetAnchors() const;
  void SetAnchors(Anchors anchors);
  Vec2 Pivot() const;
  void SetPivot(Vec2 pivot);

  /// Anchors and pivot both at `corner`.
  void Place(Vec2 corner, Vec2 position, Vec2 size);
  void Stretch(Insets margin = {});

  /// The pivot's offset from the anchors: "pos".
  Vec2 AnchoredPosition();
  void SetAnchoredPosition(Vec2 position);

  /// What is added to the span of the anchors, and so the whole size when they meet: "size".
  Vec2 SizeDelta() const { return _size; }
  void SetSizeDelta(Vec2 size);

  // The lower left and upper right corners, from the matching anchors.
  Vec2 OffsetMin();
  Vec2 OffsetMax();
  void SetOffsets(Vec2 min, Vec2 max);
  void SetOffsetMin(Vec2 min) { SetOffsets(min, OffsetMax()); }
  void SetOffsetMax(Vec2 max) { SetOffsets(OffsetMin(), max); }

  /// In the object's own space, whose origin is the pivot.
  const Rect& LocalRect();
  Vec2 Size() { return LocalRect().Size(); }
  float Width() { return LocalRect().width; }
  float Height() { return LocalRect().height; }

  // The resulting size, whatever the anchors.
  void SetSize(Vec2 size);
  void SetWidth(float width) { SetExtent(0, width); }
  void SetHeight(float height) { SetExtent(1, height); }
  void SetExtent(int axis, float extent);

  // Screen points are pixels from the lower left.
  Vec2 ScreenToLocal(Vec2 screenPoint);
  Vec2 LocalToScreen(Vec2 localPoint);
  Rect ScreenRect();
  bool ContainsScreenPoint(Vec2 screenPoint) { return LocalRect().Contains(ScreenToLocal(screenPoint)); }

  /// A layout group's choice, in the parent's space. It overrides the anchors until it is taken back.
  void SetSlot(std::optional<Rect> slot);
  bool HasSlot() const { return _slot.has_value(); }

  Signal<> resized;

 private:
  void OnEnable() override;
  void OnDisable() override;
  void OnReparented() override;

  UiRect* ParentRect() const;
  Rect AnchorArea(const Rect& parent) const;
  Rect AreaIn(const Rect& parent) const;
  Vec2 PivotIn(const Rect& area) const { return area.Min() + Scale(area.Size(), Pivot()); }
  void PrepareChange();
  void FollowTransform();
  void Refresh();

  std::optional<Anchors> _anchor;
  std::optional<Vec2> _pivot;
  Vec2 _pos;
  Vec2 _size;
  Insets _margin;

  std::optional<Rect> _slot;
  Rect _rect;
  Vec2 _placedAt;  ///< the local position last given to the object
  bool _resolved = false;
};

}  // namespace velkor
