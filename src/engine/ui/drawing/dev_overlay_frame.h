#pragma once

namespace velkor {

class PaintList;

/// Feeds the developer overlay this frame's input, and has its subscribers fill it.
void UpdateDevOverlay();
void PaintDevOverlay(PaintList& list);

}  // namespace velkor
