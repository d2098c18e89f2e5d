// The object browser and the building options of the placement panel.

#include <algorithm>

#include "engine/ui/sprite.h"
#include "engine/ui/text.h"
#include "game/placement/grid/grid_manager.h"
#include "game/placement/grid/tessarel.h"
#include "game/placement/modes/buildable_object_mover.h"
#include "game/placement/objects/buildable_object_so.h"
#include "game/placement/panels/grid_ui_manager.h"
#include "game/placement/panels/panel_elements.h"

namespace velkor {
namespace {

using namespace panel_elements;

/// The first active label on or beneath an object, depth first.
Ref<Text> FirstActiveLabel(SceneObject& object) {
  // An object that is not active is passed over itself, but the search still goes on into its
  // children. The caller gets an empty reference when no label qualifies.
  if (object.IsActive()) {
    if (const Ref<Text> label = object.GetComponent<Text>()) return label;
  }
  for (const Ref<SceneObject>& child : object.Children()) {
    if (!child) continue;
    if (const Ref<Text> label = FirstActiveLabel(*child)) return label;
  }
  return {};
}

// Takes a null or childless object and answers with an empty reference, so callers need a single
// test before they use the child.
Ref<SceneObject> FirstChild(const Ref<SceneObject>& object) {
  return object && object->ChildCount() > 0 ? object->Child(0) : Ref<SceneObject>{};
}

// Decides whether the end-points button is offered. SinglePlacement, BoxPlacement and
// PaintPlacement all give false.
bool IsWireLike(GridObjectPlacementType type) {
  using enum GridObjectPlacementType;
  return type == WireBoxPlacement || type == FourDirectionWirePlacement || type == LShapedPlacement;
}

// Corner types are an enum of their own, so the same three names are tested again. Both overloads
// have to change together if grid and corner objects are to keep offering the end-points button
// alike.
bool IsWireLike(CornerObjectPlacementType type) {
  using enum CornerObjectPlacementType;
  return type == WireBoxPlacement || type == FourDirectionWirePlacement || type == LShapedPlacement;
}

/// Every definition of a grid system's four lists, in their order.
std::vector<Ref<BuildableObjectSO>> DefinitionsOf(Tessarel& tessarel) {
  // The order of these loops matters beyond this function: it sets the order of the buttons and,
  // through the first category found, which category opens by default. Null entries are carried
  // over, so callers test each one.
  std::vector<Ref<BuildableObjectSO>> all;
  for (const auto& each : tessarel.GetBuildableGridObjectSOList()) all.emplace_back(each);
  for (const auto& each : tessarel.GetBuildableEdgeObjectSOList()) all.emplace_back(each);
  for (const auto& each : tessarel.GetBuildableCornerObjectSOList()) all.emplace_back(each);
  for (const auto& each : tessarel.GetBuildableFreeObjectSOList()) all.emplace_back(each);
  return all;
}

}  // namespace

void BuildableObjectsUIPanelData::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, buildableObjectsUIPanel, buildablesContentUIPanel, buildablesTemplateButton,
                categoriesContentUIPanel, categoriesTemplateButton);
}

// A field that is left out of this list never reaches `fields`, so a new button or picture in the
// struct needs an entry here too.
void BuildingOptionsUIPanelData::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, buildingOptionsUIPanel, rotateLeftButton, rotateRightButton, flipButton, placementTypeButton,
                swapSpawnOnlyAtEndPointsButton, increaseSplineSpaceButton, decreaseSplineSpaceButton,
                splineSpaceChangeAmount, swapSplineConnectionButton, resetSplinePlacementButton, placementTypeUIPanel,
                singlePlacementButton, boxPlacementButton, wireBoxPlacementButton, lShapedPlacementButton,
                wirePlacementButton, paintPlacementButton, splinePlacementButton, singlePlacementTypeImage,
                boxPlacementTypeImage, wireBoxPlacementTypeImage, lShapedPlacementTypeImage, wirePlacementTypeImage,
                paintPlacementTypeImage, splinePlacementTypeImage, swapSpawnOnlyAtEndPointsTrueImage,
                swapSpawnOnlyAtEndPointsFalseImage, swapSplineConnectionTrueImage, swapSplineConnectionFalseImage);
}

// Without a grid manager, or when the manager has no mover to give, this counts as not moving. The
// panels use it to behave differently while an already placed object is being carried.
bool GridUIManager::IsMoving() const {
  Ref<BuildableObjectMover> mover;
  return gridManager && gridManager->TryGetBuildableObjectMover(mover) && mover->GetIsMovingStarted();
}

// The browser.

void GridUIManager::HandleBuildableObjectsUIPanelActiveSelf(GridMode gridMode) {
  // The panel follows the grid mode only when the display option is on and the panel passes
  // HasGroup. The panel and its enabled flag go to the fades together.
  const Ref<SceneObject>& panel = buildableObjectsUIPanelData.buildableObjectsUIPanel;
  if (!displayBuildableObjectsPanelOnBuildMode || !HasGroup(panel)) return;
  if (gridMode != GridMode::BuildMode) {
    // Build mode during a move matches neither branch, so the panel stays as it was: the browser
    // does not open while an object is being moved, and one that is already open is not closed
    // here.
    FadeOut(panel, isBuildableObjectsUIPanelEnabled);
  } else if (!IsMoving()) {
    FadeIn(panel, isBuildableObjectsUIPanelEnabled);
  }
}

void GridUIManager::ClearButtons(std::map<Ref<BuildableObjectUICategorySO>, Ref<SceneObject>>& buttons) {
  // The stored click connections go first, before the buttons they belong to are destroyed. The
  // handlers capture `this` and a category, and none of them should be kept for a button that is
  // gone.
  _categoryClicks.clear();
  for (const auto& [category, element] : buttons) {
    if (!element) continue;
    Destroy(element);
  }
  // The map is emptied only after the loop, because erasing entries inside it would invalidate the
  // iteration. Emptying it also keeps later highlighting from touching destroyed elements.
  buttons.clear();
}

void GridUIManager::ClearButtons(std::map<Ref<BuildableObjectSO>, Ref<SceneObject>>& buttons) {
  // Works like the category overload but on the buildable connections, so either set of buttons
  // can be rebuilt without dropping the clicks of the other.
  _buildableClicks.clear();
  for (const auto& [definition, element] : buttons) {
    if (!element) continue;
    Destroy(element);
  }
  buttons.clear();
}

// Shared by categories and buildables. The template must not be null, since its scale is read
// here; both callers check it first. An empty result means that no copy could be made, and callers
// skip that entry.
Ref<SceneObject> GridUIManager::CreateButton(const Ref<SceneObject>& templateButton, const Ref<SceneObject>& content,
                                             const Ref<Sprite>& icon) {
  const Ref<SceneObject> copy = Instantiate(templateButton, content);
  if (!copy) return {};
  // The template's own local scale is written back after the copy has been put under the content
  // panel, so the copy matches the template whatever the parenting did to it. The copy is then
  // switched on, which lets the template itself stay hidden.
  copy->SetLocalScale(templateButton->LocalScale());
  copy->SetActive(true);
  // The icon belongs to the first child, not to the copy's root. The root's image is the one
  // tinted later to show the active category. With no icon the child keeps the template's picture.
  const Ref<SceneObject> first = FirstChild(copy);
  if (icon && first) {
    if (const Ref<UiImage> image = first->GetComponent<UiImage>()) image->sprite = icon;
  }
  return copy;
}

// Rebuilds the whole browser: it collects the categories in use, makes their buttons, rebuilds the
// buildables, then picks a category and filters by it. If the category panel or template is unset
// it returns before any of this, so the buildables are not rebuilt from here either.
void GridUIManager::HandleBuildableObjectsUICategories() {
  const BuildableObjectsUIPanelData& data = buildableObjectsUIPanelData;
  if (!data.categoriesContentUIPanel || !data.categoriesTemplateButton) return;
  buildableObjectUICategorySOList.clear();
  ClearButtons(instantiatedUICategoryObjectsDictionary);
  // With no active grid system the lists stay empty, so the old buttons are removed and no new
  // ones appear.
  if (activeTessarel) {
    for (const Ref<BuildableObjectSO>& definition : DefinitionsOf(*activeTessarel)) {
      const Ref<BuildableObjectUICategorySO> category =
          definition ? definition->buildableObjectUICategorySO : Ref<BuildableObjectUICategorySO>{};
      // Keeps the first appearance of each category and drops repeats. Definitions with categories
      // A, B, A give the list A, B, and A becomes the active one below. Definitions without a
      // category add nothing.
      if (category && std::find(buildableObjectUICategorySOList.begin(), buildableObjectUICategorySOList.end(),
                                category) == buildableObjectUICategorySOList.end()) {
        buildableObjectUICategorySOList.push_back(category);
      }
    }
  }
  for (const Ref<BuildableObjectUICategorySO>& category : buildableObjectUICategorySOList) {
    const Ref<SceneObject> copy =
        CreateButton(data.categoriesTemplateButton, data.categoriesContentUIPanel, category->categoryIcon);
    if (!copy) continue;
    // Recorded before the button is looked up, so a copy whose first child has no Button is still
    // found and destroyed on the next rebuild.
    instantiatedUICategoryObjectsDictionary[category] = copy;
    if (const Ref<SceneObject> first = FirstChild(copy)) {
      if (const Ref<Button> button = first->GetComponent<Button>()) {
        // The category is captured by value. The loop variable refers into a list that is cleared
        // on the next rebuild, so a captured reference could dangle.
        _categoryClicks.push_back(button->clicked.Connect([this, category] { OnCategoryButtonPressed(category); }));
      }
    }
  }
  // Must run before the filter at the end, which switches the buildable buttons on or off by
  // category and can only reach buttons that already exist.
  HandleBuildableObjectsUIBuildables();
  // The first category becomes active after each rebuild, replacing the player's earlier choice.
  // If no category was found, the previous value is left in place.
  if (!buildableObjectUICategorySOList.empty()) activeBuildableObjectUICategorySO = buildableObjectUICategorySOList[0];
  HandleActiveBuildableObjectUICategorySOInteraction();
}

// Makes one button for each non-null definition, whatever its category. CreateButton leaves them
// all switched on, so the category filter has to run afterwards to hide those that do not belong.
void GridUIManager::HandleBuildableObjectsUIBuildables() {
  const BuildableObjectsUIPanelData& data = buildableObjectsUIPanelData;
  if (!data.buildablesContentUIPanel || !data.buildablesTemplateButton) return;
  buildableObjectSOList.clear();
  ClearButtons(instantiatedUIBuildableObjectsDictionary);
  // The list is a copy of the grid system's definitions and may hold null entries, which the loop
  // skips without removing them.
  if (activeTessarel) buildableObjectSOList = DefinitionsOf(*activeTessarel);
  for (const Ref<BuildableObjectSO>& definition : buildableObjectSOList) {
    if (!definition) continue;
    const Ref<SceneObject> copy =
        CreateButton(data.buildablesTemplateButton, data.buildablesContentUIPanel, definition->objectIcon);
    if (!copy) continue;
    instantiatedUIBuildableObjectsDictionary[definition] = copy;
    if (const Ref<SceneObject> first = FirstChild(copy)) {
      if (const Ref<Button> button = first->GetComponent<Button>()) {
        // Captures the definition by value for the same reason as the category buttons do: the
        // list behind the loop variable is replaced on a rebuild.
        _buildableClicks.push_back(
            button->clicked.Connect([this, definition] { OnBuildableButtonPressed(definition); }));
      }
    }
  }
}

// Brings both sets of buttons into line with the active category. It creates and destroys nothing,
// so it can be called again whenever the category changes.
void GridUIManager::HandleActiveBuildableObjectUICategorySOInteraction() {
  for (const auto& [category, element] : instantiatedUICategoryObjectsDictionary) {
    if (!element) continue;
    if (const Ref<UiImage> image = element->GetComponent<UiImage>()) {
      // Categories are compared by reference, not by name, so two categories with the same name
      // are still highlighted separately.
      image->color = category == activeBuildableObjectUICategorySO ? HIGHLIGHT_COLOR : NORMAL_COLOR;
    }
  }
  for (const auto& [definition, element] : instantiatedUIBuildableObjectsDictionary) {
    if (element && definition) {
      // A definition without a category matches only while the active category is empty too; once
      // any category is active, its button is hidden.
      element->SetActive(definition->buildableObjectUICategorySO == activeBuildableObjectUICategorySO);
    }
  }
}

// Stores the choice before refreshing, because the refresh reads the stored category. A null
// category is accepted: the label keeps its text, and only buildables without a category remain
// visible.
void GridUIManager::HandleOnCategoryButtonPressed(Ref<BuildableObjectUICategorySO> category) {
  activeBuildableObjectUICategorySO = category;
  if (const Ref<SceneObject>& templateButton = buildableObjectsUIPanelData.categoriesTemplateButton) {
    if (const Ref<Text> label = FirstActiveLabel(*templateButton); label && category) {
      label->SetText(category->categoryName);
    }
  }
  HandleActiveBuildableObjectUICategorySOInteraction();
}

// The label keeps its text for a null definition, but the null is still passed on to the grid
// systems.
void GridUIManager::HandleOnBuildableButtonPressed(Ref<BuildableObjectSO> buildableObjectSO) {
  if (const Ref<SceneObject>& templateButton = buildableObjectsUIPanelData.buildablesTemplateButton) {
    if (const Ref<Text> label = FirstActiveLabel(*templateButton); label && buildableObjectSO) {
      label->SetText(buildableObjectSO->objectName);
    }
  }
  // The selection goes through InAllGrids and not just to the active grid system, unlike the
  // placement type and spline settings, which change the active one only.
  InAllGrids([&](Tessarel& tessarel) { tessarel.SetInputActiveBuildableObjectSO(buildableObjectSO, {}, true); });
}

// The building options.

void GridUIManager::WireBuildingOptions() {
  const BuildingOptionsUIPanelData& options = buildingOptionsUIPanelData;
  // Turned the other way round from the selection panel's buttons, as the panel has always had them.
  Wire(options.rotateLeftButton,
       [this] { InAllGrids([](Tessarel& t) { t.SetInputBuildableObjectClockwiseRotation(true); }); });
  Wire(options.rotateRightButton,
       [this] { InAllGrids([](Tessarel& t) { t.SetInputBuildableObjectCounterClockwiseRotation(true); }); });
  Wire(options.flipButton, [this] { InAllGrids([](Tessarel& t) { t.SetInputBuildableEdgeObjectFlip(); }); });
  Wire(options.placementTypeButton, [this] { TogglePlacementTypePanel(); });
  Wire(options.swapSpawnOnlyAtEndPointsButton, [this] {
    if (!activeTessarel) return;
    // The swap comes before the picture is refreshed, since the picture is chosen from the
    // definition's value as it stands after the change.
    activeTessarel->SetActiveBuildableObjectOnlySpawnAtEndPointsModeSwap();
    HandleSwapOnlySpawnEndPointsButtonImage(activeTessarel->GetActiveBuildableObjectSO());
  });
  // The amount is read once and copied into both handlers, so a later change to
  // splineSpaceChangeAmount has no effect until the buttons are wired again.
  const float spacing = options.splineSpaceChangeAmount;
  Wire(options.increaseSplineSpaceButton, [this, spacing] {
    if (activeTessarel) activeTessarel->SetInputIncreaseBuildableFreeObjectSplineSpacing(spacing);
  });
  Wire(options.decreaseSplineSpaceButton, [this, spacing] {
    if (activeTessarel) activeTessarel->SetInputDecreaseBuildableFreeObjectSplineSpacing(spacing);
  });
  Wire(options.swapSplineConnectionButton, [this] {
    if (!activeTessarel) return;
    // As with the end-points button, the mode is swapped first and the picture then follows the
    // definition's new closedSpline value.
    activeTessarel->SetActiveBuildableFreeObjectSplineConnectionModeSwap();
    HandleswapSplineConnectionButtonImage(activeTessarel->GetActiveBuildableObjectSO());
  });
  Wire(options.resetSplinePlacementButton,
       [this] { InAllGrids([](Tessarel& t) { t.SetInputPlacementReset(false); }); });

  using G = GridObjectPlacementType;
  using E = EdgeObjectPlacementType;
  using C = CornerObjectPlacementType;
  using F = FreeObjectPlacementType;
  // Builds a click handler that owns copies of its four types and its picture. It has to, because
  // it runs long after this function has returned. Each button names a type for every kind of
  // object, as it cannot know which kind will be selected when it is pressed.
  const auto choice = [this](G grid, E edge, C corner, F free, const Ref<Sprite>& picture) {
    return [this, grid, edge, corner, free, picture] { ChoosePlacementType(grid, edge, corner, free, picture); };
  };
  Wire(options.singlePlacementButton, choice(G::SinglePlacement, E::SinglePlacement, C::SinglePlacement,
                                             F::SinglePlacement, options.singlePlacementTypeImage));
  // Edge types have no box placement and free types have neither box nor wire placements, so those
  // kinds fall back to SinglePlacement here and on the wire buttons below.
  Wire(options.boxPlacementButton,
       choice(G::BoxPlacement, E::SinglePlacement, C::BoxPlacement, F::SinglePlacement, options.boxPlacementTypeImage));
  Wire(options.wireBoxPlacementButton, choice(G::WireBoxPlacement, E::WireBoxPlacement, C::WireBoxPlacement,
                                              F::SinglePlacement, options.wireBoxPlacementTypeImage));
  Wire(options.lShapedPlacementButton, choice(G::LShapedPlacement, E::LShapedPlacement, C::LShapedPlacement,
                                              F::SinglePlacement, options.lShapedPlacementTypeImage));
  Wire(options.wirePlacementButton,
       choice(G::FourDirectionWirePlacement, E::FourDirectionWirePlacement, C::FourDirectionWirePlacement,
              F::SinglePlacement, options.wirePlacementTypeImage));
  Wire(options.paintPlacementButton, choice(G::PaintPlacement, E::PaintPlacement, C::PaintPlacement, F::PaintPlacement,
                                            options.paintPlacementTypeImage));
  // Only free objects have a spline type; for the other three kinds this choice amounts to
  // SinglePlacement.
  Wire(options.splinePlacementButton, choice(G::SinglePlacement, E::SinglePlacement, C::SinglePlacement,
                                             F::SplinePlacement, options.splinePlacementTypeImage));
}

void GridUIManager::TogglePlacementTypePanel() {
  const Ref<SceneObject>& panel = buildingOptionsUIPanelData.placementTypeUIPanel;
  if (!HasGroup(panel)) return;
  // The flag tested here is the one handed to both fades and also to the fade after a type has
  // been chosen, so all three have to share it for the toggle to match what is on screen.
  if (isPlacementTypeUIPanelEnabled) {
    FadeOut(panel, isPlacementTypeUIPanelEnabled);
  } else {
    FadeIn(panel, isPlacementTypeUIPanelEnabled);
  }
}

// Applies the new type first, then puts its picture on the type button, and lastly refreshes the
// options and closes the chooser. The refresh reads the type back from the active definition, so
// it has to come after the change.
void GridUIManager::ChoosePlacementType(GridObjectPlacementType grid, EdgeObjectPlacementType edge,
                                        CornerObjectPlacementType corner, FreeObjectPlacementType free,
                                        const Ref<Sprite>& picture) {
  if (activeTessarel) activeTessarel->SetActiveBuildableObjectSOPlacementType(grid, edge, corner, free);
  const Ref<UiImage> image = ImageOf(buildingOptionsUIPanelData.placementTypeButton);
  // The picture is optional: when none is assigned the button keeps its old one, while the
  // placement type still changes.
  if (picture && image) image->sprite = picture;
  CompleteSetPlacementTypeButtonClick();
}

void GridUIManager::CompleteSetPlacementTypeButtonClick() {
  // A new type can change which options apply. After SplinePlacement is chosen for a free object,
  // for example, the four spline buttons appear; after SinglePlacement they disappear again.
  if (activeTessarel) HandleBuildingOptionsUIButtonsActiveSelf(activeTessarel->GetActiveBuildableObjectSO());
  FadeOut(buildingOptionsUIPanelData.placementTypeUIPanel, isPlacementTypeUIPanelEnabled);
}

// Called with the selected definition, or null for no selection. Null only fades the panel out and
// leaves its buttons and pictures as they were, so they do not change while it is fading.
void GridUIManager::HandleBuildingOptionsUIPanelActiveSelf(Ref<BuildableObjectSO> buildableObjectSO) {
  if (!displayBuildingOptionsPanelOnBuildMode) return;
  const Ref<SceneObject>& panel = buildingOptionsUIPanelData.buildingOptionsUIPanel;
  if (HasGroup(panel)) {
    if (buildableObjectSO) {
      FadeIn(panel, isBuildingOptionsUIPanelEnabled);
    } else {
      FadeOut(panel, isBuildingOptionsUIPanelEnabled);
    }
  }
  if (buildableObjectSO) {
    HandleBuildingOptionsUIButtonsActiveSelf(buildableObjectSO);
    HandleBuildingOptionsUIPlacementTypeButtonImage(buildableObjectSO);
    HandleSwapOnlySpawnEndPointsButtonImage(buildableObjectSO);
    HandleswapSplineConnectionButtonImage(buildableObjectSO);
  }
  // Started last, so that the reduced set of buttons for a move is applied over the normal set
  // chosen just above.
  if (IsMoving()) StartTask(HandleBuildingOptionsUIButtonsActiveSelfForMoving(buildableObjectSO));
}

// Works out every flag from the kind of object and its current type, then applies them together. A
// corner object with LShapedPlacement shows the end-points, box and three wire buttons, and hides
// flip and everything to do with splines.
void GridUIManager::HandleBuildingOptionsUIButtonsActiveSelf(const Ref<BuildableObjectSO>& definition) {
  const BuildingOptionsUIPanelData& o = buildingOptionsUIPanelData;
  bool flip = false, endPoints = false, spline = false, box = false, wires = false, splineChoice = false;
  if (const auto grid = definition.As<BuildableGridObjectSO>()) {
    endPoints = IsWireLike(grid->placementType);
    box = wires = true;
  } else if (definition.As<BuildableEdgeObjectSO>()) {
    // Edge objects get the wire types but no box button, and the end-points button stays hidden
    // for them even when their type is a wire one.
    flip = wires = true;
  } else if (const auto corner = definition.As<BuildableCornerObjectSO>()) {
    endPoints = IsWireLike(corner->placementType);
    box = wires = true;
  } else if (const auto free = definition.As<BuildableFreeObjectSO>()) {
    // The two flags differ on purpose: the button that chooses splines is offered for every free
    // object, while the spacing, connection and reset buttons need the spline type to be in use.
    spline = free->placementType == FreeObjectPlacementType::SplinePlacement;
    splineChoice = true;
  } else {
    // A null definition or one of another kind leaves every button as it is, because nothing has
    // been applied yet.
    return;
  }
  SetHolderActive(o.flipButton, flip);
  SetHolderActive(o.swapSpawnOnlyAtEndPointsButton, endPoints);
  for (const Ref<Button>* button : {&o.increaseSplineSpaceButton, &o.decreaseSplineSpaceButton,
                                    &o.swapSplineConnectionButton, &o.resetSplinePlacementButton}) {
    SetHolderActive(*button, spline);
  }
  SetHolderActive(o.singlePlacementButton, true);
  SetHolderActive(o.paintPlacementButton, true);
  SetHolderActive(o.boxPlacementButton, box);
  for (const Ref<Button>* button : {&o.wireBoxPlacementButton, &o.lShapedPlacementButton, &o.wirePlacementButton}) {
    SetHolderActive(*button, wires);
  }
  SetHolderActive(o.splinePlacementButton, splineChoice);
}

void GridUIManager::HandleBuildingOptionsUIPlacementTypeButtonImage(const Ref<BuildableObjectSO>& definition) {
  const BuildingOptionsUIPanelData& o = buildingOptionsUIPanelData;
  const Ref<UiImage> image = ImageOf(o.placementTypeButton);
  if (!o.splinePlacementTypeImage || !image || !definition) return;
  // One generic lambda serves four separate enums. An empty result stands for a type without an
  // assigned picture, and the button then keeps the one it has.
  const auto pictureOf = [&](auto type) -> Ref<Sprite> {
    using Type = decltype(type);
    // The branch has to be chosen at compile time: the free enum lacks the wire names used in the
    // other branch, and an ordinary `if` would still have to compile them.
    if constexpr (std::is_same_v<Type, FreeObjectPlacementType>) {
      switch (type) {
        case Type::SinglePlacement: return o.singlePlacementTypeImage;
        case Type::PaintPlacement: return o.paintPlacementTypeImage;
        case Type::SplinePlacement: return o.splinePlacementTypeImage;
      }
    } else {
      if (type == Type::SinglePlacement) return o.singlePlacementTypeImage;
      if (type == Type::PaintPlacement) return o.paintPlacementTypeImage;
      if (type == Type::WireBoxPlacement) return o.wireBoxPlacementTypeImage;
      if (type == Type::FourDirectionWirePlacement) return o.wirePlacementTypeImage;
      if (type == Type::LShapedPlacement) return o.lShapedPlacementTypeImage;
      // The edge enum has no BoxPlacement, so this test must be dropped for it when the lambda is
      // instantiated.
      if constexpr (!std::is_same_v<Type, EdgeObjectPlacementType>) {
        if (type == Type::BoxPlacement) return o.boxPlacementTypeImage;
      }
    }
    return {};
  };
  Ref<Sprite> picture;
  if (const auto grid = definition.As<BuildableGridObjectSO>()) picture = pictureOf(grid->placementType);
  if (const auto edge = definition.As<BuildableEdgeObjectSO>()) picture = pictureOf(edge->placementType);
  if (const auto corner = definition.As<BuildableCornerObjectSO>()) picture = pictureOf(corner->placementType);
  if (const auto free = definition.As<BuildableFreeObjectSO>()) picture = pictureOf(free->placementType);
  if (picture) image->sprite = picture;
}

void GridUIManager::HandleSwapOnlySpawnEndPointsButtonImage(const Ref<BuildableObjectSO>& definition) {
  const BuildingOptionsUIPanelData& o = buildingOptionsUIPanelData;
  const Ref<UiImage> image = ImageOf(o.swapSpawnOnlyAtEndPointsButton);
  if (!o.swapSpawnOnlyAtEndPointsTrueImage || !o.swapSpawnOnlyAtEndPointsFalseImage || !image || !definition) return;
  // Three outcomes are needed: true, false and no such setting. Edge and free objects leave it
  // empty, and the picture is then not touched instead of being shown as false.
  std::optional<bool> endPoints;
  if (const auto grid = definition.As<BuildableGridObjectSO>()) endPoints = grid->spawnOnlyAtEndPoints;
  if (const auto corner = definition.As<BuildableCornerObjectSO>()) endPoints = corner->spawnOnlyAtEndPoints;
  if (endPoints)
    image->sprite = *endPoints ? o.swapSpawnOnlyAtEndPointsTrueImage : o.swapSpawnOnlyAtEndPointsFalseImage;
}

void GridUIManager::HandleswapSplineConnectionButtonImage(const Ref<BuildableObjectSO>& definition) {
  const BuildingOptionsUIPanelData& o = buildingOptionsUIPanelData;
  const Ref<UiImage> image = ImageOf(o.swapSplineConnectionButton);
  // Only free objects carry closedSpline, so any other kind ends at the check below with the
  // picture unchanged.
  const auto free = definition.As<BuildableFreeObjectSO>();
  if (!o.swapSplineConnectionTrueImage || !o.swapSplineConnectionFalseImage || !image || !free) return;
  image->sprite = free->closedSpline ? o.swapSplineConnectionTrueImage : o.swapSplineConnectionFalseImage;
}

// The definition is taken by value because this coroutine is suspended and resumes after its
// caller has returned; a reference parameter could dangle by then.
Task<> GridUIManager::HandleBuildingOptionsUIButtonsActiveSelfForMoving(Ref<BuildableObjectSO> definition) {
  const BuildingOptionsUIPanelData& o = buildingOptionsUIPanelData;
  const bool known = definition.As<BuildableGridObjectSO>() || definition.As<BuildableEdgeObjectSO>() ||
                     definition.As<BuildableCornerObjectSO>() || definition.As<BuildableFreeObjectSO>();
  if (known) {
    // During a move the type and spline options are all hidden, and only flip is left, for edge
    // objects. The rotation buttons and the type button are not touched here.
    SetHolderActive(o.flipButton, static_cast<bool>(definition.As<BuildableEdgeObjectSO>()));
    for (const Ref<Button>* button :
         {&o.swapSpawnOnlyAtEndPointsButton, &o.increaseSplineSpaceButton, &o.decreaseSplineSpaceButton,
          &o.swapSplineConnectionButton, &o.resetSplinePlacementButton, &o.singlePlacementButton,
          &o.paintPlacementButton, &o.boxPlacementButton, &o.wireBoxPlacementButton, &o.lShapedPlacementButton,
          &o.wirePlacementButton, &o.splinePlacementButton}) {
      SetHolderActive(*button, false);
    }
  }
  // Waiting until the end of the frame lets the type picture be written after other changes made
  // to it during the same frame.
  co_await EndOfFrame();
  HandleBuildingOptionsUIPlacementTypeButtonImage(definition);
}

}  // namespace velkor
