#pragma once

#include "engine/scene/asset.h"

namespace velkor {

/// How one type of aeroplane flies. Its unit blends these figures into whichever flight model is in use.
class AircraftConfig final : public Asset {
 public:
  float maxSpeed = 300;        ///< m/s
  float takeoffSpeed = 70;     ///< m/s at which the wing can just carry one g; 0 leaves the model's own lift
  float wingAlpha = 0;         ///< degrees of incidence; 0 leaves the model's own
  bool autoWingAlpha = false;  ///< the incidence trims itself, so that it flies level hands off
  float thrustFactor = 0.5f;   ///< g at full throttle
  float pitchFactor = 3.5f;
  float rollFactor = 6;
  float yawFactor = 0.3f;
  float stallSpeed = 50;         ///< m/s below which the controls fade
  float pitchAOAFactor = 0.01f;  ///< how hard the nose is drawn back into the airflow

  bool canCobraManeuver = false;
  bool aiCobraDefensive = false;  ///< an AI pilot may use the cobra to shake off a pursuer

  // What the figures above become in a cobra.
  float cobraThrustFactor = 0.6f;
  float cobraPitchFactor = 5;
  float cobraRollFactor = 8;
  float cobraYawFactor = 0.5f;
  float cobraStallSpeed = 30;
  float cobraPitchAOAFactor = 0.01f;

  void Describe(Fields& fields);
  void Validate() const override;
};

}  // namespace velkor
