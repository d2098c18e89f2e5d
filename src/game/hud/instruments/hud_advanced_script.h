#pragma once

#include <string>
#include <vector>

#include "engine/base/color.h"
#include "engine/base/signal.h"
#include "game/hud/instruments/motion_sampler.h"
#include "game/hud/instruments/readout.h"

namespace velkor {

class DisplayMsg;
class Graphic;

/// A head-up display. It asks nothing of any flight model: all that it shows follows from how one object moves. At an
/// amplitude of 1 the readouts are in metres, m/s, degrees and g.
class HudAdvancedScript : public Component {
 public:
  Ref<SceneObject> aircraft;  ///< the main camera unless set
  Ref<SceneObject> hudPanel;  ///< nothing is measured while it is hidden
  Ref<DisplayMsg> consoleMsg;
  std::string activeMsg = "HUD Activated";
  std::string disabledMsg = "Hud Disabled";

  Color color;                   ///< of every graphic on the panel
  bool applyHudOpacity = false;  ///< the player's option dims it

  Readout heading{.filterFactor = 0.1f};
  Readout roll;
  Readout pitch{.filterFactor = 0.125f};  ///< its amplitude is the ladder's units to a degree
  Readout altitude{.filterFactor = 0.5f};
  Readout speed;
  Readout vv{.filterFactor = 0.1f};  ///< vertical speed
  Readout hv{.filterFactor = 0.1f};  ///< sideways speed
  Readout gForce;
  Readout alpha;
  Readout beta;
  bool showDecimals = true;  ///< of `vv` and `hv`

  Ref<SceneObject> compassHSI;    ///< turns with the heading
  Ref<SceneObject> horizonRoll;   ///< turns with the roll
  Ref<SceneObject> horizonPitch;  ///< slides along its own up axis with the pitch
  Vec2 pitchOffset;
  Ref<Text> maxGForceTxt;
  Ref<Text> minGForceTxt;
  Ref<SceneObject> glidePath;  ///< the flight-path marker, on the ladder's scale
  float glidePathFilterFactor = 0.1f;
  Vec2 glideClamp{600, 700};

  void Describe(Fields& fields);

  const MotionSampler& Motion() const { return _motion; }

  /// The figures that it shows, in m/s, degrees and g. Other instruments of the same aircraft show these too, so that
  /// the pilot reads one value in two places.
  struct Figures {
    float speed = 0;
    float verticalSpeed = 0;
    float angleOfAttack = 0;
    float loadFactor = 1;
  };
  Figures Shown() const;
  static inline Signal<HudAdvancedScript&> figuresShown;  ///< by any display, each time that it shows new figures
  /// The display shown for that aircraft, once its readings have settled.
  static Ref<HudAdvancedScript> ShownFor(const SceneObject& aircraft);

  virtual void ResetHud();
  void ToogleHud();
  void ColorUpdate();

 protected:
  /// There are new readings.
  virtual void UpdateReadouts();

 private:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;
  void Tell(std::string_view message) const;
  void UpdateAttitude();

  static inline std::vector<Ref<HudAdvancedScript>>
      _enabled;  ///< what `ShownFor` looks among: a search of every scene
                 ///< for each strip that asks cost a crowded battle dearly
  void UpdateLoadFactor();
  void UpdateFlightPath();

  MotionSampler _motion;
  float _maxGForce = 1;
  float _minGForce = 1;
};

}  // namespace velkor
