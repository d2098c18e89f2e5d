/*
 * Holds the settings and defaults for the canvas, object, text and procedural grids as plain data,
 * with a Describe in each struct to list its members. The four grid structs repeat the same five
 * display flags with the same defaults: on in default and build mode, off in destroy, select and
 * move mode. The procedural settings nest their node kinds, and those nest their weighted prefabs,
 * by value in vectors.
 */
#pragma once

#include <cstdint>
#include <vector>

#include "engine/base/color.h"
#include "engine/base/vector.h"
#include "engine/scene/fields.h"
#include "engine/scene/layers.h"

namespace velkor {

// Forward declarations are enough because the structs hold these types only through Ref; the
// source file includes the full definitions.
class SceneObject;
class Sprite;
class Texture;

// How a grid system draws its four visual aids over each level's cells. Each shows itself in the modes that its
// display flags name.

struct CanvasGridSettings {
  Ref<SceneObject> canvasGridPrefab;  ///< none: no canvas grid
  Ref<Sprite> cellImageSprite;
  Color gridShowColor{1, 1, 1, 1};
  // The same white as the show colour with alpha 0, so a fade between the two changes opacity
  // alone: halfway it is white at alpha 0.5.
  Color gridHideColor{1, 1, 1, 0};
  // At 20, a frame of 0.01 s covers 0.2 of the way; a frame of 0.05 s or longer covers all of it.
  float colorTransitionSpeed = 20;  ///< share of the way per second
  bool displayOnDefaultMode = true;
  bool displayOnBuildMode = true;
  bool displayOnDestroyMode = false;
  bool displayOnSelectMode = false;
  bool displayOnMoveMode = false;
  bool onlyShowActiveVerticalGrid = true;
  bool alwaysLockAtFirstGrid = false;

  void Describe(Fields& fields);
};

struct ObjectGridSettings {
  Ref<SceneObject> objectGridPrefab;  ///< none: no object grid
  Ref<Texture> cellImageTexture;
  Color gridShowColor{1, 1, 1, 1};
  Color gridHideColor{1, 1, 1, 0};
  // The HDR pair starts black, unlike the white pair above, but its two colours again differ only
  // in alpha.
  Color gridShowColorHDR{0, 0, 0, 1};
  Color gridHideColorHDR{0, 0, 0, 0};
  float colorTransitionSpeed = 20;
  bool displayOnDefaultMode = true;
  bool displayOnBuildMode = true;
  bool displayOnDestroyMode = false;
  bool displayOnSelectMode = false;
  bool displayOnMoveMode = false;
  bool onlyShowActiveVerticalGrid = true;
  bool alwaysLockAtFirstGrid = false;
  bool useAlphaMask = false;
  Ref<Texture> alphaMaskSprite;
  float alphaMaskSize = 0;  ///< metres
  Vec2 alphaMaskWorldPosition;
  bool alphaMaskFollowCursor = false;
  bool alphaMaskFollowGhostObject = false;
  bool alphaMaskAddGhostObjectScale = false;
  LayerMask customSurfaceLayerMask;
  // These five are separate from the display flags above, though they start with the same values;
  // changing one set leaves the other as it was.
  bool activateOnDefaultMode = true;
  bool activateOnBuildMode = true;
  bool activateOnDestroyMode = false;
  bool activateOnSelectMode = false;
  bool activateOnMoveMode = false;
  bool useScrollingNoise = false;
  Ref<Texture> noiseTexture;
  Vec2 textureTiling;
  Vec2 textureScrolling{0, 0.1f};

  void Describe(Fields& fields);
};

struct RuntimeTextGridSettings {
  Ref<SceneObject> textPrefab;  ///< one cell label; none: no text grid
  bool displayCellPositionText = false;
  float textSizePercentage = 80;
  Vec3 textGridCustomOffset;
  Color textColorOverride{1, 1, 1, 1};
  bool displayOnDefaultMode = true;
  bool displayOnBuildMode = true;
  bool displayOnDestroyMode = false;
  bool displayOnSelectMode = false;
  bool displayOnMoveMode = false;
  bool onlyShowActiveVerticalGrid = true;
  bool onlySpawnFirstVerticalGrid = true;
  bool alwaysLockAtFirstGrid = false;

  void Describe(Fields& fields);
};

/// One template of a procedural node, drawn by weight.
struct NodePrefabs {
  Ref<SceneObject> nodePrefab;
  // Starts at 0, so a template added without a value carries no weight.
  float probability = 0;

  void Describe(Fields& fields);
};

/// One kind of node of the procedural grid.
struct NodeObjects {
  bool keepEmpty = false;
  std::vector<NodePrefabs> nodePrefabs;
  Vec3 prefabTrueScale{1, 1, 1};
  float nodeSizePercentage = 100;
  Vec2 randomLocalOffsetX;  ///< range, metres
  Vec2 randomLocalOffsetY;
  Vec2 randomLocalOffsetZ;
  float roundRandomValueTo = 0.01f;

  void Describe(Fields& fields);
};

struct RuntimeProceduralGridSettings {
  std::int32_t seed = 0;
  bool preserveSeedPostGeneration = false;
  bool usePerlinNoise = false;
  std::int32_t scrollNoiseHorizontally = 0;
  std::int32_t scrollNoiseVertically = 0;
  float noiseScale = 20;
  std::vector<NodeObjects> nodeObjects;
  std::vector<NodeObjects> borderNodeObjects;
  std::int32_t borderTilesAmount = 0;
  float delayBetweenSpawns = 0;  ///< seconds
  bool spawnRowByRow = false;
  bool displayOnDefaultMode = true;
  bool displayOnBuildMode = true;
  bool displayOnDestroyMode = false;
  bool displayOnSelectMode = false;
  bool displayOnMoveMode = false;
  // False here, while the other three grids start with true: by default the procedural grid is not
  // limited to the active level.
  bool onlyShowActiveVerticalGrid = false;
  bool onlySpawnFirstVerticalGrid = true;
  bool alwaysLockAtFirstGrid = false;

  void Describe(Fields& fields);
};

}  // namespace velkor
