#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/base/json.h"
#include "engine/scene/component.h"
#include "game/core/game_types.h"

namespace velkor {

/// What the player has earned, and the save slot that keeps it. The game changes it through `InventoryWrapper` and
/// `StatsWrapper`.
class PlayerProgress final : public Component {
 public:
  static constexpr int EXECUTION_ORDER = -1600;
  static inline Ref<PlayerProgress> Instance;

  int startingGold = 0;
  float firstLevelExp = 100;  ///< experience from level 1 to 2
  float levelExpGrowth = 10;  ///< what each further level takes more
  int maxLevel = 500;

  void Describe(Fields& fields);

  std::vector<std::string> bag;               ///< item ids, in the order in which they came
  std::map<UnitType, std::string> equipment;  ///< one item of the bag for each type
  int gold = 0;
  double xp = 0;
  Json extras = Json::Object();  ///< what other modules keep in the slot, each under a key of its own

  Signal<> changed;

  /// The experience at which a level begins.
  double ExpOfLevel(int level) const;
  int LevelAt(double experience) const;

  static bool HasSave();
  /// The save slot's text as it is stored, for the cloud save, which copies it as it stands; empty without one.
  static std::string ReadSlotText();
  /// Puts a whole slot in place, kept or not at all; it is read at the next load of the game scene.
  [[nodiscard]] static bool WriteSlotText(std::string_view text);
  Json ToJson() const;

  /// False when the file could not be written.
  bool Save() const;

 private:
  void Awake() override;
  void StartAfresh();
  void Load();
  void FromJson(const Json& save);

  bool _fileInTheWay = false;         ///< an unreadable save is still in its place, and must not be written over
  mutable bool _saveFailing = false;  ///< the last save failed, and the log was told
};

}  // namespace velkor
