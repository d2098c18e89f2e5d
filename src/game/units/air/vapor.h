#pragma once

#include <optional>
#include <vector>

#include "engine/base/random.h"
#include "engine/scene/component.h"

namespace velkor {

class AircraftKel;
class MeshRenderer;
class TrailRenderer;

/// Moisture that an aircraft wrings out of the air. It measures the strain a few times a second, at moments of its own
/// so that not every aircraft does so in the same step.
class Condensation : public Component {
 public:
  Ref<AircraftKel> aircraftKel;  ///< the one above it unless set

  void Describe(Fields& fields);

 protected:
  struct Strain {
    float load = 0;   ///< g, from the change of velocity alone
    float speed = 0;  ///< m/s
  };

  void Awake() override;

  /// None until the next check is due.
  std::optional<Strain> Sample();

  /// What is left of the load thresholds at the present angle of attack.
  float ThresholdShare() const;

 private:
  RandomStream _random;
  std::optional<Vec3> _lastVelocity;
  float _lastCheckTime = 0;
  float _nextCheckTime = 0;
};

/// The blanket of cloud over the wings in a hard, fast turn.
class BlanketVapor final : public Condensation {
 public:
  std::vector<Ref<MeshRenderer>> vaporRenderers;
  float gMin = 6;              ///< where it begins
  float gMax = 9;              ///< where it is full
  float speedThreshold = 150;  ///< m/s at which it is full; it begins at a third of that

  void Describe(Fields& fields);

  /// 0..1, at that load and speed.
  float StrengthAt(float load, float speed) const;
  /// On a network ghost, the load that its mean velocity shows, in g.
  float GhostG() const { return _ghost.strain.load; }

 private:
  /// A network ghost moves in jerks, so its strain comes from its mean velocity over whole seconds.
  struct GhostEstimate {
    Vec3d windowStart;  ///< absolute
    float windowStartTime = -INF;
    std::optional<Vec3> averageVelocity;
    Strain strain;
  };

  void Awake() override;
  void FixedUpdate() override;
  void Update() override;
  Strain EstimateGhostStrain();
  void SetSheetsActive(bool active);

  GhostEstimate _ghost;
  float _gFraction = 0;
  float _smoothedFraction = 0;
  bool _objectsActive = false;
};

/// The streamer from a wingtip under load.
class WingtipVortex final : public Condensation {
 public:
  Ref<TrailRenderer> trail;  ///< the one on its own object unless set
  float gThreshold = 3.5f;
  float speedThreshold = 70;  ///< m/s

  void Describe(Fields& fields);

 private:
  void Awake() override;
  void FixedUpdate() override;
  void Update() override;
  void StopEmitting();

  float _stopEmitTime = 0;
};

}  // namespace velkor
