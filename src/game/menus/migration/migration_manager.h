#pragma once

#include <string>
#include <vector>

#include "engine/scene/component.h"

namespace velkor {

/// An item as earlier versions of the game saved it.
struct OldItem {
  std::string uuid;
  std::string name;
  std::string item;  ///< the id of what stands for it now; empty for nothing

  void Describe(Fields& fields);
};

/// Once for an installation, brings over the experience, gold and vehicles that an earlier version left in the
/// preferences.
class MigrationManager final : public Component {
 public:
  static constexpr std::string_view DONE_KEY = "MigrationDone";
  static constexpr std::string_view STATS_KEY = "gamedata:00:stats:94e7dd55-e8e1-4d06-a37b-f2b4228fab66";
  static constexpr std::string_view INVENTORY_KEY = "gamedata:00:inventory";

  std::vector<OldItem> oldItems;

  void Describe(Fields& fields);

  void Migrate() const;

 private:
  void Start() override { StartTask(MigrateSoon()); }
  Task<> MigrateSoon() const;
  void ImportInventory() const;
  void ImportItem(const std::string& uuid) const;
};

}  // namespace velkor
