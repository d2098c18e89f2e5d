#pragma once

namespace velkor {

class DropBomb;
struct ReplayUnit;

// These switch off whatever would move a stand-in, or decide anything for it. What only shows or sounds stays on.
void PrepareForPlayback(const ReplayUnit& standIn);
void PrepareForPlayback(DropBomb& bomb);

}  // namespace velkor
