#pragma once

#include <string>
#include <vector>

#include "engine/scene/asset.h"

namespace velkor {

class BulletORVA;
class Material;
class Projectile;
struct Warhead;

enum class AmmoKind { Ball, AP, APFSDS, HEAT, HE };

/// One entry of a belt.
struct AmmoRound {
  std::string roundName;
  AmmoKind kind = AmmoKind::Ball;
  float penetrationMm = 0;  ///< at the muzzle
  float penetrationAt1kmMm = 0;
  float penetrationDamageFraction = 0;  ///< scales what it does behind the armour
  int count = 1;                        ///< shots in a row
  float explosiveKg = 0;                ///< above 0, it also bursts

  void Describe(Fields& fields);

  /// Millimetres; it falls by the same share with every kilometre.
  float PenetrationAt(float kilometres) const;
  Warhead Burst() const;
};

/// What a gun fires.
class AmmoConfig final : public Asset {
 public:
  std::string ammoName;
  float damage = 10;           ///< hit points a round
  float speed = 800;           ///< m/s at the muzzle
  float recoilMultiplier = 1;  ///< of the kick and the camera's shake
  float scaleMultiplier = 1;   ///< of the projectile and its tracer's width
  Ref<Projectile> projectilePrefab;
  std::vector<AmmoRound> rounds;  ///< the belt, in firing order

  void Describe(Fields& fields);

  /// The index in `rounds` of the next shot. Moves the belt on.
  int NextRound(int& beltPosition) const;
  float MaxPenetrationMm() const;
};

class TracerConfig final : public Asset {
 public:
  Ref<BulletORVA> tracerPrefab;
  float maxLength = 3;     ///< metres
  float maxWidth = 0.01f;  ///< metres, before the ammunition's scale
  Ref<Material> material;  ///< none: the template's own

  void Describe(Fields& fields);
};

}  // namespace velkor
