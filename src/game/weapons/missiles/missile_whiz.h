#pragma once

#include <optional>

#include "engine/base/vector.h"
#include "engine/scene/ref.h"

namespace velkor {

class AudioSource;

/// Asks for the sound of a missile flying by. Whoever plays it fills in the last two.
struct WhizRequest {
  float startOffset = 0;  ///< seconds into the clip
  float volume = 1;
  float pan = 0;
  Ref<AudioSource> source;
  float duration = 0;  ///< seconds of the clip that are left
};

/// Foresees the moment at which a missile passes the camera, and starts its whiz so that it is loudest just then.
class MissileWhiz {
 public:
  static constexpr float WHIZ_RADIUS = 200;            ///< metres; a wider miss is not heard
  static constexpr float WHIZ_FULL_VOLUME_MISS = 30;   ///< metres
  static constexpr float WHIZ_EDGE_VOLUME = 0.35f;     ///< at `WHIZ_RADIUS`
  static constexpr float WHIZ_LEAD = 0.4f;             ///< seconds from the clip's start to its loudest moment
  static constexpr float WHIZ_ARRIVAL_DISTANCE = 300;  ///< metres that it must first have been away
  static constexpr float WHIZ_MIN_REL_SPEED = 50;      ///< m/s
  static constexpr float WHIZ_MAX_REL_SPEED = 3000;
  static constexpr float WHIZ_CUT_DELTA_V = 400;   ///< m/s; a greater jump between frames is a camera cut
  static constexpr float WHIZ_MAX_TICK = 0.25f;    ///< seconds
  static constexpr float WHIZ_HIT_MARGIN = 0.15f;  ///< seconds after the pass until which an explosion cuts it off
  static constexpr float WHIZ_PAN_WIDTH = 0.8f;

  /// How the camera sees the missile in one frame.
  struct Sighting {
    Vec3 offset;  ///< from the camera
    Vec3 cameraRight = Vec3::RIGHT;
    bool cameraRides = false;
    float simulatedTime = 0;  ///< the frame's length in seconds
    float realTime = 0;
  };

  bool IsArmed() const { return _armed; }
  /// The pooled source that plays this missile's whiz, while it still does.
  Ref<AudioSource> Source() const { return OwnSource(); }

  /// It sounds at most once for each arming.
  void Arm();
  void Disarm();
  void RearmForReplay();
  void Tick(const Sighting& sighting);

 private:
  struct Pass {
    float realSeconds;
    float missDistance;
  };

  static std::optional<Pass> Foresee(const Sighting& sighting, Vec3 velocity);
  Ref<AudioSource> OwnSource() const;
  void Play(const Pass& pass, float pan);

  bool _armed = false;
  bool _played = false;
  bool _wasFar = false;
  bool _pending = false;  ///< the last frame foresaw a pass too
  std::optional<Vec3> _lastOffset;
  std::optional<Vec3> _lastVelocity;
  Ref<AudioSource> _source;
  double _passTime = 0;  ///< real seconds
  double _endTime = 0;
};

}  // namespace velkor
