#pragma once

#include <string>
#include <vector>

#include "engine/scene/component.h"

namespace velkor {

class Text;
class TurretLoopSound;

/// A page of figures for tuning sound, shown while it is enabled.
class SoundDebugDisplay : public Component {
 public:
  Ref<Text> debugText;
  Ref<SceneObject> debugCanvas;

  void Describe(Fields& fields);

 private:
  void OnEnable() override;
  void OnDisable() override;
};

/// Every jet that the pool knows, with its gains and audible layers. It is logged too, now and then.
class JetSoundDebugDisplay final : public SoundDebugDisplay {
 private:
  void Update() override;

  float _logTimer = 0;
};

/// Every automatic gun, with the state of its sources.
class TurretSoundDebugDisplay final : public SoundDebugDisplay {
 public:
  static constexpr float REFRESH_INTERVAL = 2;  ///< seconds

  void RefreshList();

 private:
  void Start() override { RefreshList(); }
  void Update() override;

  std::vector<Ref<TurretLoopSound>> _turretSounds;
  float _refreshTimer = 0;
};

}  // namespace velkor
