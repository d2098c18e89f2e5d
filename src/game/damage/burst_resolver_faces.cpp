// Blast and fragments on the faces of the hull and the turret, and on what lies outside them.

#include "engine/base/enum_names.h"
#include "engine/base/random.h"
#include "game/damage/armor_hit_record.h"
#include "game/damage/blast_model.h"
#include "game/damage/burst_resolver.h"
#include "game/damage/penetration.h"

namespace velkor {
namespace {

constexpr float NEAR_MISS_MIN_RANGE = 0.5f;  // metres
constexpr float BLAST_HOLE_FACTOR = 3;       // times what cracks a plate
constexpr float BLAST_TRACK_MM = 8;
constexpr float BLAST_TYRE_MM = 3;
constexpr float TRACK_CUT_PLATE_MM = 20;
constexpr float TYRE_PLATE_MM = 3;
constexpr int FRAGMENT_RAYS_MAX = 12;
constexpr float FRAGMENT_SHARE_MAX = 5;  // fragments that one ray may stand for
constexpr float EXPOSED_BLAST_MM = 2;
constexpr float EXPOSED_BLAST_DAMAGE_PER_MM = 0.5f;
constexpr int EXPOSED_FRAGMENT_HITS_MAX = 5;

// The order matters: side / 2 is the axis and an odd value the negative direction. SideOf,
// MakeFace and the six slots of ShellFacesAround rely on it.
enum Side { RIGHT, LEFT, TOP, BOTTOM, FRONT, REAR };

// The longest component decides, with ties going to y and then to x. For (0.2, -0.9, 0.1) the axis
// is 1 and the sign negative, so 2 * 1 + 1 = 3, BOTTOM.
int SideOf(Vec3 direction) {
  const Vec3 size = Abs(direction);
  const int axis = size.y >= size.x && size.y >= size.z ? 1 : size.x >= size.z ? 0 : 2;
  return 2 * axis + (direction[axis] < 0);
}

// A box side knows nothing of the lower front or the lower side; FaceThicknessAt tells those apart
// by height. The belly counts as HullRoof, as it does in ClassifyPlate.
ArmorZoneKind KindOfSide(int side, bool isTurret, bool overEngine) {
  using enum ArmorZoneKind;
  switch (side) {
    case TOP: return isTurret ? TurretRoof : overEngine ? EngineDeck : HullRoof;
    case BOTTOM: return isTurret ? TurretSide : HullRoof;
    case FRONT: return isTurret ? TurretFront : HullFront;
    case REAR: return isTurret ? TurretRear : HullRear;
    default: return isTurret ? TurretSide : HullSide;
  }
}

/// In half sizes from the centre: the box is -1..1.
Vec3 Normalize(Vec3 point, const Bounds& box) {
  const Vec3 offset = point - box.Center(), half = box.Extents();
  return {offset.x / half.x, offset.y / half.y, offset.z / half.z};
}

// A point right on the surface counts as outside, so NearMiss then takes the single facing side.
bool IsInside(Vec3 point, const Bounds& box) {
  const Vec3 out = Abs(Normalize(point, box));
  return out.x < 1 && out.y < 1 && out.z < 1;
}

/// Toward the faces, edges and corners of a cube.
constexpr auto SHELL_PROBE_DIRECTIONS = [] {
  std::array<Vec3, 26> directions;
  auto next = directions.begin();
  for (const float x : {-1.0f, 0.0f, 1.0f}) {
    for (const float y : {-1.0f, 0.0f, 1.0f}) {
      for (const float z : {-1.0f, 0.0f, 1.0f}) {
        // The middle of the grid has no direction to normalize. Leaving it out makes 27 - 1 = 26
        // entries, which just fills the array.
        if (x != 0 || y != 0 || z != 0) *next++ = {x, y, z};
      }
    }
  }
  return directions;
}();

}  // namespace

// The quotient of `cell` counts along halfA and the remainder along halfB. Middles lie at -0.75,
// -0.25, 0.25 and 0.75 of a half size, so cell 6 is at -0.25 and 0.25. A jitter of -1..1 spans
// exactly one cell.
Vec3 TankDamageModel::BurstResolver::Face::CellPoint(int cell, Vec2 jitter) const {
  const auto offset = [](int index, float shift) {
    return (static_cast<float>(2 * index + 1) + shift) / FACE_SAMPLES - 1;
  };
  return center + halfA * offset(cell / FACE_SAMPLES, jitter.x) + halfB * offset(cell % FACE_SAMPLES, jitter.y);
}

// Draws a cell in proportion to its expected count. With cells 1 and 3 and a draw of 2 out of 4,
// the first leaves 1 and the second uses it up, so cell 1 is picked. The bound on the index makes
// the last cell take whatever rounding leaves over.
int TankDamageModel::BurstResolver::Perforations::PickCell() const {
  float left = Random().Value() * total;
  int cell = 0;
  while (cell + 1 < std::ssize(cells) && (left -= cells[cell]) > 0) ++cell;
  return cell;
}

// Hull, turret and exposed modules only note their module damage, which ApplyCollected settles at
// the end in one go, so it has to come last. A missing hull or turret zone is passed over.
ArmorHitOutcome TankDamageModel::BurstResolver::BlastSurroundings(bool contact, ArmorHitOutcome outcome) {
  if (const auto hull = _tank._hullZone)
    outcome = Worse(outcome, NearMiss({hull->Node(), _tank.hullBounds, false}, contact));
  if (const auto turret = _tank._turretZone) {
    outcome = Worse(outcome, NearMiss({turret->Node(), _tank.turretBounds, true}, contact));
  }
  ExposedBurst();
  return _tank.ApplyCollected(AmmoKind::HE, _shooter, _applyEffects, outcome);
}

// From outside, a box shows the burst one face. From within its bounds up to six plates may be
// near, and each is worked out in turn, with the worst outcome kept.
ArmorHitOutcome TankDamageModel::BurstResolver::NearMiss(const Box& box, bool contact) {
  if (!IsInside(box.frame.InverseTransformPoint(_at), box.bounds)) return FaceBurst(FacingFace(box), contact);
  auto outcome = ArmorHitOutcome::None;
  for (const auto& face : ShellFacesAround(box)) {
    if (face) outcome = Worse(outcome, FaceBurst(*face, contact));
  }
  return outcome;
}

auto TankDamageModel::BurstResolver::MakeFace(const Box& box, int side, Vec3 localPoint, ArmorZoneKind kind) const
    -> Face {
  const int axis = side / 2;
  const Vec3 half = box.bounds.Extents();
  Vec3 center = box.bounds.Center(), normal;
  // The face lies at the depth of the given point, not at the side of the box, so a plate well
  // inside the bounds keeps its true place. Its extent is still that of the whole box.
  center[axis] = localPoint[axis];
  normal[axis] = side % 2 == 0 ? 1 : -1;
  const Mat4& toWorld = box.frame.LocalToWorld();
  // For a left or right face halfA points up, so cells 0 to 3 are the lowest row.
  // ExpectPerforations counts on this to find the running gear.
  return {.point = toWorld.TransformPoint(localPoint),
          .center = toWorld.TransformPoint(center),
          .normal = box.frame.TransformDirection(normal),
          .halfA = toWorld.TransformVector(axis == 0 ? Vec3::UP * half.y : Vec3::RIGHT * half.x),
          .halfB = toWorld.TransformVector(axis == 2 ? Vec3::UP * half.y : Vec3::FORWARD * half.z),
          .kind = kind,
          .isTurret = box.isTurret,
          .leftSide = box.frame.InverseTransformPoint(_at).x < box.bounds.Center().x};
}

auto TankDamageModel::BurstResolver::FacingFace(const Box& box) const -> Face {
  const Vec3 burst = box.frame.InverseTransformPoint(_at);
  // Measured in half sizes, or a long hull would show its front too often. With half sizes of 1
  // across and 3 along, a burst at x = 2, z = 4 gives 2 against 1.33 and meets the side.
  const int side = SideOf(Normalize(burst, box.bounds));
  const Vec3 point = box.bounds.ClosestPoint(burst);
  return MakeFace(box, side, point, KindOfSide(side, box.isTurret, IsOverEngine(point.z, box.bounds)));
}

/// Under an overhang or on the glacis the box says nothing, so the nearest real plate on each side stands for a face.
auto TankDamageModel::BurstResolver::ShellFacesAround(const Box& box) const -> std::array<std::optional<Face>, 6> {
  std::array<std::optional<Face>, 6> faces;
  std::array<RayHit, 16> buffer;
  for (const Vec3 direction : SHELL_PROBE_DIRECTIONS) {
    const Ray probe{_at, box.frame.TransformDirection(direction.Normalized())};
    // The burst is inside the box here, so the box's diagonal reaches any plate within the bounds,
    // whatever the direction.
    for (const RayHit& hit : _tank.CastAtOwnArmor(probe, box.bounds.Size().Length(), buffer)) {
      const ArmorPart part = _tank.OwnZone(hit.collider)->part;
      // The gun belongs to neither box. Any other part that is not the turret, tracks included,
      // goes with the hull.
      if (part == ArmorPart::Gun || (part == ArmorPart::Turret) != box.isTurret) continue;
      const PlateHit plate = _tank.ClassifyHit(hit.collider, hit.normal, hit.triangle);
      // The plate's own normal picks the slot, not the direction of the probe, so several probes
      // may compete for one side. The nearest hit stays.
      const int side = SideOf(box.frame.InverseTransformDirection(plate.normal));
      if (faces[side] && Distance(faces[side]->point, _at) <= hit.distance) continue;
      faces[side] = MakeFace(box, side, box.frame.InverseTransformPoint(hit.point), plate.kind);
    }
  }
  return faces;
}

// Hull front and side change thickness at a height in the hull's own space, so the answer depends
// on `point`. Other kinds, and the turret, have one value throughout.
float TankDamageModel::BurstResolver::FaceThicknessAt(const Face& face, Vec3 point) const {
  const TankArmorProfile& profile = *_tank.profile;
  if (!face.isTurret) {
    const float y = _tank._hullZone->Node().InverseTransformPoint(point).y;
    if (face.kind == ArmorZoneKind::HullFront && y < _tank._noseLineY) return profile.hullLowerFront;
    if (face.kind == ArmorZoneKind::HullSide && y < _tank._lowerSideTopY) return profile.hullLowerSide;
  }
  return profile.GetThickness(face.kind);
}

// Blast is judged once for the whole face against its weakest plate, and fragments cell by cell.
// On contact the blast neither cracks nor holes the face here, but running gear and fragments
// still count.
ArmorHitOutcome TankDamageModel::BurstResolver::FaceBurst(const Face& face, bool contact) {
  float weakest = _tank.profile->GetThickness(face.kind);
  if (!face.isTurret) {
    // A point at the very bottom of the hull asks for the lower plate's thickness. With 80 mm
    // above and 40 mm below, `weakest` becomes 40.
    const Vec3 keel = _tank._hullZone->Node().TransformPoint(Vec3::UP * _tank.hullBounds.min.y);
    weakest = Min(weakest, FaceThicknessAt(face, keel));
    if (!contact) _tank.lastZone = face.kind;
  }

  const float range = Max(Distance(_at, face.point), NEAR_MISS_MIN_RANGE);
  const float bare = Bare(range);
  // A face seen edge on, or from behind, still counts with MIN_COS.
  const float blastMm = BlastIndexMm(bare, range, Clamp(Dot(face.normal, (_at - face.point).Normalized()), MIN_COS, 1));
  fmt::format_to(std::back_inserter(_tank.lastBlastNote), "{} R={:.1f} Tb={:.1f}/{:.0f} ", EnumName(face.kind), range,
                 blastMm, weakest);
  // Against 10 mm, a blast index from 10 up to 30 cracks the plate and hurts what is close behind
  // it, without changing the outcome. From 30 it makes a hole and counts as a penetration.
  const bool breached = !contact && blastMm >= BLAST_HOLE_FACTOR * weakest;
  if (breached) {
    _interior.BurstInside({face.point, -face.normal}, bare);
  } else if (!contact && blastMm >= weakest) {
    _interior.Crack(face.point);
  }
  auto outcome = breached ? ArmorHitOutcome::Penetration : ArmorHitOutcome::None;

  // Tyres suffer from a blast at any hull face, tracks only from one at the side, and at a higher
  // index.
  const bool gearBlasted =
      _tank.wheeled ? blastMm >= BLAST_TYRE_MM : blastMm >= BLAST_TRACK_MM && face.kind == ArmorZoneKind::HullSide;
  if (!face.isTurret && gearBlasted) outcome = Worse(outcome, CutRunningGear(face));

  const auto overpressure = [&] {
    const float share = PlateShare(BLAST_HOLE_FACTOR * weakest, blastMm);
    // The plane makes Interior pass over people whose box centre is on the outer side of this
    // plate.
    _interior.Overpressure(_at, bare * share, Plane::Through(face.point, face.normal));
  };
  if (_warhead.FragmentMassG() <= 0) {
    if (breached) overpressure();
    return outcome;
  }

  const Perforations expected = ExpectPerforations(face);
  // The cap limits the rays, not the effect: SendFragments lets each ray stand for several
  // fragments when more are expected.
  const int fragments = SamplePoisson(expected.total, FRAGMENT_RAYS_MAX);
  fmt::format_to(std::back_inserter(_tank.lastBlastNote), "frags={:.1f} ", expected.total);
  if (fragments > 0) outcome = Worse(outcome, ArmorHitOutcome::Penetration);
  // SendFragments has to stand on the left. After a breach the other order would skip it, and no
  // fragment would be traced.
  if (SendFragments(face, expected, fragments) || breached) overpressure();
  if (SamplePoisson(expected.runningGear, 1) > 0) outcome = Worse(outcome, CutRunningGear(face));
  return outcome;
}

/// Tracks or tyres, on the side of the hull that the burst is on.
ArmorHitOutcome TankDamageModel::BurstResolver::CutRunningGear(const Face& face) {
  return _tank.wheeled ? _tank.TyreHit(_applyEffects) : _tank.TrackHit(face.leftSide, _applyEffects);
}

// Expected numbers are worked out at the middle of each of 16 cells. `runningGear` is kept apart
// from `total`, so fragments that cut a track or tyre add no rays to the interior.
auto TankDamageModel::BurstResolver::ExpectPerforations(const Face& face) const -> Perforations {
  Perforations expected;
  // Half sizes of 1 and 3 metres give a face of 12 square metres and cells of 0.75.
  const float cellArea = 4 * face.halfA.Length() * face.halfB.Length() / static_cast<float>(expected.cells.size());
  for (int cell = 0; cell < std::ssize(expected.cells); ++cell) {
    const Vec3 point = face.CellPoint(cell);
    const Vec3 direction = (point - _at).Normalized();
    const float facing = -Dot(direction, face.normal);
    // The burst is behind this cell's surface, so nothing comes through it from outside.
    if (facing <= 0) continue;
    const auto through = [&, cosine = Max(facing, MIN_COS)](float thickness) {
      const float range = Max(Distance(point, _at), NEAR_MISS_MIN_RANGE);
      // Slant works twice: the cell catches less, and the plate is thicker along the path. At a
      // cosine of 0.5 half the area counts and 20 mm become 40.
      return cellArea * cosine * PerforationsPerArea(_warhead, _axis, direction, thickness / cosine, range);
    };
    expected.cells[cell] = through(FaceThicknessAt(face, point));
    expected.total += expected.cells[cell];
    const bool besideWheels = face.kind == ArmorZoneKind::HullSide && cell < FACE_SAMPLES;
    if (besideWheels) expected.runningGear += through(_tank.wheeled ? TYRE_PLATE_MM : TRACK_CUT_PLATE_MM);
  }
  return expected;
}

/// True if any of them met a module.
bool TankDamageModel::BurstResolver::SendFragments(const Face& face, const Perforations& expected, int count) {
  bool met = false;
  for (int i = 0; i < count; ++i) {
    const int cell = expected.PickCell();
    const Vec3 target = face.CellPoint(cell, {Random().Range(-1, 1), Random().Range(-1, 1)});
    // With 40 expected and 12 rays each stands for 3.33 fragments; with 100 it would be 8.33, held
    // to 5. A lone ray from an expected 0.3 still counts as one whole fragment.
    const float share = Clamp(expected.total / static_cast<float>(count), 1, FRAGMENT_SHARE_MAX);
    if (_tank._record) _tank._record->AddPath(_at, target, ArmorHitRecord::PathKind::Fragment);
    // The operator does not short-circuit, so later rays are traced even after one has met a
    // module.
    met |= _interior.TraceFragment({target, (target - _at).Normalized()}, SPALL_REACH, SPALL_FRAGMENT_DAMAGE * share);
  }
  return met;
}

// Modules without armour over them take blast and fragments directly, with no plate between.
// Interior::Overpressure leaves out exposed people, so their overpressure is counted here alone.
void TankDamageModel::BurstResolver::ExposedBurst() {
  const float bare = Bare(0);
  for (int i = 0; i < _tank.ModuleCount(); ++i) {
    if (!_tank.IsExposed(i) || _tank.moduleHealth[i] <= 0) continue;
    const ModuleKind kind = _tank.Module(i).kind;
    const ModuleBox& box = _tank.RuntimeBox(i);
    const float range = Max(box.DistanceTo(_at), NEAR_MISS_MIN_RANGE);

    float damage = 0;
    if (IsPerson(kind)) {
      damage = _interior.OverpressureDamage(i, _at, bare);
    } else if (const float blastMm = BlastIndexMm(bare, range, 1); blastMm >= EXPOSED_BLAST_MM) {
      // An index of 6 mm does 3 damage; anything below 2 mm does none.
      damage = EXPOSED_BLAST_DAMAGE_PER_MM * blastMm;
    }

    if (_warhead.FragmentMassG() > 0) {
      // The largest side of the box stands for the target, however it is turned. Half sizes of
      // 0.25, 0.5 and 0.25 give 0.5 square metres.
      const float area = 4 * std::max({box.half.x * box.half.y, box.half.y * box.half.z, box.half.x * box.half.z});
      const float density = PerforationsPerArea(_warhead, _axis, box.WorldCenter() - _at, ExposedSkinMm(kind), range);
      damage += SPALL_FRAGMENT_DAMAGE * static_cast<float>(SamplePoisson(area * density, EXPOSED_FRAGMENT_HITS_MAX));
    }
    // AddHit lists the module as hit even for zero damage, hence the test.
    if (damage > 0) _interior.AddHit(i, damage);
  }
}

}  // namespace velkor
