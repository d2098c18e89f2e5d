#pragma once

#include <optional>

#include "engine/base/color.h"
#include "engine/scene/component.h"
#include "game/weapons/guns/tracker.h"

namespace velkor {

class Item;
class LineRenderer;
class Material;

/// A line that follows something fast. Its object is put at the head, turned along the motion and scaled to the line's
/// length and width, so its renderer runs from the origin to (0, 0, -1). All lines of one material are one draw.
///
/// Hundreds follow rounds in a battle, and nothing but their look depends on where they are. So a line that follows
/// something, and that only `Shrink` can end, neither steps nor moves its object until a frame is about to be drawn;
/// then it catches up with all the time that has passed, by a clock that all lines share, and no frame visits it
/// before that. A line that may end by itself steps and is placed each frame, before the frame's late updates.
class TracerObject : public Component {
 public:
  enum class State { Airborne, Arrived, Complete };

  Ref<LineRenderer> renderer;  ///< the first on or below its object unless set

  void Describe(Fields& fields);

  // Once each for every draw, in this order.
  Signal<TracerObject&> arrived;
  Signal<TracerObject&> completed;

  // Each starts the line afresh. `strobeOffset` is how far along its path the head begins.
  virtual void DrawLine(Vec3 from, Vec3 to, float speed, float strobeOffset = 0);
  virtual void DrawRay(Vec3 origin, Vec3 direction, float speed, float timeoutDistance, float strobeOffset = 0,
                       bool useGravity = true);
  /// Follows what it reads, from `from` if given, or else from where that is now.
  void Track(std::function<Vec3()> readPosition, float timeoutDistance = INF, std::optional<Vec3> from = {});

  /// Stops the head, and lets the tail catch up.
  void Shrink();

  // To await after any of the draws above.
  Task<> AnimateAsync();  ///< until it has arrived
  Task<> ShrinkAsync();   ///< stops it now, and waits until it is gone
  Task<> DrawAsync();     ///< one after the other

  /// Brings the line up to date and puts its object there. Every line that is out is placed before a frame is drawn;
  /// one that follows something is not placed before that.
  void Place();

  State PresentState() const { return _state; }
  const std::optional<Tracker>& GetTracker() const { return _tracker; }  ///< as of its last step
  virtual bool IsDone() const = 0;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  // What follows runs only for a line that has been given its path.
  // NOLINTBEGIN(bugprone-unchecked-optional-access)

  /// A distance along the path, kept to the part that the head covers.
  float ClampToPath(float distance) const { return Clamp(distance, 0, _tracker->Length()); }

  std::optional<Tracker> _tracker;

 private:
  virtual void Step(float dt) { _tracker->Step(dt); }
  virtual void Rebuild() = 0;
  /// Whether it may be done before anyone stops it, and so must step in every frame.
  virtual bool MayEndByItself() const { return !_tracker->IsTracking() || _tracker->Length() < INF; }

  // NOLINTEND(bugprone-unchecked-optional-access)

  friend class TracerLines;

  /// Its step of the frame, for a line that may end by itself.
  void StepFrame();
  /// `behind`: it starts behind what it follows, and steps up to it before it is first drawn.
  void Preset(Tracker tracker, bool behind = false);
  void SetStepsWhenPlaced(bool stepsWhenPlaced);
  void CatchUp();

  State _state = State::Airborne;
  bool _stepsWhenPlaced = false;
  bool _stepped = false;   ///< since it was last preset; before that its object stays where it was put
  bool _placed = false;    ///< since its last step
  int _steppedFrame = 0;   ///< by the lines' clock: a frame of no time is a step too
  double _steppedAt = 0;   ///< seconds, by the lines' clock
  int _shownSlot = -1;     ///< in the lines that are placed before drawing
  int _steppingSlot = -1;  ///< in those that step in every frame
};

/// The glowing streak of a gun's round.
class BulletORVA final : public TracerObject {
 public:
  float maxLength = 3;     ///< metres
  float maxWidth = 0.01f;  ///< metres
  float minPixels = 3;     ///< of its width, so that it reads from afar; not in a gunship's sight

  void Describe(Fields& fields);

  bool IsDone() const override;

 private:
  void Rebuild() override;

  Ref<LineRenderer> _line;  ///< its own, kept: a round in the air rebuilds every frame
};

enum class SmokeFadeMode { Shrink, Grow, FadeOut, Dissolve };
enum class SmokeTextureMode { Stretch, Tile };

/// A straight wisp along the whole path of a shot, which is gone after `duration`.
class SmokeTrail final : public TracerObject {
 public:
  static constexpr float FADE_OUT_GROW_FACTOR = 6;

  float maxWidth = 0.15f;  ///< metres
  float duration = 0.8f;   ///< seconds
  std::vector<SmokeFadeMode> fadeOut{SmokeFadeMode::Shrink, SmokeFadeMode::Dissolve};
  SmokeTextureMode textureMode = SmokeTextureMode::Tile;

  void Describe(Fields& fields);

  void DrawLine(Vec3 from, Vec3 to, float speed, float strobeOffset = 0) override;
  void DrawRay(Vec3 origin, Vec3 direction, float speed, float timeoutDistance, float strobeOffset = 0,
               bool useGravity = true) override;
  bool IsDone() const override { return _lifetime >= duration; }

 private:
  void Awake() override;
  void Step(float dt) override;
  void Rebuild() override;
  bool MayEndByItself() const override { return true; }
  bool Fades(SmokeFadeMode mode) const;

  float _lifetime = 0;
  float _fullAlpha = 1;
};

/// Gives all gun tracers of one material a colour of the player's choice, through one shared copy of it.
namespace TracerMaterialTint {

void SetTint(Ref<Material> base, Color color);
/// Tracers of every material in their own colour again.
void ClearTint();
Ref<Material> Resolve(Ref<Material> material);

}  // namespace TracerMaterialTint

/// Applies the colour of the tracer item that the player has equipped, and removes its own object.
class ChangeTracerColor final : public Component {
 public:
  struct Choice {
    Ref<Item> item;
    Color color;

    void Describe(Fields& fields);
  };

  Ref<Material> bulletPrefabMaterial;
  std::vector<Choice> choices;

  void Describe(Fields& fields);

 private:
  void Start() override;
};

}  // namespace velkor
