#pragma once

#include <optional>

#include "engine/base/random.h"
#include "engine/base/vector.h"
#include "engine/scene/ref.h"
#include "game/core/runtime/game_camera_type.h"

namespace velkor {

class IUnit;
class SceneObject;

/// Metres per second. A little slower than the real one, so that the wait for a distant bang is felt.
inline constexpr float SOUND_SPEED = 300;

/// The chances that sound takes. They are kept apart from the simulation's, so that listening never changes a match.
RandomStream& SoundRandom();

/// What the camera shows, which decides how everything is heard.
struct Viewpoint {
  Vec3 position;  ///< of the main camera
  GameCameraType type = GameCameraType::NOTHING;
  Ref<IUnit> selectedUnit;
  bool isInterior = false;

  static Viewpoint Current();

  /// The selected unit, unless the camera flies free.
  Ref<IUnit> FollowedUnit() const;
  bool Follows(Ref<IUnit> unit) const;

  /// 0 with the camera straight behind the object, 0.5 abeam, and 1 straight ahead of it.
  float AspectOf(const SceneObject& object) const;

  /// Seconds until a sound from there arrives; none from within `instantRange` metres.
  float DelayFrom(Vec3 source, float instantRange, float soundSpeed = SOUND_SPEED) const;
};

}  // namespace velkor
