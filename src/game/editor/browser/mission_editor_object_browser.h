#pragma once

#include <map>
#include <vector>

#include "engine/scene/component.h"
#include "game/placement/grid/grid_types.h"

namespace velkor {

class BuildableObjectSO;
class BuildableObjectUICategorySO;
class CustomGameEditorPanel;
class GridManager;
class SceneObject;
class Tessarel;
class UIHolder;

/// The mission editor's palette: a tab for each browser category that the grids' definitions name, and a button for
/// each definition, of which only the chosen tab's are shown. A click makes that definition the one every grid places
/// next. It is there only while the grid is building.
class MissionEditorObjectBrowser final : public Component {
 public:
  Ref<CustomGameEditorPanel> editorPanel;  ///< gives the hub and the colours of the chosen tab
  Ref<SceneObject> categoriesContent;
  Ref<UIHolder> categoryTemplate;
  Ref<SceneObject> buildablesContent;
  Ref<UIHolder> buildableTemplate;

  void Describe(Fields& fields);

  void SelectCategory(const Ref<BuildableObjectUICategorySO>& category);
  void SelectBuildable(const Ref<BuildableObjectSO>& definition);
  void OnGridModeChanged(const Ref<Tessarel>& tessarel, GridMode mode);
  void RefreshCategories();
  void RefreshBuildables();

  const std::vector<Ref<BuildableObjectUICategorySO>>& Categories() const { return _categories; }
  const std::vector<Ref<BuildableObjectSO>>& Buildables() const { return _buildables; }
  Ref<BuildableObjectUICategorySO> ActiveCategory() const { return _activeCategory; }
  /// None before it has been made, or for a definition it does not offer.
  Ref<UIHolder> ButtonOf(const Ref<BuildableObjectSO>& definition) const;
  Ref<UIHolder> TabOf(const Ref<BuildableObjectUICategorySO>& category) const;

 private:
  void Start() override;
  void OnDestroy() override;
  Task<> InitializeAtEndOfFrame();

  /// Every definition of every registered grid: grid, edge, corner and free objects, grid by grid.
  std::vector<Ref<BuildableObjectSO>> AllDefinitions() const;
  Ref<UIHolder> MakeButton(const Ref<UIHolder>& from, const Ref<SceneObject>& into) const;
  void Recolor();
  void Filter();
  void UpdateVisibility();

  Ref<GridManager> _gridManager;
  std::vector<Ref<BuildableObjectUICategorySO>> _categories;  ///< each once, in the order of first use
  std::vector<Ref<BuildableObjectSO>> _buildables;            ///< each once, in the order of first listing
  std::map<Ref<BuildableObjectUICategorySO>, Ref<UIHolder>> _categoryButtons;
  std::map<Ref<BuildableObjectSO>, Ref<UIHolder>> _buildableButtons;
  std::vector<Connection> _categoryClicks, _buildableClicks;  ///< dropped with their buttons
  Ref<BuildableObjectUICategorySO> _activeCategory;
  GridMode _currentGridMode = GridMode::None;
  Connection _modeChanged;
};

}  // namespace velkor
