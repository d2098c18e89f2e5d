#include "game/menus/widgets/whole_rows.h"

#include "engine/base/scalar.h"
#include "engine/scene/register.h"
#include "engine/ui/layout.h"
#include "engine/ui/ui_rect.h"

namespace velkor {
namespace {
const RegisterTypes<WholeRows> registered;
}  // namespace

void WholeRows::Describe(Fields& fields) { VELKOR_FIELDS(fields, grid, window, leastShare, mostShare); }

void WholeRows::Awake() {
  if (grid) _ownHeight = grid->cellSize.y;
}

float WholeRows::RowHeightFor(float height) const {
  if (!grid || _ownHeight <= 0) return _ownHeight;
  const float room = height - grid->padding.top, pitch = _ownHeight + grid->spacing.y;
  // As many rows as are nearest to filling the room at their own height, then each made to fit.
  const float fitting = Max(1.0f, std::round((room + grid->spacing.y) / pitch));
  const float fitted = (room - grid->spacing.y * (fitting - 1)) / fitting;
  return Clamp(fitted, _ownHeight * leastShare, _ownHeight * mostShare);
}

void WholeRows::LateUpdate() {
  if (!grid || !window) return;
  const float height = UiRect::Of(*window).Height();
  if (height <= 0 || height == _fittedTo) return;
  _fittedTo = height;
  grid->cellSize.y = RowHeightFor(height);
  Layout::MarkDirty(grid->Node());
}

}  // namespace velkor
