/*
 * Gives the probes one place for files and one wording for logged values. Screenshot takes its
 * path from FileFor, writes the captured frame there and logs the outcome; the rest are plain text
 * formatters.
 */
#include "game/devtools/probes/probe_output.h"

#include "engine/base/files.h"
#include "engine/base/log.h"
#include "engine/render/graphics.h"
#include "engine/scene/layers.h"
#include "game/core/game_types.h"

namespace velkor::ProbeOutput {

std::filesystem::path FileFor(std::string_view name) { return Files::DataFolder() / "probes" / Files::SafeName(name); }

void Screenshot(std::string_view name) {
  const std::filesystem::path file = FileFor(name);
  try {
    // Capturing or encoding may throw, while a refused write returns false, so each needs its own
    // way to a warning. In neither case does the caller's run stop.
    if (Files::Write(file, Graphics::Capture().EncodePng())) return Log::Info("[Probe] screenshot {}", file.string());
  } catch (const std::exception& error) {
    return Log::Warning("[Probe] no screenshot {}: {}", file.string(), error.what());
  }
  Log::Warning("[Probe] cannot write {}", file.string());
}

std::string VectorText(Vec3 value, int decimals) {
  return fmt::format("({:.{}f}, {:.{}f}, {:.{}f})", value.x, decimals, value.y, decimals, value.z, decimals);
}

std::string LayerName(int layer) {
  switch (layer) {
    case DEFAULT_LAYER: return "Default";
    case IGNORE_RAYS_LAYER: return "IgnoreRaycast";
    case GROUND_LAYER: return "Ground";
    case WATER_LAYER: return "Water";
    case UI_LAYER: return "UI";
    case LOCK_ON_LAYER: return "LockOn";
    case UNPICTURED_LAYER: return "Unpictured";
    case ARMOR_LAYER: return "Armor";
    // Two layers share this name, so the printed text does not tell 20 from 21.
    case 20:
    case 21: return "Wheels";
    case FAR_TERRAIN_LAYER: return "FarTerrain";
    default: return fmt::format("Layer{}", layer);
  }
}

}  // namespace velkor::ProbeOutput
