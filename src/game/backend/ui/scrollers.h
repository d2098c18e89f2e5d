#pragma once

// The list views of the backend's windows. `BaseScroller` keeps one row for each entry and only ever adds rows;
// `PreloadScroller` shows any number of entries on a fixed pool of rows, moving a row from one end of the pool to the
// other as the list scrolls, so that a long list costs no more than a short one.

#include <algorithm>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/fields.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/layout.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/widgets/scroll_view.h"

namespace velkor::backend {

/// What a row of a `PreloadScroller` of T does: draws one entry. A row template carries one component that does.
template <class T>
class IScrollableItem {
 public:
  virtual ~IScrollableItem() = default;
  virtual void Display(const T& entry) = 0;
};

enum class ScrollerSide { VERTICAL = 0, HORISONTAL = 1, NONE = 2 };

/// One row for each entry, made from `ItemPrefab` under `Root` when more are needed than ever before. Owners fill the
/// rows in their `OnSpawn` handler.
class BaseScroller : public Component {
 public:
  Ref<SceneObject> Root;
  Signal<Ref<SceneObject>, int> OnSpawn;
  std::vector<Ref<SceneObject>> AllItems;
  Ref<SceneObject> ItemPrefab;

  void Describe(Fields& fields);

  /// Hides every row, then shows `count` of them; rows made from an earlier template are kept.
  void SpawnItems(Ref<SceneObject> prefab, int count);
  void Clear();
  void Resize(int count);

 protected:
  virtual void OnItemSpawn(Ref<SceneObject> item, int index) { OnSpawn(item, index); }
};

/// The list's entries on at most `PoolCount` rows. `PoolIndex` is the entry on the first row; the rows show the
/// entries that follow it in pool order. When the list moves by itself (a fling, the wheel, the keys) past the
/// threshold of `DeltaToPreload`, one row goes from one end of the pool to the other, shows the next entry there, and
/// the content moves by one row the other way, so that what the player sees does not jump. Rows are not recycled
/// while a finger drags the list.
template <class T>
class PreloadScroller : public Component {
 public:
  Ref<SceneObject> Root;
  int PoolCount = 10;
  ScrollerSide Direction = ScrollerSide::VERTICAL;
  std::vector<Ref<SceneObject>> PoolItems;
  std::vector<T> List;
  Ref<SceneObject> UIPrefab;
  bool IsInited = false;
  bool IsDragging = false;
  Ref<StackLayout> Layout;
  int PoolIndex = 0;

  void Describe(Fields& fields) { VELKOR_FIELDS(fields, Root, PoolCount, Direction); }

  bool NeedToExtend() const { return PoolCount < static_cast<int>(List.size()); }
  Ref<ScrollView> Scroll() {
    if (!scroll) scroll = GetComponent<ScrollView>();
    return scroll;
  }
  Ref<ScrollView> GetScroll() { return Scroll(); }

  /// Shows `entries` from the first, on the pool made by the first call.
  const std::vector<Ref<SceneObject>>& Spawn(Ref<SceneObject> prefab, const std::vector<T>& entries) {
    List = entries;
    UIPrefab = prefab;
    PoolIndex = 0;
    Init();
    ResetSroll();
    const int shown = std::min(static_cast<int>(List.size()), static_cast<int>(PoolItems.size()));
    for (int i = 0; i < shown; ++i) Show(PoolItems[i], List[i]);
    return PoolItems;
  }

  /// Adds an entry at the end, as a chat does: a full pool drops its oldest entry and moves that row to the end.
  void PushNew(const T& entry) {
    List.push_back(entry);
    if (NeedToExtend()) {
      List.erase(List.begin());
      if (PoolItems.empty()) return;
      const auto row = TakeFirstRow();
      if (row) Show(row, List.back());
    } else if (const int last = static_cast<int>(List.size()) - 1; last < static_cast<int>(PoolItems.size())) {
      Show(PoolItems[last], List.back());
    }
  }

  void HideAll() {
    for (const auto& row : PoolItems) {
      if (row) row->SetActive(false);
    }
  }

  void ResetSroll() {
    PoolIndex = 0;
    IsDragging = false;
    if (const auto view = Scroll()) view->SetOffset({});
  }

  void MoveNext() {
    const int entries = static_cast<int>(List.size());
    if (PoolCount + PoolIndex >= entries || PoolCount >= entries || PoolItems.empty()) return;
    ++PoolIndex;
    const auto row = TakeFirstRow();
    ShiftContent(row, -1);
    if (row) Show(row, List[PoolCount + PoolIndex - 1]);
  }

  void MovePrev() {
    if (PoolIndex <= 0 || PoolCount >= static_cast<int>(List.size()) || PoolItems.empty()) return;
    --PoolIndex;
    const auto row = PoolItems.back();
    PoolItems.pop_back();
    PoolItems.insert(PoolItems.begin(), row);
    if (row) row->SetSiblingIndex(0);
    ShiftContent(row, 1);
    if (row) Show(row, List[PoolIndex]);
  }

  /// Hears the scroll view's moves.
  void OnScrollMove() {
    if (!NeedToExtend() || IsDragging || Direction == ScrollerSide::NONE || !Scroll()) return;
    const float d = DeltaToPreload();
    const Vec2 position = Scroll()->NormalizedPosition();
    if (Direction == ScrollerSide::VERTICAL) {
      if (position.y <= d) {
        MoveNext();
      } else if (position.y >= 1 - d) {
        MovePrev();
      }
    } else if (position.x >= d) {
      MoveNext();
    } else if (position.x <= 1 - d) {
      MovePrev();
    }
  }

  virtual void OnBeginDrag() { IsDragging = true; }
  virtual void OnEndDrag() { IsDragging = false; }
  /// How far into the list, as a share of its range, a move recycles a row.
  virtual float DeltaToPreload() const = 0;

 protected:
  Ref<ScrollView> scroll;  // NOLINT(readability-identifier-naming): the name the Part gives it

 private:
  /// Makes the pool on first use; a pool made larger since gets the rows it lacks.
  void Init() {
    if (IsInited) HideAll();
    if (!IsInited) {
      if (const auto view = Scroll()) {
        Listen(view->scrolled, [this] { OnScrollMove(); });
        Listen(view->dragBegan, [this] { OnBeginDrag(); });
        Listen(view->dragEnded, [this] { OnEndDrag(); });
        if (view->content) Layout = view->content->template GetComponent<StackLayout>();
      }
    }
    IsInited = true;
    while (static_cast<int>(PoolItems.size()) < PoolCount) {
      const auto row = Instantiate(UIPrefab, Root);
      if (row) row->SetActive(false);
      PoolItems.push_back(row);
    }
  }

  /// The first row of the pool, made the last.
  Ref<SceneObject> TakeFirstRow() {
    const auto row = PoolItems.front();
    PoolItems.erase(PoolItems.begin());
    PoolItems.push_back(row);
    if (row && row->Parent()) row->SetSiblingIndex(row->Parent()->ChildCount());
    return row;
  }

  /// Moves the content by the length of `row` and the spacing, toward the start (-1) or the end (1) of the list.
  void ShiftContent(const Ref<SceneObject>& row, float sign) {
    if (!row || !Scroll()) return;
    const int axis = Direction == ScrollerSide::HORISONTAL ? 0 : 1;
    const float step = UiRect::Of(*row).Size()[axis] + (Layout ? Layout->spacing : 0);
    Vec2 by;
    by[axis] = sign * step;
    Scroll()->Shift(by);
  }

  static void Show(const Ref<SceneObject>& row, const T& entry) {
    if (!row) return;
    row->SetActive(true);
    if (auto* item = row->GetInterface<IScrollableItem<T>>()) item->Display(entry);
  }
};

/// Where to scroll a scroll view's content so that a child of it is in view.
namespace ScrollUtils {
/// −(the viewport's local position + the child's), after the layout is brought up to date.
Vec2 GetSnapToPositionToBringChildIntoView(ScrollView& scroll, SceneObject& child);
/// The same with both objects' anchored positions.
Vec2 GetAnchoredSnapToPositionToBringChildIntoView(ScrollView& scroll, SceneObject& child);
}  // namespace ScrollUtils

}  // namespace velkor::backend
