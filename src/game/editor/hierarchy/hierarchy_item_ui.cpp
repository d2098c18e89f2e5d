/*
 * Paints one row of the list and passes its clicks to the owning hierarchy, which decides what
 * becomes selected. Setup has to run first: it finds the background and label that SetSelected and
 * UpdateLabel work on.
 */
#include "game/editor/hierarchy/hierarchy_item_ui.h"

#include <string>

#include "engine/scene/register.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/widgets/button.h"
#include "game/editor/hierarchy/mission_editor_hierarchy.h"
#include "game/placement/objects/buildable_object.h"

namespace velkor {
namespace {

const RegisterTypes<HierarchyItemUI> registered;

}  // namespace

Ref<BuildableObject> HierarchyItemUI::Object() const {
  // A player slot's type or an empty payload gives a null pointer here, and so an empty reference.
  const auto* object = std::get_if<Ref<BuildableObject>>(&_data);
  return object ? *object : Ref<BuildableObject>();
}

void HierarchyItemUI::Setup(std::string_view name, HierarchyItemType type, HierarchyPayload data,
                            Ref<MissionEditorHierarchy> owner, Color selectedBackground, Color selectedText) {
  _type = type;
  _data = data;
  _hierarchy = owner;
  _selectedBgColor = selectedBackground;
  _selectedTextColor = selectedText;
  _background = Node().GetOrAddComponent<UiImage>();
  // Read while the row is unselected; taken from a selected row, the highlight would become its
  // normal colour.
  _originalBgColor = _background->color;
  _label = Node().GetComponentInChildren<Text>(Search::IncludeInactive);
  if (_label) {
    UpdateLabel(name);
    _originalTextColor = _label->color;
  }
  const Ref<Button> button = Node().GetOrAddComponent<Button>();
  // The row calls through `this`, and the connection is kept in a member.
  _clicked = button->clicked.Connect([this] { OnClick(); });
}

void HierarchyItemUI::SetSelected(bool selected) {
  _isSelected = selected;
  if (_background) {
    _background->color = selected ? _selectedBgColor : _originalBgColor;
    // A row that shades downwards is painted flat while it is selected.
    if (_background->gradient) _background->gradient = _background->color;
  }
  if (_label) _label->color = selected ? _selectedTextColor : _originalTextColor;
}

void HierarchyItemUI::UpdateLabel(std::string_view name) {
  // "Tank" is shown as "    Tank"; callers pass the bare name.
  if (_label) _label->SetText(std::string(INDENT) + std::string(name));
}

void HierarchyItemUI::OnClick() {
  if (_hierarchy) _hierarchy->SelectItem(Ref<HierarchyItemUI>(this));
}

}  // namespace velkor
