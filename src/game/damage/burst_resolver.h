#pragma once

#include "game/damage/interior.h"
#include "game/damage/warhead.h"

namespace velkor {

/// Works out one explosion at or near a vehicle: the plate that it sits on or that its jet reaches, the shock, and the
/// blast and fragments on hull, turret and exposed modules. The hull and the turret count as two boxes for the last.
class TankDamageModel::BurstResolver {
 public:
  /// `burst` is where it goes off and, as a unit vector or zero, the way it was flying.
  BurstResolver(TankDamageModel& tank, const Warhead& warhead, const Ray& burst, Ref<IUnit> shooter, bool applyEffects);

  /// A warhead's whole effect. It counts as a hit, and closes the open record.
  void Explode(float speed);

  /// The filler of a round whose own penetration has been dealt with.
  ArmorHitOutcome BurstOutside();

 private:
  struct Box {
    const SceneObject& frame;
    Bounds bounds;
    bool isTurret;
  };

  /// One face of a box, in the world.
  struct Face {
    Vec3 point;  ///< where the blast meets it
    Vec3 center;
    Vec3 normal;
    Vec3 halfA;
    Vec3 halfB;
    ArmorZoneKind kind;
    bool isTurret;
    bool leftSide;

    Vec3 CellPoint(int cell, Vec2 jitter = {}) const;
  };

  static constexpr int FACE_SAMPLES = 4;

  /// How many fragments are expected through a face.
  struct Perforations {
    std::array<float, FACE_SAMPLES * FACE_SAMPLES> cells{};
    float total = 0;
    float runningGear = 0;

    int PickCell() const;
  };

  float Bare(float range) const;

  // The plate that is struck.
  std::optional<RayHit> FindContactPlate() const;
  std::optional<RayHit> FindJetPlate() const;
  ArmorHitOutcome ContactBurst(const RayHit& hit, float jetScale);
  ArmorHitOutcome BlastPlate(Vec3 point, Vec3 normal, float effectiveMm);
  void DirectHitShock(float speed);

  // Everything around it.
  ArmorHitOutcome BlastSurroundings(bool contact, ArmorHitOutcome outcome);
  ArmorHitOutcome NearMiss(const Box& box, bool contact);
  Face MakeFace(const Box& box, int side, Vec3 localPoint, ArmorZoneKind kind) const;
  Face FacingFace(const Box& box) const;
  std::array<std::optional<Face>, 6> ShellFacesAround(const Box& box) const;
  float FaceThicknessAt(const Face& face, Vec3 point) const;
  ArmorHitOutcome FaceBurst(const Face& face, bool contact);
  ArmorHitOutcome CutRunningGear(const Face& face);
  Perforations ExpectPerforations(const Face& face) const;
  bool SendFragments(const Face& face, const Perforations& expected, int count);
  void ExposedBurst();

  TankDamageModel& _tank;
  Interior _interior;
  const Warhead& _warhead;
  Vec3 _at;
  Vec3 _axis;
  float _height;  ///< above the ground
  Ref<IUnit> _shooter;
  bool _applyEffects;
};

}  // namespace velkor
