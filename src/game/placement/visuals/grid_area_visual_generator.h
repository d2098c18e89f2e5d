#pragma once

#include <cstdint>
#include <vector>

#include "game/placement/visuals/grid_quad_visual.h"

namespace velkor {

class BuildableObject;
class BuildableObjectMover;
class BuildableObjectSelector;
class Tessarel;

/// Whether an area visual sits on a placed object or stands alone in the scene.
enum class IsAttachedToABuildableObject : std::int32_t { Yes = 0, No = 1 };

/// Marks an area's cells. On a placed object it starts hidden and shows while the object is selected or moved, as set;
/// standing alone it shows in the grid modes it is set for. It fades in and out; on a preview it shows nothing or,
/// when allowed, follows the preview and bends onto the ground as it goes.
class GridAreaVisualGenerator final : public GridQuadVisual {
 public:
  GridAxis gridAxis = GridAxis::XZ;
  bool updateOnPositionChange = false;  ///< bend again when it moves
  IsAttachedToABuildableObject isAttachedToABuildableObject = IsAttachedToABuildableObject::Yes;
  Ref<BuildableObject> buildableObject;
  bool deactivateOnGhostMode = true;  ///< on a preview: make no quads at all
  bool deactivateAfterBuild = true;   ///< on a placed object: start hidden
  bool toggleOnSelect = false;
  bool toggleOnMove = false;
  bool activateOnDefaultMode = true;
  bool activateOnBuildMode = true;
  bool activateOnDestroyMode = true;
  bool activateOnSelectMode = true;
  bool activateOnMoveMode = true;

  void Describe(Fields& fields);

  void SetInputEnableGridAreaVisual();
  void SetInputDisableGridAreaVisual();
  bool CanDisplayOnGridMode(GridMode gridMode) const;
  bool GetIsShown() const { return objectsActiveSelf; }

  void OnActiveGridModeChanged(Ref<Tessarel> gridSystem, GridMode gridMode);
  void OnSelectedByBuildableObjectSelectorDelegate(Ref<BuildableObject> object);
  void OnDeselectedByBuildableObjectSelectorDelegate(Ref<BuildableObject> object);
  void OnBuildableObjectStartMovingByBuildableObjectMoverDelegate(Ref<BuildableObject> object);
  void OnBuildableObjectEndMovingByBuildableObjectMoverDelegate(Ref<BuildableObject> object);

 private:
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  Task<> LateSubscribe();
  Task<> FadeIn();
  Task<> FadeOut();
  void StartFade(Task<> fade);
  bool IsOwn(const Ref<BuildableObject>& object) const;

  // NOLINTBEGIN(readability-identifier-naming)
  bool objectsActiveSelf = true;
  bool isInstantiatedByGhostObject = false;
  // NOLINTEND(readability-identifier-naming)
  TaskHandle _fade;
  std::vector<Connection> _connections;
};

/// The plain twin of the area visual: always shown, laid on the plane of the active grid system and rebuilt whenever
/// that changes.
class GridCellIndicatorVisualGenerator final : public GridQuadVisual {
 public:
  void Describe(Fields& fields) { GridQuadVisual::Describe(fields); }

  void OnActiveTessarelChanged(Ref<Tessarel> gridSystem);
  GridAxis Axis() const;

 private:
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // NOLINTNEXTLINE(readability-identifier-naming)
  Ref<Tessarel> activeTessarel;
  Connection _activeTessarelChanged;
};

}  // namespace velkor
