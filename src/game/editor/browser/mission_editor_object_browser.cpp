/*
 * Collects the definitions that the registered grids list, builds a tab for each category and an
 * entry for each definition from two templates, and shows the entries of the active category.
 * Setup waits for the end of the frame, takes the hub from the editor panel and builds the tabs
 * before the entries. A click on a tab recolours and filters; a click on an entry hands its
 * definition to the grids. Mode changes from the hub switch the whole palette on and off.
 */
#include "game/editor/browser/mission_editor_object_browser.h"

#include <algorithm>

#include "engine/scene/register.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/localization.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/widgets/button.h"
#include "game/editor/browser/ui_holder.h"
#include "game/editor/screen/custom_game_editor_panel.h"
#include "game/editor/units/mission_editor_unit_categories.h"
#include "game/placement/grid/grid_manager.h"
#include "game/placement/grid/tessarel.h"
#include "game/placement/objects/buildable_object_so.h"

namespace velkor {
namespace {

const RegisterTypes<MissionEditorObjectBrowser> registered;

// The connections go first, so that no click handler is left for a button about to be destroyed.
// Holders that are already gone are skipped, and both containers end up empty for the rebuild.
template <class Key>
void ClearButtons(std::map<Key, Ref<UIHolder>>& buttons, std::vector<Connection>& clicks) {
  clicks.clear();
  for (const auto& [key, holder] : buttons) {
    if (holder) Destroy(holder->Node());
  }
  buttons.clear();
}

// Takes any list whose elements convert to the base Ref. Nulls are dropped here, which lets the
// Refresh methods and Filter dereference a definition without a test.
template <class List>
void AppendDefinitions(std::vector<Ref<BuildableObjectSO>>& into, const List& list) {
  for (const auto& definition : list) {
    if (definition) into.push_back(definition);
  }
}

}  // namespace

void MissionEditorObjectBrowser::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, editorPanel, categoriesContent, categoryTemplate, buildablesContent, buildableTemplate);
}

void MissionEditorObjectBrowser::Start() {
  StartTask(InitializeAtEndOfFrame());
  // Entries hold finished text, so they have to be named again when the language changes. Tabs are
  // left out because their LocalizedText holds a key.
  Listen(Localization::LocaleChanged(), [this] {
    for (const auto& [definition, entry] : _buildableButtons) {
      if (definition && entry && entry->text) entry->text->SetText(EditorObjectName(definition));
    }
  });
}

// The grids register during their first frame; by its end every one that the scene holds is in the hub's list.
Task<> MissionEditorObjectBrowser::InitializeAtEndOfFrame() {
  co_await EndOfFrame();
  // Without a panel the hub stays null, AllDefinitions gives an empty list and the palette is
  // built with nothing in it.
  _gridManager = editorPanel ? editorPanel->gridManager : Ref<GridManager>();
  if (_gridManager) {
    _modeChanged = _gridManager->OnActiveGridModeChanged.Connect(
        [this](Ref<Tessarel> tessarel, GridMode mode) { OnGridModeChanged(tessarel, mode); });
  }
  // The templates are hidden but go on serving as sources; MakeButton switches each copy on
  // itself.
  if (categoryTemplate) categoryTemplate->Node().SetActive(false);
  if (buildableTemplate) buildableTemplate->Node().SetActive(false);
  // Tabs come first because they set the active category, which the Filter at the end of
  // RefreshBuildables compares against.
  RefreshCategories();
  RefreshBuildables();
  // Unless a mode change has already been reported, the mode is still None, so this hides the
  // palette until BuildMode arrives.
  UpdateVisibility();
}

void MissionEditorObjectBrowser::OnDestroy() { _modeChanged.Disconnect(); }

// Repeats are kept: a definition listed by two grids appears twice, and the Refresh methods take
// out the doubles.
std::vector<Ref<BuildableObjectSO>> MissionEditorObjectBrowser::AllDefinitions() const {
  std::vector<Ref<BuildableObjectSO>> definitions;
  if (!_gridManager) return definitions;
  for (const Ref<Tessarel>& grid : _gridManager->GetTessarelSystemsList()) {
    if (!grid) continue;
    AppendDefinitions(definitions, grid->GetBuildableGridObjectSOList());
    AppendDefinitions(definitions, grid->GetBuildableEdgeObjectSOList());
    AppendDefinitions(definitions, grid->GetBuildableCornerObjectSOList());
    AppendDefinitions(definitions, grid->GetBuildableFreeObjectSOList());
  }
  return definitions;
}

// Gives null without a template. Without a container the copy goes beside its template.
Ref<UIHolder> MissionEditorObjectBrowser::MakeButton(const Ref<UIHolder>& from, const Ref<SceneObject>& into) const {
  if (!from) return {};
  const Ref<UIHolder> holder = Instantiate(from, into ? into : from->Node().Parent());
  if (!holder) return {};
  holder->Node().SetLocalScale(from->Node().LocalScale());
  holder->Node().SetActive(true);
  // Has to come before Recolor touches the copy, so that the colours kept are the unlit ones.
  holder->RememberColors();
  return holder;
}

void MissionEditorObjectBrowser::RefreshCategories() {
  ClearButtons(_categoryButtons, _categoryClicks);
  _categories.clear();
  for (const Ref<BuildableObjectSO>& definition : AllDefinitions()) {
    const Ref<BuildableObjectUICategorySO> category = definition->buildableObjectUICategorySO;
    // The linear search keeps the order of first use: definitions in categories B, A, B give the
    // tabs B, A. Definitions without a category add no tab.
    if (category && std::ranges::find(_categories, category) == _categories.end()) _categories.push_back(category);
  }
  for (const Ref<BuildableObjectUICategorySO>& category : _categories) {
    const Ref<UIHolder> tab = MakeButton(categoryTemplate, categoriesContent);
    // The category stays in _categories and can still be selected; only its tab is missing.
    if (!tab) continue;
    if (tab->icon && category->categoryIcon) tab->icon->sprite = category->categoryIcon;
    // A tab's name is a key of the string table, or plain text.
    if (tab->text) tab->text->Node().GetOrAddComponent<LocalizedText>()->SetKey(category->categoryName);
    if (tab->button)
      _categoryClicks.push_back(tab->button->clicked.Connect([this, category] { SelectCategory(category); }));
    _categoryButtons[category] = tab;
  }
  // A rebuild goes back to the first tab. With no categories at all, _activeCategory keeps its
  // former value.
  if (!_categories.empty()) SelectCategory(_categories.front());
}

void MissionEditorObjectBrowser::RefreshBuildables() {
  ClearButtons(_buildableButtons, _buildableClicks);
  _buildables.clear();
  for (const Ref<BuildableObjectSO>& definition : AllDefinitions()) {
    if (std::ranges::find(_buildables, definition) == _buildables.end()) _buildables.push_back(definition);
  }
  for (const Ref<BuildableObjectSO>& definition : _buildables) {
    const Ref<UIHolder> entry = MakeButton(buildableTemplate, buildablesContent);
    if (!entry) continue;
    if (entry->icon && definition->objectIcon) entry->icon->sprite = definition->objectIcon;
    if (entry->text) entry->text->SetText(EditorObjectName(definition));
    if (entry->button) {
      _buildableClicks.push_back(entry->button->clicked.Connect([this, definition] { SelectBuildable(definition); }));
    }
    _buildableButtons[definition] = entry;
  }
  // Copies leave MakeButton switched on, so they must be filtered at once or the entries of every
  // category would show together.
  Filter();
}

void MissionEditorObjectBrowser::SelectCategory(const Ref<BuildableObjectUICategorySO>& category) {
  _activeCategory = category;
  Recolor();
  Filter();
}

void MissionEditorObjectBrowser::SelectBuildable(const Ref<BuildableObjectSO>& definition) {
  if (!_gridManager) return;
  // A grid that does not list the definition keeps its own.
  for (const Ref<Tessarel>& grid : _gridManager->GetTessarelSystemsList()) {
    if (grid) grid->SetInputActiveBuildableObjectSO(definition, std::nullopt, true);
  }
}

void MissionEditorObjectBrowser::Recolor() {
  // Without a panel the chosen tab gets default colours; the other tabs still return to their own.
  const Color selectedBg = editorPanel ? editorPanel->selectedBgColor : Color{};
  const Color selectedText = editorPanel ? editorPanel->selectedTextColor : Color{};
  for (const auto& [category, tab] : _categoryButtons) {
    if (!tab) continue;
    const bool active = category == _activeCategory;
    if (tab->bg) tab->bg->color = active ? selectedBg : tab->originalBgColor;
    if (tab->text) tab->text->color = active ? selectedText : tab->originalTextColor;
    if (tab->icon) tab->icon->color = active ? selectedText : tab->originalIconColor;
  }
}

void MissionEditorObjectBrowser::Filter() {
  for (const auto& [definition, entry] : _buildableButtons) {
    // Two nulls compare equal, so a definition without a category shows only while no category is
    // active.
    if (entry) entry->Node().SetActive(definition->buildableObjectUICategorySO == _activeCategory);
  }
}

void MissionEditorObjectBrowser::OnGridModeChanged(const Ref<Tessarel>&, GridMode mode) {
  // The mode of whichever grid reported last counts; the grid itself is not looked at.
  _currentGridMode = mode;
  UpdateVisibility();
}

// This switches off the node that carries the component itself. The way back is the hub's event
// through OnGridModeChanged, not an update of its own.
void MissionEditorObjectBrowser::UpdateVisibility() { Node().SetActive(_currentGridMode == GridMode::BuildMode); }

Ref<UIHolder> MissionEditorObjectBrowser::ButtonOf(const Ref<BuildableObjectSO>& definition) const {
  const auto found = _buildableButtons.find(definition);
  return found == _buildableButtons.end() ? Ref<UIHolder>() : found->second;
}

Ref<UIHolder> MissionEditorObjectBrowser::TabOf(const Ref<BuildableObjectUICategorySO>& category) const {
  const auto found = _categoryButtons.find(category);
  return found == _categoryButtons.end() ? Ref<UIHolder>() : found->second;
}

}  // namespace velkor
