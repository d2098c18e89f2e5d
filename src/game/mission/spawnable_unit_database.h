#pragma once

#include "engine/scene/asset.h"

namespace velkor {

class Item;

/// The units that a mission may spawn.
class SpawnableUnitDatabase final : public Asset {
 public:
  std::vector<Ref<Item>> units;  ///< unless set, every item that has a unit

  void Describe(Fields& fields);
  void OnLoaded() override;

  /// Of two with one id, the later.
  Ref<Item> Get(std::string_view unitId) const;
  const std::vector<Ref<Item>>& GetAll() const { return units; }
  std::vector<std::string> GetAllIds() const;  ///< empty in the place of a missing item

  /// Any unit of the catalogue, listed or not. Loading it is not on a running script's time.
  static Ref<SceneObject> GetPrefab(std::string_view idOrName);
};

struct MissionObjectDefinition {
  std::string id;
  Ref<SceneObject> prefab;

  void Describe(Fields& fields);
};

/// The buildings and props that a mission may place.
class MissionObjectDatabase final : public Asset {
 public:
  std::vector<MissionObjectDefinition> objects;

  void Describe(Fields& fields);

  Ref<SceneObject> GetPrefab(std::string_view id) const;
};

}  // namespace velkor
