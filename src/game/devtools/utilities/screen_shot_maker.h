#pragma once

#include <filesystem>
#include <string>

#include "engine/scene/component.h"

namespace velkor::Drelloc::Utilities {

/// Saves a picture of the screen to a "Screenshots" folder on the desktop when Space is pressed.
class ScreenShotMaker final : public Component {
 public:
  std::string screenshotFileName = "screenshot";
  int screenshotResolutionMultiplier = 1;
  std::string screenshotFolder;  ///< of the last capture

  void Describe(Fields& fields);

  void CaptureScreenshot();

  /// The file for a capture at `localTime`: two in the same second share a name, and the second replaces the first.
  static std::filesystem::path FileFor(const std::filesystem::path& folder, std::string_view name,
                                       std::string_view localTime);

  /// The desktop's "Screenshots" folder; without a desktop, one in the player's data folder.
  static std::filesystem::path Folder();

 private:
  void Update() override;
};

}  // namespace velkor::Drelloc::Utilities
