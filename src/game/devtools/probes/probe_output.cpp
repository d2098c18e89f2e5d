#include "game/devtools/probes/probe_output.h"

#include "engine/base/files.h"
#include "engine/base/log.h"
#include "engine/render/graphics.h"

namespace velkor::ProbeOutput {

std::filesystem::path FileFor(std::string_view name) { return Files::DataFolder() / "probes" / Files::SafeName(name); }

void Screenshot(std::string_view name) {
  const std::filesystem::path file = FileFor(name);
  try {
    if (Files::Write(file, Graphics::Capture().EncodePng())) return Log::Info("[Probe] screenshot {}", file.string());
  } catch (const std::exception& error) {
    return Log::Warning("[Probe] no screenshot {}: {}", file.string(), error.what());
  }
  Log::Warning("[Probe] cannot write {}", file.string());
}

std::string VectorText(Vec3 value, int decimals) {
  return fmt::format("({:.{}f}, {:.{}f}, {:.{}f})", value.x, decimals, value.y, decimals, value.z, decimals);
}

}  // namespace velkor::ProbeOutput
