// The object grid of a level: one surface over the cells whose own material draws them, tints each by the generated
// texture, lays the heat map over them, lets noise drift across and fades them out away from a mask.

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/texture.h"
#include "engine/scene/clock.h"
#include "engine/scene/scene_object.h"
#include "game/placement/grid/grid_level.h"
#include "game/placement/grid/grid_manager.h"
#include "game/placement/grid/mouse_interaction_utilities.h"
#include "game/placement/objects/buildable_object_so.h"
#include "game/placement/previews/buildable_object_ghosts.h"
#include "game/placement/visuals/visual_grid_rules.h"

namespace velkor {
namespace {

/// Of the pointer ray that finds the grid under a custom surface for a mask that follows the pointer.
constexpr float POINTER_RAY_LENGTH = 99999;
constexpr float SECOND_RAY_LENGTH = 9999;

/// a / b, or 0 where that is no number: a mask of no size, or a surface of none, places nothing anywhere.
float Quotient(float a, float b) {
  const float q = a / b;
  return std::isfinite(q) ? q : 0.0f;
}

bool HasKeyword(const Material& material, std::string_view keyword) {
  return std::ranges::find(material.keywords, keyword) != material.keywords.end();
}

/// Only when the state differs, so that an unchanged material keeps its compiled variant in hand.
void SetKeyword(Material& material, std::string_view keyword, bool enabled) {
  if (HasKeyword(material, keyword) == enabled) return;
  if (enabled) {
    material.keywords.emplace_back(keyword);
  } else {
    std::erase(material.keywords, keyword);
  }
}

/// The mask's own switch for a mode; no level test.
bool AlphaMaskActiveIn(const ObjectGridSettings& settings, GridMode gridMode) {
  switch (gridMode) {
    case GridMode::None: return settings.activateOnDefaultMode;
    case GridMode::BuildMode: return settings.activateOnBuildMode;
    case GridMode::DestroyMode: return settings.activateOnDestroyMode;
    case GridMode::SelectMode: return settings.activateOnSelectMode;
    case GridMode::MoveMode: return settings.activateOnMoveMode;
  }
  return false;
}

/// The preview that shows a definition: grid objects have their own, edge and corner objects the corner preview's,
/// free objects theirs.
Ref<PlacementPreview> PreviewOf(const Ref<BuildableObjectSO>& definition) {
  const Ref<GridManager> hub = GridManager::Instance;
  if (!hub || !definition) return {};
  if (definition.Is<BuildableGridObjectSO>()) {
    Ref<BuildableGridObjectGhost> ghost;
    hub->TryGetBuildableGridObjectGhost(ghost);
    return ghost;
  }
  if (definition.Is<BuildableEdgeObjectSO>() || definition.Is<BuildableCornerObjectSO>()) {
    Ref<BuildableCornerObjectGhost> ghost;
    hub->TryGetBuildableCornerObjectGhost(ghost);
    return ghost;
  }
  Ref<BuildableFreeObjectGhost> ghost;
  hub->TryGetBuildableFreeObjectGhost(ghost);
  return ghost;
}

/// Where the preview of a definition stands and how large what it shows is, when it shows something.
struct PreviewSpot {
  Vec3 position;
  float size = 0;  ///< metres: the larger of its extents across the grid's plane
};

std::optional<PreviewSpot> UsablePreview(GridPlane plane, const Ref<BuildableObjectSO>& definition) {
  const Ref<PlacementPreview> preview = PreviewOf(definition);
  if (!preview) return std::nullopt;
  Ref<SceneObject> visual, holder;
  if (!preview->TryGetGhostObjectVisual(visual) && !preview->TryGetBoxPlacementHolderObject(holder)) {
    return std::nullopt;
  }
  const Vec2 across = grid_plane::InPlane(plane, preview->GetObjectScaleForObjectGridAlphaMask());
  return PreviewSpot{preview->GetObjectPositionForObjectGridAlphaMask(), std::max(across.x, across.y)};
}

/// What the mask widens by around a preview: the definition's own size where it names one, else the preview's.
float ExtraMaskSize(const BuildableObjectSO& definition, const PreviewSpot& preview) {
  return definition.useObjectGridCustomAlphaMaskScale ? std::max(definition.objectGridCustomAlphaMaskScale.x, 0.0f)
                                                      : preview.size;
}

}  // namespace

void GridLevel::InitializeRuntimeObjectGrid(const ObjectGridSettings& settings, int verticalGridIndex,
                                            float verticalGridHeight, GridMode gridMode, const GridLevel* activeGrid,
                                            Ref<BuildableObjectSO> activeBuildableObjectSO, bool heatMapModeEnabled,
                                            GridOrigin originType) {
  ClearRuntimeObjectGrid();
  if (!settings.objectGridPrefab || !_gridObjectTransform) return;
  runtimeObjectGrid = Instantiate(settings.objectGridPrefab, Vec3{}, Quat{});
  runtimeObjectGrid->SetParent(_gridObjectTransform, Keep::LocalPose);
  // On a wall the surface, whose face is up, stands facing the level's depth.
  runtimeObjectGrid->SetLocalRotation(Plane() == GridPlane::XZ ? Quat{} : Quat::Euler(-90, 0, 0));

  // Every level wears a copy of its own, which it alone changes.
  if (const Ref<MeshRenderer> renderer = runtimeObjectGrid->GetComponentInChildren<MeshRenderer>()) {
    runtimeObjectGridMaterial = renderer->GetMaterial();
    runtimeObjectGridSharedMaterial =
        runtimeObjectGridMaterial ? runtimeObjectGridMaterial->Clone() : Material::Create("shaders/object-grid");
    renderer->SetMaterial(runtimeObjectGridSharedMaterial);
  }
  if (runtimeObjectGridSharedMaterial) {
    runtimeObjectGridSharedMaterial->SetFloat(properties.CELL_SIZE, _cellSize);
    SetKeyword(*runtimeObjectGridSharedMaterial, USE_ALPHA_MASK, false);
  }
  UpdateRuntimeObjectGridScale();
  UpdateRuntimeObjectGridPosition(verticalGridHeight, verticalGridIndex, originType);
  InitializeRuntimeObjectGridGeneratedTexture();
  UpdateRuntimeObjectGrid(settings, verticalGridIndex, gridMode, activeGrid, activeBuildableObjectSO,
                          heatMapModeEnabled);
}

void GridLevel::UpdateRuntimeObjectGridPosition(float verticalGridHeight, int verticalGridIndex,
                                                GridOrigin originType) {
  if (!runtimeObjectGrid) return;
  // The surface is centred on its own origin.
  const Vec2 middle = originType == GridOrigin::Default ? Vec2{0.5f * static_cast<float>(_gridWidth) * _cellSize,
                                                               0.5f * static_cast<float>(_gridLength) * _cellSize}
                                                        : Vec2{};
  runtimeObjectGrid->SetLocalPosition(
      grid_plane::Along(Plane(), middle, static_cast<float>(verticalGridIndex) * verticalGridHeight));
}

void GridLevel::UpdateRuntimeObjectGridScale() {
  if (!runtimeObjectGrid) return;
  runtimeObjectGrid->SetLocalScale({_cellSize * static_cast<float>(_gridWidth) / PLANE_OBJECT_TRUE_SCALE, 1,
                                    _cellSize * static_cast<float>(_gridLength) / PLANE_OBJECT_TRUE_SCALE});
}

void GridLevel::UpdateRuntimeObjectGrid(const ObjectGridSettings& settings, int verticalGridIndex, GridMode gridMode,
                                        const GridLevel* activeGrid, Ref<BuildableObjectSO> activeBuildableObjectSO,
                                        bool heatMapModeEnabled) {
  if (!runtimeObjectGrid || !runtimeObjectGridSharedMaterial) return;
  runtimeObjectGridSharedMaterial->SetTexture(properties.CELL_TEXTURE, settings.cellImageTexture);
  if (CanDisplayRuntimeObjectGrid(settings, verticalGridIndex, gridMode, activeGrid)) {
    SetRuntimeObjectGridTransitionGridColor(settings.gridShowColor, settings.gridShowColorHDR,
                                            settings.colorTransitionSpeed);
    if (!runtimeObjectGrid->IsActiveSelf()) runtimeObjectGrid->SetActive(true);
  } else {
    SetRuntimeObjectGridTransitionGridColor(settings.gridHideColor, settings.gridHideColorHDR,
                                            settings.colorTransitionSpeed);
    // A heat map shows only where the grid does; the hidden grid's surface is switched off so that none lingers.
    if (heatMapModeEnabled) runtimeObjectGrid->SetActive(false);
  }
  UpdateRuntimeObjectGridScrollingNoise(settings);
  UpdateRuntimeObjectGridVisualsAlphaMask(settings, gridMode, activeBuildableObjectSO);
}

bool GridLevel::CanDisplayRuntimeObjectGrid(const ObjectGridSettings& settings, int verticalGridIndex,
                                            GridMode gridMode, const GridLevel* activeGrid) const {
  return CanDisplayVisualGrid(settings, verticalGridIndex, gridMode, this, activeGrid);
}

void GridLevel::SetRuntimeObjectGridTransitionGridColor(Color target, Color targetHDR, float speed) {
  if (!runtimeObjectGridSharedMaterial) return;
  Material& material = *runtimeObjectGridSharedMaterial;
  const float frame = Time::Delta();
  material.SetColor(properties.CELL_COLOR_OVERRIDE,
                    FadedColor(material.GetColor(properties.CELL_COLOR_OVERRIDE), target, frame, speed));
  material.SetColor(properties.HDR_OVERRIDE,
                    FadedColor(material.GetColor(properties.HDR_OVERRIDE, Color::CLEAR), targetHDR, frame, speed));
}

void GridLevel::UpdateRuntimeObjectGridScrollingNoise(const ObjectGridSettings& settings) {
  if (!runtimeObjectGridSharedMaterial) return;
  Material& material = *runtimeObjectGridSharedMaterial;
  SetKeyword(material, USE_SCROLLING_NOISE, settings.useScrollingNoise);
  if (!settings.useScrollingNoise) return;
  material.SetTexture(properties.NOISE_TEXTURE, settings.noiseTexture);
  material.SetVector(properties.NOISE_TEXTURE_TILING, Vec4{settings.textureTiling.x, settings.textureTiling.y, 0, 0});
  material.SetVector(properties.NOISE_TEXTURE_SCROLLING,
                     Vec4{settings.textureScrolling.x, settings.textureScrolling.y, 0, 0});
}

void GridLevel::UpdateRuntimeObjectGridVisualsAlphaMask(const ObjectGridSettings& settings, GridMode gridMode,
                                                        Ref<BuildableObjectSO> activeBuildableObjectSO) {
  if (!runtimeObjectGridSharedMaterial) return;
  Material& material = *runtimeObjectGridSharedMaterial;
  float minimumScale = 0;
  const float size =
      settings.useAlphaMask && AlphaMaskActiveIn(settings, gridMode)
          ? CalculateAdjustedAlphaMaskSize(settings, settings.alphaMaskSize, activeBuildableObjectSO, minimumScale)
          : 0;
  // A mask of no size (the settings' default) masks nothing rather than dividing by it.
  if (!(size > 0)) {
    SetKeyword(material, USE_ALPHA_MASK, false);
    return;
  }
  SetKeyword(material, USE_ALPHA_MASK, true);
  material.SetTexture(properties.ALPHA_MASK_TEXTURE, settings.alphaMaskSprite);
  material.SetVector(properties.ALPHA_MASK_SIZE, Vec4{size, size, 0, 0});
  material.SetVector(properties.ALPHA_MASK_OFFSET,
                     GetAlphaMaskOffset(settings, size, minimumScale, activeBuildableObjectSO));
}

float GridLevel::CalculateAdjustedAlphaMaskSize(const ObjectGridSettings& settings, float baseSize,
                                                Ref<BuildableObjectSO> activeBuildableObjectSO,
                                                float& minimumScale) const {
  const Vec3 scale = runtimeObjectGrid ? runtimeObjectGrid->LocalScale() : Vec3{};
  minimumScale = std::min(scale.x, scale.z);
  float extra = 0;
  if (settings.alphaMaskFollowGhostObject && settings.alphaMaskAddGhostObjectScale && activeBuildableObjectSO) {
    if (const auto preview = UsablePreview(Plane(), activeBuildableObjectSO))
      extra = ExtraMaskSize(*activeBuildableObjectSO, *preview);
  }
  return Quotient(baseSize + extra, minimumScale);
}

Vec4 GridLevel::GetAlphaMaskOffset(const ObjectGridSettings& settings, float maskSize, float minimumScale,
                                   Ref<BuildableObjectSO> activeBuildableObjectSO) const {
  if (!runtimeObjectGrid || !_gridObjectTransform) return {};
  const Vec2 grid = grid_plane::InPlane(Plane(), _gridObjectTransform->Position());
  const Vec3 surface = runtimeObjectGrid->LocalScale();
  // The offset of a point on the surface, in mask sizes, for a mask of `worldSize` metres.
  const auto offsetOf = [&](Vec3 point, float worldSize) {
    const Vec2 at = grid_plane::InPlane(Plane(), point) - grid;
    const float k = Quotient(minimumScale, worldSize);
    return Vec4{k * Quotient(at.x, surface.x * maskSize) * maskSize,
                k * Quotient(at.y, surface.z * maskSize) * maskSize, 0, 0};
  };

  const auto preview = activeBuildableObjectSO ? UsablePreview(Plane(), activeBuildableObjectSO) : std::nullopt;
  const bool followsPreview = settings.alphaMaskFollowGhostObject && preview;
  const float previewMaskSize = preview && settings.alphaMaskAddGhostObjectScale
                                    ? settings.alphaMaskSize + ExtraMaskSize(*activeBuildableObjectSO, *preview)
                                    : settings.alphaMaskSize;

  if (settings.alphaMaskFollowCursor) {
    if (followsPreview) return offsetOf(preview->position, previewMaskSize);
    bool directHit = false;
    Vec3 firstHit;
    const Ref<GridManager> hub = GridManager::Instance;
    const LayerMask gridLayers = hub ? hub->GetGridSystemLayerMask() : LayerMask{};
    const Vec3 pointer = MouseInteractionUtilities::GetMouseWorldPositionWithCustomSurface(
        settings.customSurfaceLayerMask, gridLayers, grid_plane::TowardsFirstLevel(Plane(), SECOND_RAY_LENGTH),
        directHit, firstHit, POINTER_RAY_LENGTH);
    return offsetOf(pointer, settings.alphaMaskSize);
  }
  if (followsPreview) return offsetOf(preview->position, previewMaskSize);
  // Both parts over the surface's x scale, as the fixed spot has always been placed.
  return {Quotient(Quotient(settings.alphaMaskWorldPosition.x, maskSize), surface.x),
          Quotient(Quotient(settings.alphaMaskWorldPosition.y, maskSize), surface.x), 0, 0};
}

void GridLevel::ClearRuntimeObjectGrid() {
  if (runtimeObjectGrid) Destroy(runtimeObjectGrid);
  if (runtimeObjectGridSharedMaterial) Destroy(runtimeObjectGridSharedMaterial);
  if (runtimeObjectGridGeneratedTexture) Destroy(runtimeObjectGridGeneratedTexture);
  runtimeObjectGrid = {};
  runtimeObjectGridSharedMaterial = {};
  runtimeObjectGridGeneratedTexture = {};
}

bool GridLevel::TryGetRuntimeObjectGrid(Ref<SceneObject>& objectGrid) const {
  objectGrid = runtimeObjectGrid;
  return static_cast<bool>(objectGrid);
}

}  // namespace velkor
