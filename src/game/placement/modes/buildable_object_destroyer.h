#pragma once

#include <string>
#include <vector>

#include "engine/base/color.h"
#include "engine/scene/component.h"
#include "engine/scene/fields.h"
#include "engine/scene/layers.h"
#include "game/placement/grid/grid_types.h"
#include "game/placement/modes/mode_pointer.h"

namespace velkor {

class BuildableCornerObject;
class BuildableEdgeObject;
class BuildableFreeObject;
class BuildableGridObject;
class BuildableObject;
class GridManager;
class Tessarel;

/// The destroy mode: removes placed objects under the pointer, one by one or by rules. Every removal runs as a
/// command of the undo history, and the take-offs below are also what the commands themselves call back into.
/// While the mode is on, the object under the pointer hears that it would go; holding the input and dragging marks
/// every object whose pivot lies in the rectangle, and the release destroys them.
class BuildableObjectDestroyer final : public Component {
 public:
  DestroyMode destroyMode = DestroyMode::IndividualAndArea;
  float areaDestructionPadding = 10;  ///< screen pixels added to every side of the dragged rectangle
  DestructableBuildableObjectType destructableObjectType = DestructableBuildableObjectType::All;
  LayerMask destructableObjectsLayerMask;  ///< what the pointer ray hits and the rectangle takes
  Ref<SceneObject> screenSpaceSelector;    ///< the rectangle's overlay; its first child is the box
  Color selectorColor{0, 0, 0, 0};
  bool blockDestructionInGridModeDefault = true;
  bool blockDestructionInGridModeBuild = true;
  bool blockDestructionInGridModeDestroy = false;
  bool blockDestructionInSGridModeSelect = true;
  bool blockDestructionInGridModeMove = true;

  Ref<Tessarel> activeTessarel;  ///< the hub's, then that of every object handed in
  Ref<GridManager> gridManager;

  // What the placed objects hear. Each names the placed object concerned.
  using OnBuildableObjectHoverEnterDelegate = void(Ref<BuildableObject> buildableObject);
  using OnBuildableObjectHoverExitDelegate = void(Ref<BuildableObject> buildableObject);
  using OnBuildableObjectDestroyedDelegate = void(Ref<Tessarel> tessarel, Ref<BuildableObject> buildableObject);
  using OnBuildableObjectDestroyedInternalDelegate = void(Ref<Tessarel> tessarel, Ref<BuildableObject> buildableObject);
  GridEvent<OnBuildableObjectHoverEnterDelegate> OnBuildableObjectHoverEnter;
  GridEvent<OnBuildableObjectHoverExitDelegate> OnBuildableObjectHoverExit;
  /// An object left the grid, unless its remover asked for no events.
  GridEvent<OnBuildableObjectDestroyedDelegate> OnBuildableObjectDestroyed;
  /// An object left the grid, always: what keeps the lists of placed objects in step.
  GridEvent<OnBuildableObjectDestroyedInternalDelegate> OnBuildableObjectDestroyedInternal;

  void Describe(Fields& fields);
  void SetDestroyMode(DestroyMode mode) { destroyMode = mode; }

  // The input, from the grid input.
  void SetInputDestroyBuildableObject();
  void SetInputDestroyBuildableObjectComplete();
  /// Ends the hover and the rectangle.
  void SetInputGridModeReset();
  /// Ends the rectangle; the next release does nothing.
  void SetInputAreaDestructionReset();
  void SetInputDestructableBuildableObjectType(DestructableBuildableObjectType type);

  /// The objects the rectangle marks now.
  const std::vector<Ref<BuildableObject>>& GetDestructableObjectsList() const { return destructableObjectsList; }
  bool GetIsDestructionKeyHolding() const { return isDestructionKeyHolding; }

  /// Destroys a given object; without `byPassBuildableDestroyerConditions` this mode's gates apply.
  void SetInputDestroyBuildableObject(Ref<BuildableObject> buildableObject, bool byPassBuildableDestroyerConditions,
                                      bool byPassEventsAndMessages, bool detachInstead);
  /// Every listed placed object, the last first.
  void SetInputDestroyAllBuildableObjectInScene(bool byPassBuildableDestroyerConditions, bool byPassEventsAndMessages,
                                                bool detachInstead);
  /// Runs the take-off as a command, recorded when it destroyed the object; a detachment is never recorded.
  void DestroyBuildableObject(Ref<BuildableObject> buildableObject, bool byPassEventsAndMessages, bool detachInstead);

  // Taking an object out of its cells, and out of the scene unless detaching. True only when it was destroyed.
  bool TryDestroyBuildableGridObject(Ref<BuildableGridObject> object, bool byPassEventsAndMessages, bool detachInstead);
  bool TryDestroyBuildableEdgeObject(Ref<BuildableEdgeObject> object, bool byPassEventsAndMessages, bool detachInstead);
  bool TryDestroyBuildableCornerObject(Ref<BuildableCornerObject> object, bool byPassEventsAndMessages,
                                       bool detachInstead);
  bool TryDestroyBuildableFreeObject(Ref<BuildableFreeObject> object, bool byPassEventsAndMessages, bool detachInstead);
  bool TryDestroyBuildableGridObjectByUniqueID(const std::string& uniqueID, bool byPassEventsAndMessages,
                                               bool detachInstead);
  bool TryDestroyBuildableEdgeObjectByUniqueID(const std::string& uniqueID, bool byPassEventsAndMessages,
                                               bool detachInstead);
  bool TryDestroyBuildableCornerObjectByUniqueID(const std::string& uniqueID, bool byPassEventsAndMessages,
                                                 bool detachInstead);
  bool TryDestroyBuildableFreeObjectByUniqueID(const std::string& uniqueID, bool byPassEventsAndMessages,
                                               bool detachInstead);

  /// The first active placed object of the kind with that id, or none.
  static Ref<BuildableGridObject> FindBuildableGridObjectByID(const std::string& uniqueID);
  static Ref<BuildableEdgeObject> FindBuildableEdgeObjectByID(const std::string& uniqueID);
  static Ref<BuildableCornerObject> FindBuildableCornerObjectByID(const std::string& uniqueID);
  static Ref<BuildableFreeObject> FindBuildableFreeObjectByID(const std::string& uniqueID);

  /// Any value that is not a mode counts as blocked.
  bool IsDestructionBlockedByActiveGridMode(GridMode gridMode) const;
  bool IsDestructionBlockedByDestructableObjectType(const Ref<BuildableObject>& buildableObject) const;

 private:
  void Start() override;
  void Update() override;
  void OnDestroy() override;
  Task<> LateStart();
  /// The mode gate against a grid system.
  bool PassesModeGate(const Ref<Tessarel>& tessarel) const;
  void UpdateIndividualDestructionHover();
  void UpdateDestructionKeyHodling();
  /// Marks what the rectangle holds now, and unmarks what it has left.
  void UpdateScreenSpaceSelectionVisuals();
  /// Whether the rectangle may take an object at all.
  bool IsAreaCandidate(const Ref<BuildableObject>& object) const;
  /// What the rectangle takes and tells.
  mode_pointer::ScreenRectangle::Rules RectangleRules();
  void InvokeDestoryBuildableObject();
  void ResetAreaDestruction();
  void ResetIndividualDestruction();
  void InitializeScreenSpaceSelector();
  void HoverEnter(Ref<BuildableObject> object) { OnBuildableObjectHoverEnter(object); }
  void HoverExit(Ref<BuildableObject> object) { OnBuildableObjectHoverExit(object); }
  /// What every take-off ends with: the scene object goes unless detaching, and the two events.
  bool FinishTakeOff(const Ref<Tessarel>& tessarel, const Ref<BuildableObject>& object, bool byPassEventsAndMessages,
                     bool detachInstead);

  // NOLINTBEGIN(readability-identifier-naming): the names that the record gives these
  bool isDestructionKeyHolding = false;
  std::vector<Ref<BuildableObject>> destructableObjectsList;
  // NOLINTEND(readability-identifier-naming)
  mode_pointer::ObjectHover _hover;
  mode_pointer::ScreenRectangle _rectangle;
  Connection _activeTessarelChanged;
  Connection _activeGridModeChanged;
};

}  // namespace velkor
