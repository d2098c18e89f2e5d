#pragma once

#include <string_view>
#include <variant>

#include "engine/base/color.h"
#include "engine/scene/component.h"
#include "game/core/game_types.h"

namespace velkor {

class BuildableObject;
class MissionEditorHierarchy;
class Text;
class UiImage;

/// What a row of the mission's list stands for. Headers are `Category`, which no row is given.
enum class HierarchyItemType : std::int32_t {
  Category = 0,
  BaseMap = 1,
  TimeWeather = 2,
  MissionSettings = 3,
  Unit = 4,
  PlayerSlot = 5,
  Spawner = 6,
  Building = 7,
};

/// A placed object for unit, spawner and building rows, the slot's type for a player slot, nothing for the rest.
using HierarchyPayload = std::variant<std::monostate, Ref<BuildableObject>, PlayerUnitType>;

/// One row of the mission's list: a label behind which a click selects what it stands for.
class HierarchyItemUI final : public Component {
 public:
  static constexpr std::string_view INDENT = "    ";  ///< before every row's name, under its header

  void Describe(Fields&) {}

  HierarchyItemType ItemType() const { return _type; }
  void SetItemType(HierarchyItemType type) { _type = type; }
  const HierarchyPayload& Data() const { return _data; }
  void SetData(HierarchyPayload data) { _data = data; }
  /// The placed object of a unit, spawner or building row; none for the others.
  Ref<BuildableObject> Object() const;

  /// Takes the colours it has now as those of a row that is not selected.
  void Setup(std::string_view name, HierarchyItemType type, HierarchyPayload data, Ref<MissionEditorHierarchy> owner,
             Color selectedBackground, Color selectedText);
  bool IsSelected() const { return _isSelected; }
  void SetSelected(bool selected);
  void UpdateLabel(std::string_view name);
  void OnClick();

 private:
  HierarchyItemType _type = HierarchyItemType::Category;
  HierarchyPayload _data;
  Ref<MissionEditorHierarchy> _hierarchy;
  Ref<UiImage> _background;
  Ref<Text> _label;
  Color _originalBgColor, _originalTextColor;
  Color _selectedBgColor, _selectedTextColor;
  bool _isSelected = false;
  Connection _clicked;
};

}  // namespace velkor
