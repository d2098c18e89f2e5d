#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/base/color.h"
#include "engine/render/texture.h"
#include "engine/scene/component.h"
#include "engine/scene/fields.h"
#include "engine/scene/layers.h"
#include "game/placement/areas/grid_modifier_so.h"
#include "game/placement/grid/grid_types.h"

namespace velkor {

class GridLevel;
class Tessarel;

/// Whether a held paint input paints again and again or only once per press.
enum class PaintingMethod : std::int32_t { OnClick = 0, OnClickHold = 1 };

/// Shows one custom cell value of its grid system as colours over the object grid, and lets a round brush paint it:
/// full strength inside the inner circle, fading to the value's minimum at the outer one. Each map keeps a texture per
/// level, stored turned about both axes as the object grid reads its cell textures; it repaints the cells that area
/// modifiers change.
class GridHeatMap final : public Component {
 public:
  /// One value shown and painted, with its texture layout, colours and brush.
  struct HeatMap {
    std::string heatMapID;             ///< the name by which the map is switched to
    float pixelMultiplier = 1;         ///< texture pixels per cell along each axis
    std::array<int, 2> textureSize{};  ///< width and height in pixels; a map needs it set
    int maxTextureSize = 2048;         ///< largest size offered when a map is set up; nothing reads it while playing
    TextureFilter textureFilterMode = TextureFilter::Linear;
    Color backgroundColor{0, 0, 0, 0};
    Color heatMapHDROverrideColor{0, 0, 0, 0};  ///< handed to the object grid with each texture
    Ref<GridModifierSO> gridModifierSO;
    bool affectByGridAreaModifiers = true;
    float modifierValueChangeAmount = 0;  ///< a stroke's change at full strength; the factor of a multiplication
    PaintingMethod paintingMethod = PaintingMethod::OnClickHold;
    float holdInterval = 0.1f;  ///< seconds that must add up before a stroke
    ValueChangeType valueChangeType = ValueChangeType::Addition;
    Color modifierValueMaxColor{0, 0, 0, 0};
    Color modifierValueMinColor{0, 0, 0, 0};

    void Describe(Fields& fields);
  };

  static constexpr float POINTER_RAY_LENGTH = 99999;  ///< metres

  bool onlyGenerateFirstVerticalGrid = true;  ///< one texture a map, for level 0; no painting on other levels
  bool enableBrushPainting = false;
  LayerMask customSurfaceLayerMask;  ///< surfaces the pointer may land on before it is carried down to the grid
  std::vector<HeatMap> heatMapList;

  void Describe(Fields& fields);

  // Inputs, from the manager.
  void SetInputHeatMapPainting();
  void SetInputHeatMapPaintCancelled();
  void SetInputHeatMapSwitchScroll(Vec2 inputDirection);
  /// Makes the first map of that id the active one, which shows and is painted.
  void SetInputHeatMapSwitch(const std::string& heatMapID);
  void SetInputSwitchNextHeatMap();
  void SetInputSwitchPreviousHeatMap();
  void SetPaintBrushInnerCircleRadius(float radius) { paintBrushInnerCircleRadius = radius; }
  void SetPaintBrushOuterCircleRadius(float radius) { paintBrushOuterCircleRadius = radius; }

  void OnActiveVerticalGridChanged(Ref<Tessarel> gridSystem, int verticalGridIndex);
  void OnGridAreaModifierManagerUpdated(Ref<GridModifierSO> gridModifierSO,
                                        const std::map<Int2, float>& modifiedCellValuesDictionary,
                                        const GridLevel* occupiedGrid, bool affectAllVerticalGrids);

  /// None before start-up, and for good where the object grid is not shown.
  const HeatMap* GetActiveHeatMap() const;
  int GetActiveHeatMapIndex() const { return activeHeatMapIndex; }
  /// None for a level or map without one.
  Ref<Texture> GetTexture(int heatMapIndex, int verticalGridIndex) const;
  float GetPaintBrushInnerCircleRadius() const { return paintBrushInnerCircleRadius; }
  float GetPaintBrushOuterCircleRadius() const { return paintBrushOuterCircleRadius; }
  /// The pointer's point on the grid, as last read.
  Vec3 GetMouseWorldPosition() const { return mouseWorldPosition; }
  void SetMouseWorldPosition(Vec3 position) { mouseWorldPosition = position; }

  // The arithmetic, on plain values.

  /// The texel of a cell's block, before the turn: the scaled cell, rounded half to even and held to the texture.
  static Int2 CellToTextureCoord(Int2 cell, float pixelMultiplier, Int2 textureSize);
  /// The colour of a value between the map's two colours, by its place in the definition's range.
  static Color ValueColor(const HeatMap& heatMap, float value);
  /// What a stroke's full `amount` comes to at distance `d`: full inside the inner circle, falling linearly to the
  /// definition's minimum at the outer circle.
  static float BrushAmount(float amount, float minimumValue, float distance, float innerRadius, float outerRadius);
  /// A cell's value after a stroke, held to the range.
  static float StrokedValue(ValueChangeType type, float current, float amount, float fullAmount, float minimumValue,
                            float maximumValue);

 private:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  Task<> LateStart();
  Task<> RepaintAfterTwoFrameEnds(Ref<GridModifierSO> gridModifierSO, std::map<Int2, float> values, int level,
                                  bool affectAllVerticalGrids);
  void InitializeHeatMap();
  void InitializeGeneratedTexture(Texture& texture, const HeatMap& heatMap);
  void SetHeatMapTexture(std::size_t heatMapIndex);
  void HandleHeatMapBrushPainting();
  void PaintTexture(float currentValue, Int2 cellPosition, std::size_t heatMapIndex, int verticalGridIndex);
  void UpdateMouseWorldPosition();
  bool IsInitialized() const { return !generatedHeatMapTextureDictionary.empty(); }

  // NOLINTBEGIN(readability-identifier-naming)
  Ref<Tessarel> tessarel;
  int activeHeatMapIndex = 0;
  /// Per map, in list order: its textures, one a level (or only level 0's). Empty until start-up.
  std::vector<std::vector<Ref<Texture>>> generatedHeatMapTextureDictionary;
  /// Their pixels, kept so that a stroke uploads one picture instead of reading it back.
  std::vector<std::vector<Image>> generatedHeatMapImages;
  int activeVerticalGridIndex = 0;
  Vec3 mouseWorldPosition;
  bool isHeatMapPaintKeyHolding = false;
  float paintBrushInnerCircleRadius = 1;  ///< metres
  float paintBrushOuterCircleRadius = 1.5f;
  float timer = 0;  ///< seconds towards the next stroke
  // NOLINTEND(readability-identifier-naming)
  std::vector<Connection> _connections;
};

}  // namespace velkor
