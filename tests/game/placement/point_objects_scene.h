/*
 * Gives tests of edge, corner and free objects a common way to build definitions, place them on a
 * grid and read the result back. Definitions get templates generated from JSON, the placing
 * helpers hand them to the grid, and the outcome can be read from the grid's cell records or from
 * the list filled by the hub's placement signal. The heir must assign the grid before it calls a
 * helper that places, chooses or looks up, since these use it unchecked.
 */
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "engine/base/json.h"
#include "engine/scene/asset.h"
#include "game/placement/grid/grid_manager.h"
#include "game/placement/modes/buildable_object_destroyer.h"
#include "game/placement/objects/buildable_object.h"
#include "game/placement/objects/buildable_object_so.h"
#include "tests/game/placement/grid_scene.h"

namespace velkor {

/// What the tests of edge, corner and free objects share on either plane: the scene's destroyer beside the hub, the
/// placed objects as the hub announces them, definitions made to measure and the cell records they are read back
/// from. The heir makes `grid`, of 2 m cells.
template <class Grid>
class PointObjectsScene : public GridScene {
 protected:
  using FourWay = FourDirectionalRotation;
  using EightWay = EightDirectionalRotation;
  using Corner = CornerObjectCellDirection;
  using Side = EdgeObjectCellDirection;

  // Listening starts here, before the heir's constructor body can make a grid, so placements on
  // that grid are recorded from the first one.
  PointObjectsScene() {
    destroyer = manager->Node().AddComponent<BuildableObjectDestroyer>();
    manager->buildableObjectDestroyer = destroyer;
    placed = manager->OnBuildableObjectPlaced.Connect(
        [this](Ref<Tessarel>, Ref<BuildableObject> object) { placedObjects.push_back(object); });
  }

  // The counter gives each template of one fixture its own asset path, so a later one does not
  // reuse an earlier name. The doubled braces are fmt escapes: with the default fields the text
  // becomes an object whose "components" entry maps the component's name to {}.
  Ref<SceneObject> Template(std::string_view component, std::string_view fields = "{}") {
    return Assets::MakeTemplate(fmt::format("placement-test/point-object{}", ++_templates),
                                Json::Parse(fmt::format(R"({{"components": {{"{}": {}}}}})", component, fields)));
  }

  /// An edge `cells` cells long, lying along its own x axis.
  Ref<BuildableEdgeObjectSO> Edge(int cells) {
    const auto edge = Assets::Create<BuildableEdgeObjectSO>();
    // Cells are 2 m wide, so the length in metres is twice the count: three cells give an
    // objectScale of [6, 1, 0.2].
    edge->randomPrefabs = {
        {.objectPrefab = Template("BuildableEdgeObject", fmt::format(R"({{"objectScale": [{}, 1, 0.2]}})", 2 * cells)),
         .probability = 1}};
    edge->buildableEdgeObjectCategorySO = edgeCategory;
    edge->placementType = EdgeObjectPlacementType::SinglePlacement;
    return edge;
  }

  Ref<BuildableCornerObjectSO> Post() {
    const auto post = Assets::Create<BuildableCornerObjectSO>();
    post->randomPrefabs = {{.objectPrefab = Template("BuildableCornerObject"), .probability = 1}};
    post->buildableCornerObjectCategorySO = cornerCategory;
    return post;
  }

  // Without an argument the category stays empty; unlike the edge and corner definitions, no
  // shared one is filled in.
  Ref<BuildableFreeObjectSO> Prop(Ref<BuildableFreeObjectCategorySO> category = {}) {
    const auto prop = Assets::Create<BuildableFreeObjectSO>();
    prop->randomPrefabs = {{.objectPrefab = Template("BuildableFreeObject"), .probability = 1}};
    prop->buildableFreeObjectCategorySO = category;
    prop->customSurfaceLayerMask = LayerMask::Of(TERRAIN_LAYER);
    return prop;
  }

  /// Placed directly, as the save's restore does.
  Ref<BuildableEdgeObject> PlaceEdge(const Ref<BuildableEdgeObjectSO>& edge, Vec3 at, FourWay direction,
                                     bool flipped = false, bool ignoreReplacement = false) {
    Ref<BuildableEdgeObject> object;
    std::optional<RandomPrefabs> entry;
    // The call's own result is dropped. The reference starts empty, so a test learns of a
    // placement by checking what is returned.
    grid->TryInitializeBuildableEdgeObjectSinglePlacement(at, edge, direction, flipped, false, ignoreReplacement, 0,
                                                          false, object, entry, {});
    return object;
  }

  // Just the eight-way turn can be chosen; the four-way one is passed as North whatever the
  // definition's rotation type.
  Ref<BuildableCornerObject> PlaceCorner(const Ref<BuildableCornerObjectSO>& post, Vec3 at,
                                         EightWay eight = EightWay::North) {
    Ref<BuildableCornerObject> object;
    std::optional<RandomPrefabs> entry;
    grid->TryInitializeBuildableCornerObjectSinglePlacement(at, post, FourWay::North, eight, 0, false, false, 0, false,
                                                            object, entry, {});
    return object;
  }

  // Reads the record of one side of a cell on level 0, and gives an empty reference when nothing
  // of the shared edge category is there. An edge whose category a test has replaced is therefore
  // not found.
  Ref<BuildableEdgeObject> EdgeAt(Int2 cell, Side side) {
    GridCellData data = grid->GetCellData(cell, 0);
    // The map is a reference obtained from the local cell data, which has to stay alive until the
    // lookup is done.
    auto& map = side == Side::North   ? data.GetBuildableEdgeObjectNorthData()
                : side == Side::East  ? data.GetBuildableEdgeObjectEastData()
                : side == Side::South ? data.GetBuildableEdgeObjectSouthData()
                                      : data.GetBuildableEdgeObjectWestData();
    const auto found = map.find(edgeCategory);
    return found == map.end() ? Ref<BuildableEdgeObject>() : found->second;
  }

  // One post can be looked up from several cells, as the corner that cells have in common carries
  // a different name in each: the north-east corner of (3, 4) is the south-west corner of (4, 5).
  Ref<BuildableCornerObject> CornerAt(Int2 cell, Corner corner) {
    GridCellData data = grid->GetCellData(cell, 0);
    auto& map = corner == Corner::NorthEast   ? data.GetBuildableCornerObjectNorthEastData()
                : corner == Corner::SouthEast ? data.GetBuildableCornerObjectSouthEastData()
                : corner == Corner::SouthWest ? data.GetBuildableCornerObjectSouthWestData()
                                              : data.GetBuildableCornerObjectNorthWestData();
    const auto found = map.find(cornerCategory);
    return found == map.end() ? Ref<BuildableCornerObject>() : found->second;
  }

  // Keeps the order in which the hub announced the objects and skips those that do not cast to the
  // wanted kind.
  template <class Kind>
  std::vector<Ref<Kind>> Placed() const {
    std::vector<Ref<Kind>> kind;
    for (const auto& object : placedObjects) {
      if (const auto cast = object.template As<Kind>()) kind.push_back(cast);
    }
    return kind;
  }

  // No frame is run here, so a test that depends on one must step the world itself.
  void Choose(const Ref<BuildableObjectSO>& definition) {
    grid->SetInputActiveBuildableObjectSO(definition, std::nullopt, false);
  }

  Ref<BuildableObjectDestroyer> destroyer;
  Ref<Grid> grid;
  // Shared by the definitions made above, so two edges from separate calls still count as the same
  // category, and likewise two posts.
  Ref<BuildableEdgeObjectCategorySO> edgeCategory = Assets::Create<BuildableEdgeObjectCategorySO>();
  Ref<BuildableCornerObjectCategorySO> cornerCategory = Assets::Create<BuildableCornerObjectCategorySO>();
  // Entries are only added, so an object destroyed later in a test is still listed; use the cell
  // records to see what stands now.
  std::vector<Ref<BuildableObject>> placedObjects;
  // Declared after the list its handler writes to, and so destroyed before it.
  Connection placed;

 private:
  int _templates = 0;
};

}  // namespace velkor
