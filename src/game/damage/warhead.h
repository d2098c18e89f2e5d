#pragma once

#include <string>

#include "game/weapons/guns/ammo_config.h"

namespace velkor {

/// What a burst is resolved from.
struct Warhead {
  AmmoKind kind = AmmoKind::HE;
  float penetrationMm = 0;  ///< of its jet or core
  float explosiveKg = 0;
  bool shell = false;  ///< the filler of a shell, in a heavy casing
  std::string name;

  float CaseKg() const;         ///< what breaks into fragments
  float FragmentMassG() const;  ///< the mean; 0 for a shaped charge
};

/// The warhead of a bomb or missile.
class WarheadData final : public Asset {
 public:
  AmmoKind kind = AmmoKind::HE;
  float penetrationMm = 0;
  float explosiveKg = 0;

  void Describe(Fields& fields);

  Warhead Spec() const { return {kind, penetrationMm, explosiveKg, false, Name()}; }
};

}  // namespace velkor
