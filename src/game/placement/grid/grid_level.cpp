/*
 * Implements the plane-independent part of a grid level: converting between points and cells,
 * bounds-guarded cell data, and the object grid's two textures. Cell records live in the data
 * handler under this level's vertical index. The generated texture's pixels are kept in an image
 * that is changed first and then uploaded whole. Changing the grid size rebuilds that image before
 * the canvas and object grids are rescaled. Whether the heat map shows is held as a keyword on the
 * level's material copy, with no separate flag.
 */
#include "game/placement/grid/grid_level.h"

#include <algorithm>

#include "engine/render/material.h"
#include "engine/render/texture.h"
#include "engine/scene/scene_object.h"

#include "game/placement/visuals/visual_grid_rules.h"

namespace velkor {

bool HasKeyword(const Material& material, std::string_view keyword) {
  return std::ranges::find(material.keywords, keyword) != material.keywords.end();
}

// Returning when the state already matches keeps repeated enabling from listing a keyword twice.
void SetKeyword(Material& material, std::string_view keyword, bool enabled) {
  if (HasKeyword(material, keyword) == enabled) return;
  if (enabled) {
    material.keywords.emplace_back(keyword);
  } else {
    std::erase(material.keywords, keyword);
  }
}

GridLevel::GridLevel(GridPlane plane, int width, int length, float cellSize, Vec3 originPosition,
                     Ref<SceneObject> gridObjectTransform, int verticalGridIndex, Ref<GridDataHandler> gridDataHandler)
    : _plane(plane),
      _gridWidth(width),
      _gridLength(length),
      _cellSize(cellSize),
      _originPosition(originPosition),
      _gridObjectTransform(gridObjectTransform),
      _verticalGridIndex(verticalGridIndex),
      _gridDataHandler(gridDataHandler) {}

Int2 GridLevel::GetCellPosition(Vec3 worldPosition) const {
  return grid_plane::CellOf(_plane, _originPosition, _cellSize, worldPosition);
}

Vec3 GridLevel::GetCellWorldPosition(Int2 cell) const {
  return grid_plane::CellWorldPosition(_plane, _originPosition, _cellSize, cell);
}

bool GridLevel::IsWithinGridBounds(Int2 cell) const {
  return cell.x >= 0 && cell.x < _gridWidth && cell.y >= 0 && cell.y < _gridLength;
}

bool GridLevel::IsWithinGridBoundsWithOuterPadding(Int2 cell, Int2 padding) const {
  return cell.x >= 0 && cell.x < _gridWidth - padding.x && cell.y >= 0 && cell.y < _gridLength - padding.y;
}

Int2 GridLevel::ClampToGridBounds(Int2 cell) const {
  // std::clamp needs an upper bound that is not below the lower one, hence the max with 0. On a
  // width of 5, x = 7 becomes 4; on a width of 0 the result is 0, which IsWithinGridBounds still
  // rejects.
  return {std::clamp(cell.x, 0, std::max(_gridWidth - 1, 0)), std::clamp(cell.y, 0, std::max(_gridLength - 1, 0))};
}

GridCellData GridLevel::GetCellData(Int2 cell) const {
  if (!IsWithinGridBounds(cell) || !_gridDataHandler) return {};
  return _gridDataHandler->GetCellData(_verticalGridIndex, cell);
}

void GridLevel::SetCellData(Int2 cell, const GridCellData& data) {
  if (!IsWithinGridBounds(cell) || !_gridDataHandler) return;
  _gridDataHandler->SetCellData(_verticalGridIndex, cell, data);
  // Raised after the store, so a listener that reads the cell back gets the new record. Storing an
  // equal record raises it too.
  TriggerGridCellValueChanged(cell.x, cell.y);
}

void GridLevel::SetGridSize(int width, int length) {
  if (width == _gridWidth && length == _gridLength) return;
  _gridWidth = width;
  _gridLength = length;
  // The generated texture was a texel per cell of the old size; indexed by the new one it would tint the wrong cells
  // or write past its end.
  ResizeGeneratedTexture();
  UpdateRuntimeCanvasGridScale();
  UpdateRuntimeObjectGridScale();
}

void GridLevel::InitializeRuntimeObjectGridGeneratedTexture() {
  // At least one texel each way, so a level of size 0 still gets an image.
  _generatedImage = Image::Filled(std::max(_gridWidth, 1), std::max(_gridLength, 1), Color::WHITE);
  runtimeObjectGridGeneratedTexture = Texture::Create(_generatedImage, TextureWrap::Clamp, TextureFilter::Nearest);
  if (runtimeObjectGridSharedMaterial) {
    runtimeObjectGridSharedMaterial->SetTexture(properties.GENERATED_TEXTURE, runtimeObjectGridGeneratedTexture);
  }
}

void GridLevel::UpdateGeneratedTexture() {
  if (!runtimeObjectGridGeneratedTexture) return;
  _generatedImage = Image::Filled(_generatedImage.width, _generatedImage.height, Color::WHITE);
  runtimeObjectGridGeneratedTexture->SetImage(_generatedImage);
}

std::optional<Color> GridLevel::GeneratedTextureCellColor(Int2 cell) const {
  // Both axes are mirrored: in a level of 10 by 6, cell (0, 0) is texel (9, 5).
  const int x = _gridWidth - 1 - cell.x;
  const int y = _gridLength - 1 - cell.y;
  // For a cell in bounds x and y cannot be negative, so comparing them with the image's far edges
  // is enough.
  if (!IsWithinGridBounds(cell) || x >= _generatedImage.width || y >= _generatedImage.height) return std::nullopt;
  return _generatedImage.At(x, y);
}

void GridLevel::SetGeneratedTexel(Int2 cell, Color color) {
  if (!IsWithinGridBounds(cell) || !runtimeObjectGridGeneratedTexture) return;
  const int x = _gridWidth - 1 - cell.x;
  const int y = _gridLength - 1 - cell.y;
  if (x >= _generatedImage.width || y >= _generatedImage.height) return;
  _generatedImage.Set(x, y, color);
  // The whole image is uploaded for one texel, so painting many cells costs one upload per cell.
  runtimeObjectGridGeneratedTexture->SetImage(_generatedImage);
}

void GridLevel::ResizeGeneratedTexture() {
  if (!runtimeObjectGridGeneratedTexture) return;
  // Copied before the image is replaced, because the loop below still reads the old texels.
  const Image old = _generatedImage;
  const int oldWidth = old.width;
  const int oldLength = old.height;
  _generatedImage = Image::Filled(std::max(_gridWidth, 1), std::max(_gridLength, 1), Color::WHITE);
  // A cell keeps its colour: it was texel (oldWidth - 1 - x, oldLength - 1 - y).
  for (int x = 0; x < std::min(oldWidth, _gridWidth); ++x) {
    // Only cells that both sizes have are copied. Growing the width from 4 to 6 moves cell x = 1
    // from texel 2 to texel 4, and the added cells stay white; shrinking drops the colours of the
    // cells cut off.
    for (int y = 0; y < std::min(oldLength, _gridLength); ++y) {
      _generatedImage.Set(_gridWidth - 1 - x, _gridLength - 1 - y, old.At(oldWidth - 1 - x, oldLength - 1 - y));
    }
  }
  runtimeObjectGridGeneratedTexture->SetImage(_generatedImage);
}

void GridLevel::SetRuntimeObjectGridGeneratedTextureCellToDefault(Int2 cell) { SetGeneratedTexel(cell, Color::WHITE); }

void GridLevel::SetRuntimeObjectGridGeneratedTextureCellColor(Int2 cell, Color color) {
  SetGeneratedTexel(cell, color);
}

void GridLevel::SetRuntimeObjectGridHeatMapTexture(Ref<Texture> texture, Color hdrColor) {
  // Stored ahead of the material check, so single-cell writes reach the texture even with no
  // material to show it.
  runtimeObjectGridGeneratedHeatMapTexture = texture;
  if (!runtimeObjectGridSharedMaterial) return;
  runtimeObjectGridSharedMaterial->SetTexture(properties.GENERATED_HEATMAP_TEXTURE, texture);
  runtimeObjectGridSharedMaterial->SetColor(properties.HEATMAP_HDR_OVERRIDE, hdrColor);
}

void GridLevel::SetRuntimeObjectGridHeatMapTextureCellColor(Int2 cell, Color color) {
  const auto& texture = runtimeObjectGridGeneratedHeatMapTexture;
  // A heat map of another size than the level, or none yet, takes only the texels it has.
  if (!texture || cell.x < 0 || cell.y < 0 || cell.x >= texture->Width() || cell.y >= texture->Height()) return;
  Image texel = Image::Filled(1, 1, color);
  texture->SetRegion(cell.x, cell.y, texel);
}

void GridLevel::SetRuntimeObjectGridHeatMapActiveSelf(bool active) {
  if (runtimeObjectGridSharedMaterial) SetKeyword(*runtimeObjectGridSharedMaterial, ENABLE_HEATMAP, active);
}

void GridLevel::SetRuntimeObjectGridHeatMapActiveSelfToggle(bool& active) {
  // The incoming value is ignored: the new one is the opposite of the material's keyword, and goes
  // back through the reference.
  active = !IsRuntimeObjectGridHeatMapActive();
  SetRuntimeObjectGridHeatMapActiveSelf(active);
}

bool GridLevel::IsRuntimeObjectGridHeatMapActive() const {
  return runtimeObjectGridSharedMaterial && HasKeyword(*runtimeObjectGridSharedMaterial, ENABLE_HEATMAP);
}

}  // namespace velkor
