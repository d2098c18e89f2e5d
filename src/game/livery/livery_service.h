#pragma once

#include "game/core/services/online.h"

namespace velkor {

/// The liveries as the simulation and the cloud save reach them.
class LiveryService final : public Liveries {
 public:
  /// Whether the hangar offers to paint: the livery editor is there to open.
  bool IsAvailable() const override { return true; }
  void TryApplySaved(IUnit& unit, std::string_view vehicleId) override;

  std::string ExportBundle() override;
  bool HasBundleContent() override;
  bool MergeBundle(std::string_view text) override;

  std::optional<SharedLivery> ReadSharedFile(std::string_view text) override;
  std::optional<PackedLivery> PackSharedFile(const SharedLivery& livery) override;
};

}  // namespace velkor
