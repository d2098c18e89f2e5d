#pragma once

#include <vector>

#include "engine/base/color.h"
#include "engine/scene/component.h"
#include "game/core/game_types.h"
#include "game/placement/grid/grid_types.h"

namespace velkor {

class BuildableObject;
class BuildableObjectSelector;
class BuildableObjectSO;
class Button;
class CustomGameEditorPanel;
class GridManager;
class Tessarel;
class Text;
class UiImage;

/// The editor's small floating panel for the fingers: turn left, turn right, place and team. While building it turns
/// the unit about to be placed, places it where the preview stands and chooses the team of new units; while selecting
/// it turns the chosen objects and swaps their team between Blue and Red. It is there only when one of these applies.
class MissionEditorBuildingOptions final : public Component {
 public:
  Ref<CustomGameEditorPanel> editorPanel;
  Ref<Button> rotateLeftButton, rotateRightButton, placeButton, teamButton;
  Ref<UiImage> teamButtonBg;
  Ref<Text> teamButtonText;  ///< names the team that its colour shows
  Color blueTeamColor{0.2f, 0.4f, 0.8f, 1};
  Color redTeamColor{0.8f, 0.2f, 0.2f, 1};
  Color noneTeamColor{0.5f, 0.5f, 0.5f, 1};
  Color groundTeamColor{0.6f, 0.4f, 0.2f, 1};
  Color airTeamColor{0.4f, 0.8f, 0.9f, 1};

  void Describe(Fields& fields);

  /// The team that a unit placed in the editor starts in.
  Team BuildModeTeam() const { return _buildModeTeam; }
  Color GetTeamColor(Team team) const;

  void OnRotateLeft();
  void OnRotateRight();
  void OnPlace();
  void OnTeamToggle();

 private:
  enum class Turn { Clockwise, CounterClockwise };

  void Start() override;
  void OnDestroy() override;
  Task<> BindAtEndOfFrame();
  void OnObjectSelected(const Ref<BuildableObject>& object);
  void OnObjectDeselected(const Ref<BuildableObject>& object);
  void Rotate(Turn turn);
  /// Gives every selected unit the other of Blue and Red; the player's slots follow a player unit among them.
  void ToggleSelectedTeam();
  void UpdateVisibility();
  void UpdateTeamButtonVisuals();
  Ref<Tessarel> ActiveGrid() const;
  bool IsBuildingDefinition(const Ref<BuildableObjectSO>& definition) const;
  /// Ends the action once the frame is over, when the deselections that it caused have been heard.
  Task<> EndActionAtEndOfFrame(std::vector<Ref<BuildableObject>> reselect);

  Ref<GridManager> _gridManager;
  Ref<BuildableObjectSelector> _selector;
  Ref<BuildableObject> _selectedObject;
  Team _buildModeTeam = Team::Red;
  bool _hasSelectedObject = false;
  bool _isProcessingAction = false;
  std::vector<Connection> _connections;
};

}  // namespace velkor
