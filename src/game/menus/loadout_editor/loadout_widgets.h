#pragma once

#include <functional>
#include <vector>

#include "engine/scene/component.h"
#include "game/menus/loadout_editor/hardpoint_cells.h"

namespace velkor {

class Button;
class Text;
class TextField;
class UiImage;

/// Shows a store: as a cell of a strip, a row of the option list or the info card. Any part may be left out.
class WeaponView final : public Component {
 public:
  Ref<UiImage> icon;
  Ref<Text> title;
  Ref<Text> countText;  ///< without one, the count follows the title
  Ref<Text> description;
  Ref<UiImage> outline;
  std::vector<Ref<SceneObject>> badges;  ///< each with a child "Word" and a child "Sign"

  void Describe(Fields& fields);

  void Show(std::string_view weapon, int count, DesignatorMark mark = DesignatorMark::None);
};

/// A row of the editor: a name, a strip of cells, and buttons that are hidden until they are offered.
class LoadoutRow final : public Component {
 public:
  using CellHandler = std::function<void(int hardpointIndex, SceneObject& cell)>;

  Ref<Text> label;
  Ref<Text> source;
  Ref<TextField> renameField;
  Ref<SceneObject> cells;
  Ref<WeaponView> cellTemplate;
  Ref<SceneObject> activeMark;
  Ref<SceneObject> lock;
  Ref<Button> viewButton;
  Ref<Button> renameButton;
  Ref<Button> deleteButton;
  Ref<Button> changeButton;
  Ref<Button> equipButton;
  float stripWidth = 690;
  float maxCellWidth = 56;

  void Describe(Fields& fields);

  /// Without a handler the cells ignore presses.
  void FillCells(std::span<const HardpointCell> strip, const CellHandler& onCellClicked);
  void Offer(Ref<Button> button, std::function<void()> action);
  void StartRename();
};

/// Asks before something is lost, and covers the screen until it is answered.
class ConfirmBox final : public Component {
 public:
  Ref<Text> message;
  Ref<Button> yesButton;
  Ref<Button> noButton;

  void Describe(Fields& fields);

  void Ask(std::string_view question, std::function<void()> onYes);

 private:
  void Awake() override;

  std::function<void()> _onYes;
};

}  // namespace velkor
