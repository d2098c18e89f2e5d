#pragma once

#include "engine/ui/graphic.h"
#include "game/core/game_types.h"
#include "game/hud/common/hud_paint.h"

namespace velkor {

class IUnit;
class VehicleSeat;

/// Whatever can be shown in one of the two display slots. It fills the slot's square.
class TacticalUIInterfaceInterface : public Graphic {
 public:
  Ref<VehicleSeat> parent;  ///< the slots fill it in

  virtual bool DualSlot() const { return true; }  ///< the right slot may offer it too
  virtual bool ShownByDefault() const { return false; }

 protected:
  Ref<IUnit> Unit() const;
  void PaintBackdrop(Painter& painter, float cornerRadius = 12) const;
};

/// Where things lie on a scope, in display units: a polar one reaches 1.7 from its middle.
struct ScopeLayout {
  static constexpr float INNER_RADIUS = 0.3f;
  static constexpr float OUTER_RADIUS = 1.7f;
  static constexpr float B_SCOPE_HALF_WIDTH = 1.5f;
  static constexpr float B_SCOPE_BOTTOM = -0.8f;
  static constexpr float B_SCOPE_TOP = 0.75f;

  float range = 0;  ///< metres
  float viewFOV = 360;
  bool bScope = false;

  /// 0..1. With no range, everything lies at the edge.
  float Share(float distance) const { return range > 0 ? Clamp01(distance / range) : 1; }
  float Radius(float distance) const { return Lerp(INNER_RADIUS, OUTER_RADIUS, Share(distance)); }
  float BScopeX(float bearing) const;
  Vec2 Place(float bearing, float distance) const;
  bool Shows(float bearing) const { return std::abs(bearing) <= viewFOV / 2; }
};

/// A display of what sensors tell. It takes stock a few times a second, and paints the last picture in every frame.
class TacticalUIInterface : public TacticalUIInterfaceInterface {
 public:
  static constexpr float RANGE_SCALE_LADDER[] = {2500, 5000, 10000, 20000, 40000};

  enum class Symbol { Ground, Aircraft, Helicopter, Other, Missile, Emitter };

  struct Contact {
    Symbol symbol;
    Vec2 position;  ///< display units
    float heading = 0;
    std::string label;
  };

  float refreshRate = 0.2f;  ///< seconds
  float viewFOV = 360;
  float maxRange = 3000;  ///< metres
  bool useWorldCardinal = false;
  bool bScopeProjection = false;
  bool showTrackAltitude = false;
  bool independentRangeScale = false;  ///< the range is a step of the ladder
  float unitSize = 72;                 ///< canvas units to a display unit
  Vec2 center;                         ///< of the scope in the square

  void Describe(Fields& fields);

  void Refresh();
  float DisplayRange() const;
  Vec2 CalculateUIPosition(Vec3 position) const;

  const std::vector<Contact>& Contacts() const { return _contacts; }
  std::optional<Vec2> LockMarker() const { return _lockMarker; }
  const std::string& Header() const { return _header; }

  void Paint(Painter& painter) final;

 protected:
  ScopeLayout Layout() const { return {DisplayRange(), viewFOV, bScopeProjection}; }
  /// Degrees to the right of what is up on the display.
  float BearingOf(Vec3 direction) const;
  void AddUnit(const IUnit& unit, bool turnsWithHeading);
  /// The enemies that the unit's own sensors hold, and its radar lock.
  void AddOwnDetections(const IUnit& own, bool turnWithHeading);
  void PaintPolarGrid(Painter& painter) const;
  Vec2 OnCanvas(Vec2 position) const { return position * unitSize; }

  std::vector<Contact> _contacts;
  std::optional<Vec2> _lockMarker;
  std::string _header;
  int _rangeScaleIndex = -1;

 private:
  /// Fills in the contacts and the lock marker, which have been cleared.
  virtual void RefreshUI(IUnit& own) = 0;
  /// What lies under the contacts, about the scope's middle.
  virtual void PaintScope(Painter& painter) = 0;
  /// What lies over them, about the square's.
  virtual void PaintReadouts(Painter&) {}

  void OnEnable() override;
  void Update() override;
  void PaintContact(Painter& painter, const Contact& contact) const;

  float _refreshTimer = 0;
};

}  // namespace velkor
