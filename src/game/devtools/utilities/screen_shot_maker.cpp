/*
 * On Space, grabs the screen, enlarges it by whole pixels, encodes it as PNG and writes it under a
 * name made from the local time. Folder picks the place and FileFor the name. A failed write, or
 * an exception while the picture is made, ends in a logged warning.
 */
#include "game/devtools/utilities/screen_shot_maker.h"

#include <cstdlib>

#include "engine/base/files.h"
#include "engine/base/log.h"
#include "engine/input/input.h"
#include "engine/render/graphics.h"
#include "engine/scene/register.h"
#include "game/devtools/flight/flight_scene.h"

namespace velkor::Drelloc::Utilities {
namespace {

const RegisterTypes<ScreenShotMaker> registered;

/// Each pixel as a square of `factor` pixels.
Image Enlarged(const Image& image, int factor) {
  // A factor of 1 or less, zero and negatives included, gives the picture back unchanged.
  if (factor <= 1) return image;
  Image large{.width = image.width * factor, .height = image.height * factor, .channels = image.channels};
  // The cast comes first so that the whole product is formed in size_t and not in int.
  large.pixels.resize(static_cast<std::size_t>(large.width) * large.height * large.channels);
  for (int y = 0; y < large.height; ++y) {
    for (int x = 0; x < large.width; ++x) {
      // Integer division sends neighbouring target pixels to one source pixel: with factor 2,
      // target x 4 and 5 both read source x 2. Both offsets take the rows to be packed without
      // padding.
      const auto from = (static_cast<std::size_t>(y / factor) * image.width + x / factor) * image.channels;
      const auto to = (static_cast<std::size_t>(y) * large.width + x) * large.channels;
      std::copy_n(image.pixels.begin() + static_cast<std::ptrdiff_t>(from), image.channels,
                  large.pixels.begin() + static_cast<std::ptrdiff_t>(to));
    }
  }
  return large;
}

std::filesystem::path Desktop() {
  // A set, non-empty XDG_DESKTOP_DIR wins over the Desktop folder under HOME, which counts only if
  // it is a directory. An empty path tells Folder to use the data folder instead.
  if (const char* desktop = std::getenv("XDG_DESKTOP_DIR"); desktop && *desktop) return desktop;
  const char* home = std::getenv("HOME");
  if (!home || !*home) return {};
  const std::filesystem::path folder = std::filesystem::path(home) / "Desktop";
  std::error_code error;
  return std::filesystem::is_directory(folder, error) ? folder : std::filesystem::path();
}

}  // namespace

void ScreenShotMaker::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, screenshotFileName, screenshotResolutionMultiplier);
}

void ScreenShotMaker::Update() {
  if (Input::WasPressed(Key::Space)) CaptureScreenshot();
}

std::filesystem::path ScreenShotMaker::Folder() {
  const std::filesystem::path desktop = Desktop();
  return (desktop.empty() ? Files::DataFolder() : desktop) / "Screenshots";
}

std::filesystem::path ScreenShotMaker::FileFor(const std::filesystem::path& folder, std::string_view name,
                                               std::string_view localTime) {
  return folder / Files::SafeName(fmt::format("{}_{}.png", name, localTime));
}

void ScreenShotMaker::CaptureScreenshot() {
  const std::filesystem::path folder = Folder();
  // With an error_code a file system error does not throw here; the code is not read, and trouble
  // with the folder is left for the write below to meet.
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  screenshotFolder = folder.string();
  const std::filesystem::path file = FileFor(folder, screenshotFileName, LocalTimeText("%Y%m%d_%H%M%S"));
  try {
    // A false result and an exception are logged apart, and either return skips the success line.
    if (!Files::Write(file, Enlarged(Graphics::Capture(), screenshotResolutionMultiplier).EncodePng())) {
      return Log::Warning("Cannot write {}", file.string());
    }
  } catch (const std::exception& failure) {
    return Log::Warning("No screenshot: {}", failure.what());
  }
  Log::Info("Screenshot saved to: {}", file.string());
}

}  // namespace velkor::Drelloc::Utilities
