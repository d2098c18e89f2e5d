/*
 * Paints and shows heat maps over a grid system, each map being a set of textures, one per level,
 * coloured by a modifier value of the cells. At the end of its first frame LateStart connects the
 * events and, if the object grid is shown, InitializeHeatMap makes the textures. Update then
 * follows the pointer, and a held paint input changes the values under the brush and repaints
 * their texels. Values changed by areas reach PaintTexture through an event instead. An image is
 * kept next to each texture, so painting edits the image and uploads it.
 */
#include "game/placement/heatmap/grid_heat_map.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/base/scalar.h"
#include "engine/scene/clock.h"
#include "engine/scene/scene_object.h"
#include "game/placement/areas/grid_area_modifier.h"
#include "game/placement/grid/grid_manager.h"
#include "game/placement/grid/grid_plane.h"
#include "game/placement/grid/mouse_interaction_utilities.h"
#include "game/placement/grid/tessarel.h"
#include "game/placement/grid/tessarel_xz.h"

namespace velkor {
namespace {

// Follows the current rounding mode, which by default sends a tie to the even number: 2.5 gives 2
// and 3.5 gives 4, where std::round would give 3 and 4.
int RoundHalfToEven(float value) { return static_cast<int>(std::nearbyint(value)); }

/// Down onto a ground grid, along +z onto a wall.
Vec3 SecondRayDirection(const Ref<Tessarel>& tessarel) {
  // A grid system that is not a TessarelXZ counts as a wall. The vector carries the ray's length
  // as well as its direction.
  return tessarel.As<TessarelXZ>() ? Vec3{0, -1, 0} * GridHeatMap::POINTER_RAY_LENGTH
                                   : Vec3{0, 0, 1} * GridHeatMap::POINTER_RAY_LENGTH;
}

}  // namespace

void GridHeatMap::HeatMap::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, heatMapID, pixelMultiplier, textureSize, maxTextureSize, textureFilterMode, backgroundColor,
                heatMapHDROverrideColor, gridModifierSO, affectByGridAreaModifiers, modifierValueChangeAmount,
                paintingMethod, holdInterval, valueChangeType, modifierValueMaxColor, modifierValueMinColor);
}

// Lists settings; working state such as activeHeatMapIndex and the generated textures stays out.
void GridHeatMap::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, onlyGenerateFirstVerticalGrid, enableBrushPainting, customSurfaceLayerMask, heatMapList);
}

// The arithmetic.

Int2 GridHeatMap::CellToTextureCoord(Int2 cell, float pixelMultiplier, Int2 textureSize) {
  // With a multiplier of 4 and a size of 64, coordinate 3 gives 12, while coordinate 20 gives 80
  // and is clamped to 63. The max keeps the upper bound from falling below 0 when the size is 0.
  const auto scaled = [&](int coordinate, int size) {
    return std::clamp(RoundHalfToEven(pixelMultiplier * static_cast<float>(coordinate)), 0, std::max(0, size - 1));
  };
  return {scaled(cell.x, textureSize.x), scaled(cell.y, textureSize.y)};
}

Color GridHeatMap::ValueColor(const HeatMap& heatMap, float value) {
  const GridModifierSO* definition = heatMap.gridModifierSO.Get();
  const float minimum = definition ? definition->minimumValue : 0;
  const float maximum = definition ? definition->maximumValue : 0;
  // Equal bounds, which is also what a missing definition gives, would divide by zero, so they
  // take the low colour. Between 0 and 10, a value of 2.5 gives t = 0.25.
  const float t = minimum == maximum ? 0 : std::clamp((value - minimum) / (maximum - minimum), 0.0f, 1.0f);
  const Color& low = heatMap.modifierValueMinColor;
  const Color& high = heatMap.modifierValueMaxColor;
  return {low.r + (high.r - low.r) * t, low.g + (high.g - low.g) * t, low.b + (high.b - low.b) * t,
          low.a + (high.a - low.a) * t};
}

float GridHeatMap::BrushAmount(float amount, float minimumValue, float distance, float innerRadius, float outerRadius) {
  // Past the inner circle the amount fades in a line to the minimum value, not to 0. With amount
  // 5, minimum 1 and radii 1 and 3, distance 2 gives 5 + 0.5 * (1 - 5) = 3. When both radii are
  // equal, this return takes every cell the caller lets through, so the division below is not
  // reached.
  if (distance <= innerRadius) return amount;
  const float s = std::clamp((distance - innerRadius) / (outerRadius - innerRadius), 0.0f, 1.0f);
  return amount + s * (minimumValue - amount);
}

float GridHeatMap::StrokedValue(ValueChangeType type, float current, float amount, float fullAmount, float minimumValue,
                                float maximumValue) {
  // A type other than the two below replaces the old value outright. Multiplication uses the
  // unfaded amount, so its factor is the same across the brush.
  float value = amount;
  if (type == ValueChangeType::Addition) value = current + amount;
  if (type == ValueChangeType::Multiplication) value = current * fullAmount;
  // std::clamp requires a low bound that is not above the high one, which the max ensures. Adding
  // 3 to 9 under a maximum of 10 ends at 10.
  return std::clamp(value, minimumValue, std::max(minimumValue, maximumValue));
}

// Start-up.

void GridHeatMap::Awake() {
  mouseWorldPosition = {};
  tessarel = GetComponent<Tessarel>();
}

void GridHeatMap::Start() { StartTask(LateStart()); }

Task<> GridHeatMap::LateStart() {
  // The wait lets components that start in the same frame, the grid system among them, run their
  // Start before its levels are used.
  co_await EndOfFrame();
  if (const Ref<GridManager> manager = GridManager::Instance) {
    _connections.push_back(manager->OnActiveVerticalGridChanged.Connect(
        [this](Ref<Tessarel> gridSystem, int index) { OnActiveVerticalGridChanged(gridSystem, index); }));
  }
  // This event is shared by all grid systems, so the handler drops updates meant for others. Both
  // connections are made before the early exits below, and the handlers cope with having no
  // textures.
  _connections.push_back(GridAreaModifierManager::OnGridAreaModifierManagerUpdated().Connect(
      [this](Ref<GridModifierSO> definition, const std::map<Int2, float>& values, Ref<Tessarel> on,
             const GridLevel* grid, bool affectAllVerticalGrids) {
        if (on == tessarel) OnGridAreaModifierManagerUpdated(definition, values, grid, affectAllVerticalGrids);
      }));
  if (!tessarel) co_return;
  if (!tessarel->GetIsDisplayObjectGrid()) {
    const std::string_view prefix = grid_plane::LogPrefix(tessarel.As<TessarelXZ>() ? GridPlane::XZ : GridPlane::XY);
    Log::Info("{}{}: <color=red><b>Object Grid Visual is Not Enabled! Deactivating HeatMap</b></color>", prefix,
              Name());
    co_return;
  }
  // A component without maps has nothing to show; it stays as inactive as one without the object grid.
  if (heatMapList.empty()) co_return;
  activeHeatMapIndex = 0;
  InitializeHeatMap();
}

// The handlers capture this, so they must be disconnected before the object is gone.
void GridHeatMap::OnDestroy() { _connections.clear(); }

void GridHeatMap::InitializeHeatMap() {
  tessarel->SetRuntimeObjectGridHeatMapOnlyAffectFirstVerticalGrid(onlyGenerateFirstVerticalGrid);
  const int levels = onlyGenerateFirstVerticalGrid ? 1 : std::max(1, tessarel->GetVerticalGridsCount());
  // Textures and images are parallel tables indexed by map and then by level; PaintTexture uses
  // the same two indices in both.
  generatedHeatMapTextureDictionary.assign(heatMapList.size(), {});
  generatedHeatMapImages.assign(heatMapList.size(), {});
  for (std::size_t map = 0; map < heatMapList.size(); ++map) {
    const HeatMap& heatMap = heatMapList[map];
    for (int level = 0; level < levels; ++level) {
      Image image = Image::Filled(std::max(1, heatMap.textureSize[0]), std::max(1, heatMap.textureSize[1]),
                                  heatMap.backgroundColor);
      const Ref<Texture> texture = Texture::Create(image, TextureWrap::Clamp, heatMap.textureFilterMode);
      generatedHeatMapTextureDictionary[map].push_back(texture);
      // Moved only after the texture has been made from it, because the move gives up the pixels.
      generatedHeatMapImages[map].push_back(std::move(image));
      tessarel->SetRuntimeObjectGridHeatMapTexture(texture, level, heatMap.heatMapHDROverrideColor);
      InitializeGeneratedTexture(*texture, heatMap);
    }
  }
  // The loop handed over each map's textures in turn and so left the last map on show; this puts
  // the active one back.
  SetHeatMapTexture(static_cast<std::size_t>(activeHeatMapIndex));
}

void GridHeatMap::InitializeGeneratedTexture(Texture& texture, const HeatMap& heatMap) {
  texture.SetImage(Image::Filled(texture.Width(), texture.Height(), heatMap.backgroundColor));
}

void GridHeatMap::SetHeatMapTexture(std::size_t heatMapIndex) {
  if (heatMapIndex >= generatedHeatMapTextureDictionary.size()) return;
  const auto& textures = generatedHeatMapTextureDictionary[heatMapIndex];
  for (std::size_t level = 0; level < textures.size(); ++level) {
    tessarel->SetRuntimeObjectGridHeatMapTexture(textures[level], static_cast<int>(level),
                                                 heatMapList[heatMapIndex].heatMapHDROverrideColor);
  }
}

// Reading.

const GridHeatMap::HeatMap* GridHeatMap::GetActiveHeatMap() const {
  if (!IsInitialized() || activeHeatMapIndex < 0 || activeHeatMapIndex >= static_cast<int>(heatMapList.size())) {
    return nullptr;
  }
  // Points into heatMapList, so do not keep it past a change to that list.
  return &heatMapList[static_cast<std::size_t>(activeHeatMapIndex)];
}

Ref<Texture> GridHeatMap::GetTexture(int heatMapIndex, int verticalGridIndex) const {
  if (heatMapIndex < 0 || heatMapIndex >= static_cast<int>(generatedHeatMapTextureDictionary.size())) return {};
  const auto& textures = generatedHeatMapTextureDictionary[static_cast<std::size_t>(heatMapIndex)];
  if (verticalGridIndex < 0 || verticalGridIndex >= static_cast<int>(textures.size())) return {};
  return textures[static_cast<std::size_t>(verticalGridIndex)];
}

// Inputs.

void GridHeatMap::SetInputHeatMapPainting() {
  isHeatMapPaintKeyHolding = true;
  // Tries a stroke at once, so a map whose method is not OnClickHold can paint too; Update repeats
  // strokes only for OnClickHold.
  HandleHeatMapBrushPainting();
}

void GridHeatMap::SetInputHeatMapPaintCancelled() { isHeatMapPaintKeyHolding = false; }

void GridHeatMap::SetInputHeatMapSwitchScroll(Vec2 inputDirection) {
  if (!IsInitialized()) return;
  const int count = static_cast<int>(heatMapList.size());
  const int step = static_cast<int>(std::trunc(inputDirection.y));
  // The remainder of a negative number is negative in C++, hence the second one: with 3 maps,
  // index 0 and step -1, -1 % 3 is -1, plus 3 is 2. A scroll of less than 1 truncates to step 0
  // and keeps the map.
  activeHeatMapIndex = ((activeHeatMapIndex + step) % count + count) % count;
  SetHeatMapTexture(static_cast<std::size_t>(activeHeatMapIndex));
}

void GridHeatMap::SetInputHeatMapSwitch(const std::string& heatMapID) {
  if (!IsInitialized()) return;
  // The first match wins if an ID occurs twice, and an unknown ID leaves the map as it is.
  const auto found = std::find_if(heatMapList.begin(), heatMapList.end(),
                                  [&](const HeatMap& heatMap) { return heatMap.heatMapID == heatMapID; });
  if (found == heatMapList.end()) return;
  // The map shown is the one that strokes paint and that the next step starts from.
  activeHeatMapIndex = static_cast<int>(found - heatMapList.begin());
  SetHeatMapTexture(static_cast<std::size_t>(activeHeatMapIndex));
}

void GridHeatMap::SetInputSwitchNextHeatMap() { SetInputHeatMapSwitchScroll({0, 1}); }

void GridHeatMap::SetInputSwitchPreviousHeatMap() { SetInputHeatMapSwitchScroll({0, -1}); }

void GridHeatMap::OnActiveVerticalGridChanged(Ref<Tessarel> gridSystem, int verticalGridIndex) {
  if (gridSystem == tessarel) activeVerticalGridIndex = verticalGridIndex;
}

// Painting.

void GridHeatMap::Update() {
  // Comes first so that a stroke in this frame lands where the pointer is now.
  UpdateMouseWorldPosition();
  const HeatMap* active = GetActiveHeatMap();
  if (active && active->paintingMethod == PaintingMethod::OnClickHold) HandleHeatMapBrushPainting();
}

void GridHeatMap::UpdateMouseWorldPosition() {
  if (!tessarel) return;
  const Ref<GridManager> manager = GridManager::Instance;
  const LayerMask gridLayers = manager ? manager->GetGridSystemLayerMask() : LayerMask{};
  bool direct = false;
  Vec3 first;
  mouseWorldPosition = MouseInteractionUtilities::GetMouseWorldPositionWithCustomSurface(
      customSurfaceLayerMask, gridLayers, SecondRayDirection(tessarel), direct, first, POINTER_RAY_LENGTH);
}

void GridHeatMap::HandleHeatMapBrushPainting() {
  const HeatMap* active = GetActiveHeatMap();
  const Ref<GridManager> manager = GridManager::Instance;
  if (!active || !enableBrushPainting || !isHeatMapPaintKeyHolding || !manager) return;
  if (manager->GetActiveTessarel() != tessarel) return;
  // Only level 0 has a texture in this mode, so strokes on other levels change neither colours nor
  // values.
  if (onlyGenerateFirstVerticalGrid && activeVerticalGridIndex != 0) return;
  // Time adds up only in calls that pass the checks above. With a holdInterval of 0.1 and frames
  // of 0.016 s, the seventh call reaches 0.112 and paints.
  timer += Time::Delta();
  if (timer < active->holdInterval) return;

  const GridModifierSO* definition = active->gridModifierSO.Get();
  const float minimum = definition ? definition->minimumValue : 0;
  const float maximum = definition ? definition->maximumValue : 0;
  const Int2 centre = tessarel->GetActiveGridCellPosition(mouseWorldPosition);
  // Distances start at the centre cell's own point, not at the pointer, so the brush keeps its
  // shape as the pointer moves within a cell.
  const Vec3 centreWorld = tessarel->GetActiveGridCellWorldPosition(centre);
  const float cellSize = tessarel->GetCellSize();
  // Rounded up so that no cell within the radius is missed: radius 2.5 and cell size 1 give 3, a
  // square of 7 by 7 cells, from which the distance test cuts the circle.
  const int reach = cellSize > 0 ? static_cast<int>(std::ceil(paintBrushOuterCircleRadius / cellSize)) : 0;
  const auto map = static_cast<std::size_t>(activeHeatMapIndex);
  for (int dx = -reach; dx <= reach; ++dx) {
    for (int dy = -reach; dy <= reach; ++dy) {
      const Int2 cell{centre.x + dx, centre.y + dy};
      if (!tessarel->IsWithinActiveGridBounds(cell)) continue;
      const float distance = Distance(centreWorld, tessarel->GetActiveGridCellWorldPosition(cell));
      if (distance > paintBrushOuterCircleRadius) continue;
      const float amount = BrushAmount(active->modifierValueChangeAmount, minimum, distance,
                                       paintBrushInnerCircleRadius, paintBrushOuterCircleRadius);
      const float current = tessarel->GetActiveGridCustomModifierValue(cell, active->gridModifierSO);
      const float value =
          StrokedValue(active->valueChangeType, current, amount, active->modifierValueChangeAmount, minimum, maximum);
      // The colour and the stored value come from the same number, so the map shows what the cell
      // holds.
      PaintTexture(value, cell, map, activeVerticalGridIndex);
      tessarel->SetActiveGridCustomModifierValue(cell, active->gridModifierSO, value);
    }
    timer = 0;
  }
}

void GridHeatMap::PaintTexture(float currentValue, Int2 cellPosition, std::size_t heatMapIndex, int verticalGridIndex) {
  if (heatMapIndex >= generatedHeatMapTextureDictionary.size()) return;
  auto& textures = generatedHeatMapTextureDictionary[heatMapIndex];
  auto& images = generatedHeatMapImages[heatMapIndex];
  if (verticalGridIndex < 0 || verticalGridIndex >= static_cast<int>(textures.size())) return;
  const auto level = static_cast<std::size_t>(verticalGridIndex);
  Image& image = images[level];
  const HeatMap& heatMap = heatMapList[heatMapIndex];
  const Int2 size{image.width, image.height};
  // With a multiplier of 4 and a 64 by 64 image, cell (3, 2) starts at texel (12, 8). Its block
  // spans x 12 to 15 and y 8 to 11, which the turn below writes to x 51 to 48 and y 55 to 52.
  const Int2 texel = CellToTextureCoord(cellPosition, heatMap.pixelMultiplier, size);
  const int block = RoundHalfToEven(heatMap.pixelMultiplier);
  const Color color = ValueColor(heatMap, currentValue);
  for (int i = 0; i < block; ++i) {
    for (int j = 0; j < block; ++j) {
      const int x = texel.x + i;
      const int y = texel.y + j;
      // A block that begins near the border is cut off there instead of writing outside the image.
      if (x < 0 || x >= size.x || y < 0 || y >= size.y) continue;
      // Turned about both axes, as the object grid reads the cell textures.
      image.Set(size.x - 1 - x, size.y - 1 - y, color);
    }
  }
  // Uploads the whole image once per painted cell, so the cost of a stroke grows with both the
  // brush and the texture size.
  textures[level]->SetImage(image);
}

// Area repaints.

void GridHeatMap::OnGridAreaModifierManagerUpdated(Ref<GridModifierSO> gridModifierSO,
                                                   const std::map<Int2, float>& modifiedCellValuesDictionary,
                                                   const GridLevel* occupiedGrid, bool affectAllVerticalGrids) {
  if (!tessarel) return;
  // The level is looked up now, while the pointer is known to be valid, and the task is given the
  // index instead.
  const int level = tessarel->GetVerticalGridIndexOf(occupiedGrid);
  StartTask(RepaintAfterTwoFrameEnds(gridModifierSO, modifiedCellValuesDictionary, level, affectAllVerticalGrids));
}

Task<> GridHeatMap::RepaintAfterTwoFrameEnds(Ref<GridModifierSO> gridModifierSO, std::map<Int2, float> values,
                                             int level, bool affectAllVerticalGrids) {
  // The parameters are taken by value because the event's references may be gone once the task
  // resumes. The colours therefore show the values as they were at the event.
  co_await EndOfFrame();
  co_await EndOfFrame();
  for (std::size_t map = 0; map < generatedHeatMapTextureDictionary.size(); ++map) {
    const HeatMap& heatMap = heatMapList[map];
    if (!heatMap.affectByGridAreaModifiers || heatMap.gridModifierSO != gridModifierSO) continue;
    const int levels = static_cast<int>(generatedHeatMapTextureDictionary[map].size());
    for (const auto& [cell, value] : values) {
      // Only levels that have a texture are painted, which is just level 0 when
      // onlyGenerateFirstVerticalGrid is set. An index of -1, for a level of another grid system,
      // paints nothing unless all levels are asked for.
      if (affectAllVerticalGrids) {
        for (int each = 0; each < levels; ++each) PaintTexture(value, cell, map, each);
      } else if (level >= 0 && level < levels) {
        PaintTexture(value, cell, map, level);
      }
    }
  }
}

}  // namespace velkor
