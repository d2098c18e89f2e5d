#pragma once

#include <string>
#include <vector>

#include "engine/scene/asset.h"
#include "game/core/game_types.h"

namespace velkor {

class Sprite;

/// A vehicle or turret as the player can own it. It lies beside the unit's template, as "<id>-item.asset.json".
class Item final : public Asset {
 public:
  std::string title;
  std::string description;  ///< key in the string table
  std::string country;      ///< code of its flag
  UnitType unitType = UnitType::Undefined;
  int price = 0;  ///< gold
  bool canBuy = true;
  bool ownedAtStart = false;

  void Describe(Fields& fields);

  /// Also the id of its unit.
  std::string_view ItemId() const;

  /// The picture that the baker made of its model.
  Ref<Sprite> GetSprite() const;

  static Ref<Item> Find(std::string_view id);

  /// Cheapest first.
  static std::vector<Ref<Item>> All();
};

}  // namespace velkor
