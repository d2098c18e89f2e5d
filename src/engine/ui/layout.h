#pragma once

#include <vector>

#include "engine/ui/text_style.h"
#include "engine/ui/ui_rect.h"

namespace velkor {

/// Places its object's active children. A child gets the "size" of its `UiRect` along an axis where that is above zero,
/// and otherwise what its content asks for. Changes show by the end of the frame, or at `Layout::Rebuild`.
class LayoutGroup : public Component {
 public:
  Insets padding;

  void Describe(Fields& fields);

  virtual float PreferredWidth() = 0;
  virtual float PreferredHeight(float width) = 0;
  virtual void Arrange() = 0;

 protected:
  std::vector<UiRect*> Items() const;

 private:
  void OnEnable() override;
  void OnDisable() override;
  void OnChildrenChanged() override;
};

/// What rows and columns share.
class StackLayout : public LayoutGroup {
 public:
  float spacing = 8;
  Align align;
  bool stretch = true;  ///< children without a size across the stack fill it
  bool shrink = false;  ///< children without a size give way when the stack is too short
  bool equal = false;   ///< children share the stack's length evenly

  void Describe(Fields& fields);
  float PreferredWidth() override;
  float PreferredHeight(float width) override;
  void Arrange() override;

 protected:
  explicit StackLayout(int axis) : align(axis == 0 ? Align::Left : Align::TopLeft), _axis(axis) {}

 private:
  std::vector<float> Lengths(std::span<UiRect* const> items, Vec2 room) const;
  float Breadth(UiRect& item, float length, float room) const;

  int _axis;
};

class RowLayout final : public StackLayout {
 public:
  RowLayout() : StackLayout(0) {}
};

class ColumnLayout final : public StackLayout {
 public:
  ColumnLayout() : StackLayout(1) {}
};

/// Equal cells, row after row.
class GridLayout final : public LayoutGroup {
 public:
  Vec2 cellSize{100, 100};
  Vec2 spacing{8, 8};
  int columns = 0;           ///< 0: as many as fit
  bool stretch = false;      ///< widen the cells to fill a row
  bool fillLastRow = false;  ///< widen the cells of a short last row to fill it, so no cell is left empty
  Align align = Align::TopLeft;

  void Describe(Fields& fields);
  float PreferredWidth() override;
  float PreferredHeight(float width) override;
  void Arrange() override;

 private:
  int ColumnsIn(float width) const;
};

/// What a child asks of its layout group, beyond its size.
class LayoutElement final : public Component {
 public:
  float grow = 0;  ///< its share of a stack's spare length; it starts from its "size", not from its content
  Vec2 minSize;
  bool ignore = false;  ///< keeps its anchors

  void Describe(Fields& fields);
};

/// Sizes its object to its text or layout group.
class SizeFitter final : public Component {
 public:
  bool width = false;
  bool height = true;

  void Describe(Fields& fields);

 private:
  void OnEnable() override;
};

namespace Layout {

/// Lays out an object and all below it now.
void Rebuild(SceneObject& object);

/// Something that bears on the object's size, or on its children's places, has changed.
void MarkDirty(SceneObject& object);

/// Does all pending layout now.
void Flush();

float PreferredWidth(SceneObject& object);
float PreferredHeight(SceneObject& object, float width);
inline float PreferredHeight(SceneObject& object) { return PreferredHeight(object, UiRect::Of(object).Width()); }

}  // namespace Layout
}  // namespace velkor
