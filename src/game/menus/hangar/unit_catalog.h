#pragma once

#include <string>
#include <vector>

#include "engine/scene/asset.h"
#include "game/core/game_types.h"

namespace velkor {

class Item;

/// The lists of items that the hangar and the shop show, each under a key.
class UnitCatalog final : public Asset {
 public:
  struct Section {
    std::string key;
    std::vector<Ref<Item>> items;
    UnitType gather = UnitType::Undefined;  ///< every item of this type follows those listed, cheapest first

    void Describe(Fields& fields);
  };

  std::vector<Section> sections;  ///< of two with one key, the later is served

  void Describe(Fields& fields);

  bool HasSection(std::string_view key) { return Find(key) != nullptr; }

  /// The section's own list, which all who show it share. An unknown key gives an empty one, and a warning.
  std::vector<Ref<Item>>& GetItems(std::string_view key);

 private:
  Section* Find(std::string_view key);

  std::vector<Ref<Item>> _none;
};

}  // namespace velkor
