#pragma once

#include "engine/scene/component.h"

namespace velkor {

class GridLayout;

/// Sizes the rows of a grid that scrolls in `window` so that the window, unscrolled, ends where a row does: no title is
/// cut in half at the bottom edge, whatever the screen's shape. The rows stay within a share of their own height.
class WholeRows final : public Component {
 public:
  Ref<GridLayout> grid;
  Ref<SceneObject> window;
  float leastShare = 0.8f;  ///< of the grid's own cell height
  float mostShare = 1.25f;

  void Describe(Fields& fields);

  /// The height of a row such that a whole number of them fills a window `height` high, as near to their own height
  /// as can be, and within the shares.
  float RowHeightFor(float height) const;

 private:
  void Awake() override;
  void LateUpdate() override;

  float _ownHeight = 0;
  float _fittedTo = -1;
};

}  // namespace velkor
