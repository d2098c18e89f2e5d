#include "game/placement/grid/tessarel_xz.h"

#include "engine/scene/register.h"

namespace velkor {
namespace {

const RegisterTypes<TessarelXZ> registered;

}  // namespace

std::unique_ptr<GridLevel> TessarelXZ::CreateLevel(int verticalGridIndex, Vec3 originPosition) {
  return std::make_unique<GridXZ>(gridWidth, gridLength, cellSize, originPosition, &Node(), verticalGridIndex,
                                  gridDataHandler);
}

}  // namespace velkor
