#pragma once

#include <optional>
#include <vector>

#include "engine/base/matrix.h"
#include "engine/scene/ref.h"
#include "game/damage/armor_types.h"

namespace velkor {

class Mesh;
class TankDamageModel;

/// One hit, or a few in a row, as the hit camera plays it back. Places are in the target's own space, and times are
/// unscaled seconds from `startTime`.
class ArmorHitRecord {
 public:
  static constexpr int MAX_PATHS = 160;
  static constexpr int MAX_BURSTS = 24;

  enum class PathKind { Incoming, Round, Fragment, Ricochet };

  struct Path {
    Vec3 from;
    Vec3 to;
    PathKind kind;
    float time;
  };

  struct Burst {
    Vec3 at;
    float time;
  };

  struct Shell {
    Ref<Mesh> mesh;
    Mat4 matrix;
  };

  struct Module {
    ModuleKind kind{};
    Mat4 box;  ///< places a unit cube
    float healthBefore = 0;
    float healthAfter = 0;
    float changedAt = 0;
    std::optional<float> touchedAt;
  };

  Ref<TankDamageModel> target;
  float startTime = 0;
  ArmorHitOutcome outcome = ArmorHitOutcome::None;
  std::vector<ArmorHitOutcome> effects;  ///< the mildest first
  bool crewHurt = false;
  int ricochets = 0;
  int nonPenetrations = 0;
  int penetrations = 0;

  Vec3 incoming = Vec3::FORWARD;
  std::vector<Shell> shells;
  std::vector<Module> modules;
  std::vector<Path> paths;
  std::vector<Burst> bursts;

  // These take world positions.
  void AddPath(Vec3 from, Vec3 to, PathKind kind);
  void AddBurst(Vec3 at);

  void AddEffect(ArmorHitOutcome effect);

  /// A round that meets several plates in a row counts once, with the furthest that it got.
  void AddVerdict(ArmorHitOutcome verdict, ObjectId round = {});
  void Touch(int module) { modules[module].touchedAt = _hitTime; }

 private:
  friend class ArmorHitCam;

  void Capture(TankDamageModel& tank);
  void Continue();
  void TakePose();
  void TakeResult();
  void CountVerdict(ArmorHitOutcome verdict, int count);

  Mat4 _worldToRoot;
  float _hitTime = 0;
  ObjectId _lastRound;
  float _lastRoundTime = 0;
  ArmorHitOutcome _lastRoundVerdict = ArmorHitOutcome::None;
};

/// Decides which of the player's hits are recorded, and which record is on show.
class ArmorHitCam {
 public:
  static constexpr float HIT_SECONDS = 3.2f;
  static constexpr float REPLACE_AFTER = 1.2f;  ///< seconds for which only a kill takes a record's place

  static ArmorHitCam& Get();

  bool anyShooter = false;  ///< also record hits that are not made from a ground vehicle

  const ArmorHitRecord* Shown() const { return _shown.outcome == ArmorHitOutcome::None ? nullptr : &_shown; }
  float ShownAt() const { return _shownAt; }

  /// The record to fill and then to `Finish`, or null if this hit is not for show.
  ArmorHitRecord* Begin(TankDamageModel& target, bool playerFired);
  void Finish(ArmorHitRecord& record, ArmorHitOutcome outcome);

 private:
  ArmorHitRecord _shown;
  ArmorHitRecord _scratch;
  float _shownAt = 0;
  int _busyFrame = -1;  ///< in which a record is open
};

}  // namespace velkor
