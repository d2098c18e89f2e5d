#pragma once

#include <vector>

#include "engine/scene/asset.h"
#include "engine/scene/ref.h"

namespace velkor {

class AudioClip;
class Fields;

// clang-format off
enum class VWSPhrase {
  Ahead, Behind, Left, Right,
  AttackAir, AttackGepard, AttackSam, AttackStinger, Lock, LockCockpit, MissileLaunch, Missile, Jammer,
  Out, ChaffFlare, Counter, ChaffFlareLow,
  Fire, EngineFire, EngineFireLeft, EngineFireRight,
  EngineFailure, LeftEngineFailure, RightEngineFailure,
  GeneratorFailure, LeftGeneratorFailure, RightGeneratorFailure,
  EngineOverheat, LeftEngineOverheat, RightEngineOverheat,
  DangerousVibration, CriticalEngineVibration, CriticalLeftEngineVibration, CriticalRightEngineVibration,
  IncreaseEngineRpm, DecreaseEngineRpm, DecreaseLeftEngineRpm, DecreaseRightEngineRpm,
  PullUp, CriticalAltitude, Altitude, CriticalAngle, CriticalAngle2, CriticalSpeed, OverG,
  RollLeft, RollRight, Airbrake, High, Low, GearDown, CheckGear, DangerousClose,
  FuelLow, Bingo, CheckFuel,
  HydrosystemFailure, MainGearboxFailure, TailrotorGearboxFailure, CheckMech,
  Caution, Warning, Eject,
};
// clang-format on

enum class VWSPriority { Info = 1, Warning, Critical, Threat, Emergency };

/// What a cockpit's voice can say, how urgently, and how often.
class VWSClipPool final : public Asset {
 public:
  struct PhraseClip {
    VWSPhrase phrase = VWSPhrase::Ahead;
    Ref<AudioClip> clip;
    VWSPriority priority = VWSPriority::Warning;
    float extraCooldown = 0.5f;     ///< seconds after its end
    bool absoluteCooldown = false;  ///< counted from its start instead

    float TotalCooldown() const;
    void Describe(Fields& fields);
  };

  std::vector<PhraseClip> phrases;

  void Describe(Fields& fields);

  /// The last entry for the phrase that has a clip, or null.
  const PhraseClip* Get(VWSPhrase phrase) const;
};

}  // namespace velkor
