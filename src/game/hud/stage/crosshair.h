#pragma once

#include "engine/ui/graphic.h"

namespace velkor {

class IUnit;
class Turret;
class VehicleSeat;

/// Shows where the seat's gun points and, while that trails the view, where the player is sending it. A vehicle's gun
/// laid on something in the air, or a gunship's on what its sight tracks, also shows where to point it so that its
/// rounds meet the target. It fills the screen.
class Crosshair final : public Graphic {
 public:
  static constexpr float AIM_DISTANCE = 2000;  ///< metres, without a locked target
  static constexpr float FOLLOW_RATE = 10;     ///< per second
  static constexpr float TRAILING = 50;        ///< units off the middle
  static constexpr float LEAD_RANGE = 4000;    ///< metres, beyond which the gun shows no lead
  static constexpr float ARM_START = 9;        ///< units from the middle to the inner end of each arm
  static constexpr float ARM_END = 22;         ///< and to the outer end
  static constexpr float ARM_WIDTH = 2.5f;     ///< units
  /// Half the side of the square that the arms fill, their ends being square: words kept off it leave them whole.
  static constexpr float REACH = ARM_END;

  /// Once a frame, in the update. Once the frame's view is placed, and the guns laid and fired on it, it follows
  /// the same seat again from where it stood as the frame began, so that it shows where this frame's rounds go.
  void Follow(Ref<VehicleSeat> seat);

  /// None while it is hidden.
  std::optional<Vec2> Place() const { return _shown ? _place : std::nullopt; }
  /// Where to put the crosshair for the rounds to meet the target; none without one to lead.
  std::optional<Vec2> LeadPlace() const { return _shown ? _leadPlace : std::nullopt; }
  /// The point of the scene that the gun is laid on.
  Vec3 AimPoint() const { return _aimPoint; }
  /// The gun whose own sight the player looks through, which then replaces the crosshair.
  Ref<Turret> SightGun() const { return _sightGun; }

  void Paint(Painter& painter) override;

 private:
  void Awake() override;
  void FollowPlacedView();
  void FollowLead(Ref<Turret> gun, Ref<IUnit> target);

  Ref<VehicleSeat> _seat;
  int _followedFrame = -1;
  std::optional<Vec2> _placeAsFrameBegan;
  bool _lockAsFrameBegan = false;
  Vec3 _aimPoint;
  Ref<Turret> _sightGun;
  std::optional<Vec2> _place;  ///< none behind the camera
  std::optional<Vec2> _leadPlace;
  bool _shown = false;
  bool _showsWish = false;
  bool _hadLock = false;
};

}  // namespace velkor
