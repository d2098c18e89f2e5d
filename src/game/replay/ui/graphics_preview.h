#pragma once

/// The best picture, for as long as a replay is watched. The player's own settings wait in the preferences meanwhile,
/// so that they come back even if the game ends first.
namespace velkor::GraphicsPreview {

/// There is nothing better to show.
bool IsAtLeastUltra();

bool IsActive();
void Start();
void RestoreGraphicsSettings();  ///< harmless while it is not active

}  // namespace velkor::GraphicsPreview
