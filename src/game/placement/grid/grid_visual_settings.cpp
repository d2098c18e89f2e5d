/*
 * Lists the members of each grid settings struct for a Fields object, one Describe per struct,
 * through VELKOR_FIELDS. Nothing is checked or changed here, and the defaults stay with the member
 * initialisers in the header. A member that is missing from its list is not handed over, so a new
 * field needs an entry here as well as its declaration.
 */
#include "game/placement/grid/grid_visual_settings.h"

#include "engine/render/texture.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/sprite.h"

namespace velkor {

void CanvasGridSettings::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, canvasGridPrefab, cellImageSprite, gridShowColor, gridHideColor, colorTransitionSpeed,
                displayOnDefaultMode, displayOnBuildMode, displayOnDestroyMode, displayOnSelectMode, displayOnMoveMode,
                onlyShowActiveVerticalGrid, alwaysLockAtFirstGrid);
}

void ObjectGridSettings::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, objectGridPrefab, cellImageTexture, gridShowColor, gridHideColor, gridShowColorHDR,
                gridHideColorHDR, colorTransitionSpeed, displayOnDefaultMode, displayOnBuildMode, displayOnDestroyMode,
                displayOnSelectMode, displayOnMoveMode, onlyShowActiveVerticalGrid, alwaysLockAtFirstGrid, useAlphaMask,
                alphaMaskSprite, alphaMaskSize, alphaMaskWorldPosition, alphaMaskFollowCursor,
                alphaMaskFollowGhostObject, alphaMaskAddGhostObjectScale, customSurfaceLayerMask, activateOnDefaultMode,
                activateOnBuildMode, activateOnDestroyMode, activateOnSelectMode, activateOnMoveMode, useScrollingNoise,
                noiseTexture, textureTiling, textureScrolling);
}

void RuntimeTextGridSettings::Describe(Fields& fields) {
  // The text and procedural grids list onlySpawnFirstVerticalGrid; the canvas and object grids
  // have no such member, so the lists cannot be copied from one struct to another unchecked.
  VELKOR_FIELDS(fields, textPrefab, displayCellPositionText, textSizePercentage, textGridCustomOffset,
                textColorOverride, displayOnDefaultMode, displayOnBuildMode, displayOnDestroyMode, displayOnSelectMode,
                displayOnMoveMode, onlyShowActiveVerticalGrid, onlySpawnFirstVerticalGrid, alwaysLockAtFirstGrid);
}

void NodePrefabs::Describe(Fields& fields) { VELKOR_FIELDS(fields, nodePrefab, probability); }

void NodeObjects::Describe(Fields& fields) {
  // nodePrefabs goes over as a whole vector; the prefab and weight inside each element are listed
  // by NodePrefabs::Describe.
  VELKOR_FIELDS(fields, keepEmpty, nodePrefabs, prefabTrueScale, nodeSizePercentage, randomLocalOffsetX,
                randomLocalOffsetY, randomLocalOffsetZ, roundRandomValueTo);
}

void RuntimeProceduralGridSettings::Describe(Fields& fields) {
  // nodeObjects and borderNodeObjects share one element type, so a member added to NodeObjects
  // reaches both lists through its single Describe.
  VELKOR_FIELDS(fields, seed, preserveSeedPostGeneration, usePerlinNoise, scrollNoiseHorizontally,
                scrollNoiseVertically, noiseScale, nodeObjects, borderNodeObjects, borderTilesAmount,
                delayBetweenSpawns, spawnRowByRow, displayOnDefaultMode, displayOnBuildMode, displayOnDestroyMode,
                displayOnSelectMode, displayOnMoveMode, onlyShowActiveVerticalGrid, onlySpawnFirstVerticalGrid,
                alwaysLockAtFirstGrid);
}

}  // namespace velkor
