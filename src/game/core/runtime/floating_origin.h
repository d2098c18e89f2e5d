#pragma once

#include "engine/scene/component.h"

namespace velkor {

/// Keeps the main camera near the scene's origin, where floats are exact, by shifting the whole world. Scripts, replays
/// and the network speak in absolute positions, which a shift never changes. Whatever stores a scene position listens
/// to `Shifted` and adds the delta; bodies, particles, trails, cameras and sounds are looked after by the engine.
class FloatingOrigin final : public Component {
 public:
  static constexpr int EXECUTION_ORDER = -2000;  ///< a step's forces are all worked out on one side of a shift
  static constexpr float THRESHOLD = 2000;       ///< metres from the origin, on any axis
  static constexpr float HORIZONTAL_STEP = 24;   ///< metres

  struct Switches {
    bool disabled = false;
    bool suspendedForRound = false;  ///< by a mission script, until the next map is loaded
    float testThreshold = 0;         ///< above 0, it replaces `THRESHOLD`
  };
  static Switches& GetSwitches();

  /// Makes the component, on an object that outlives every scene. Harmless when there is one.
  static void Bootstrap();

  /// Raised with what is about to be added to every scene position, before anything has moved: for what keeps a
  /// position of its own ahead of its object's, to write it first.
  static Signal<Vec3>& Shifting();
  /// Raised with what was added to every scene position.
  static Signal<Vec3>& Shifted();
  static int ShiftCount();
  static int ShiftFrame();
  static bool ShiftedThisFrame();

  /// Automatic shifts wait until every hold is released.
  static void Hold();
  static void Release();

  /// Makes a root stay at the origin while its children move.
  static void AddGroupRoot(SceneObject& root) { root.SetShiftMode(ShiftMode::MoveChildren); }

  static Vec3 Offset();  ///< absolute = scene + offset
  static float AbsoluteY(float sceneY);
  static float SceneY(float absoluteY);
  static Vec3 ToAbsolute(Vec3 scene) { return ToAbsolutePrecise(scene).ToFloat(); }
  static Vec3d ToAbsolutePrecise(Vec3 scene);
  static Vec3 ToScene(Vec3 absolute) { return ToScene(Vec3d::From(absolute)); }
  static Vec3 ToScene(const Vec3d& absolute);

  /// The shift that brings a camera at that place back; zero while it is within the threshold.
  static Vec3 ShiftFor(Vec3 camera, float threshold = THRESHOLD);
  static void Shift(Vec3 delta);

  /// Shifts the world back to its absolute coordinates.
  static void ResetToZero();

 private:
  void FixedUpdate() override;
};

/// Keeps its object's scene position when the world is shifted.
class FloatingOriginPinned final : public Component {
 private:
  void Awake() override;
};

}  // namespace velkor
