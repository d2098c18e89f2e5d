#pragma once

#include <vector>

#include "engine/scene/asset.h"

namespace velkor {

class SoldierWeaponSO;

/// Every weapon that a mission script can give a soldier.
class SoldierWeaponDatabase final : public Asset {
 public:
  static constexpr std::string_view ADDRESS = "weapons/infantry/SoldierWeaponDatabase";

  std::vector<Ref<SoldierWeaponSO>> weapons;  ///< of two with one id, the later counts

  void Describe(Fields& fields);

  static Ref<SoldierWeaponDatabase> Instance();
  /// An unknown id is logged, and gives none.
  static Ref<SoldierWeaponSO> Resolve(std::string_view weaponId);
  /// The known ones of "rifle, drone", in order.
  static std::vector<Ref<SoldierWeaponSO>> ResolveList(std::string_view weaponIds);

  Ref<SoldierWeaponSO> Get(std::string_view weaponId) const;
  std::vector<std::string> GetAllIds() const;
};

}  // namespace velkor
