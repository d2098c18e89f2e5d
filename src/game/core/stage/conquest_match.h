#pragma once

#include "engine/base/color.h"
#include "engine/scene/component.h"
#include "game/core/game_types.h"

namespace velkor {

class IUnit;

/// A fight of ground vehicles for one point. A side loses tickets for each vehicle that it loses, and steadily while
/// the other side owns the point; it is beaten when they run out, or when it has no more than the other at the time
/// limit.
class ConquestMatch final : public Component {
 public:
  static inline Ref<ConquestMatch> Instance;

  static constexpr float CAPTURE_SECONDS = 20;  ///< for one vehicle to take a neutral point
  static constexpr float TICKET_BLEED_PER_SECOND = 4;
  static constexpr float KILL_TICKETS = 100;
  static constexpr float TICK = 0.25f;             ///< seconds
  static constexpr float OBJECTIVE_SPREAD = 0.6f;  ///< share of the radius within which AI vehicles are sent

  static constexpr Color FRIENDLY_COLOR{0.3f, 0.6f, 1};
  static constexpr Color ENEMY_COLOR{1, 0.35f, 0.3f};
  static constexpr Color NEUTRAL_COLOR{0.85f, 0.85f, 0.85f};

  struct Side {
    Team team = Team::None;  ///< until the first tick that finds both sides
    float tickets = 0;
    int inside = 0;
    int alive = 0;
  };

  Ref<SceneObject> flag;  ///< takes the owner's colour
  Ref<SceneObject> post;  ///< copied round the edge of the zone

  void Describe(Fields& fields);

  float radius = 0;    ///< metres
  float progress = 0;  ///< from -1, the enemy's, to 1
  Team owner = Team::None;
  Side friendly;
  Side enemy;
  float startTickets = 0;
  float timeLimit = 0;  ///< seconds
  float elapsed = 0;

  /// Replaces any earlier point. It stands on the terrain under `position`.
  static Ref<ConquestMatch> Create(Vec3 position, float radius, float tickets, float timeLimit);
  static float CaptureSpeed(int vehiclesInside);

  Color OwnerColor() const;

 private:
  void Awake() override;
  void Update() override;

  void MarkEdge();
  void ShowOwner();
  bool ResolveTeams();
  void Count(Side& side);
  void UpdateCapture();
  void UpdateTickets();

  float _tickTimer = 0;
  bool _ended = false;
};

}  // namespace velkor
