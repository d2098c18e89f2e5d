#pragma once

#include <initializer_list>
#include <optional>

#include "engine/input/action_map.h"
#include "game/core/runtime/crew_control.h"

namespace velkor {

class ArgumentedWeaponSystem;
class IUnit;

/// Turns the player's actions into commands for one seat of the unit on its object. The seat enables it while the
/// player sits there; whatever is held is let go when it is disabled. The actions that all seats have in common
/// (camera, targets, weapons, seat, pause) are bound here, and a subclass adds those that move its unit.
class InputHandlerInterface : public PlayerControl {
 public:
  std::string actionMap;  ///< the path of its `ActionMapAsset`

  void Describe(Fields& fields);

  /// Enabled or not.
  static Ref<InputHandlerInterface> Find(const SceneObject& unit, InputSeatType seat);

  /// That of the seat which the player holds.
  static Ref<InputHandlerInterface> OfPlayer();

  // Keys and on-screen buttons work the same triggers.
  virtual void SetFire(bool held) { _fire.Set(held); }
  virtual void SetFire2(bool held) { _fire2.Set(held); }
  virtual void SetFlare(bool held) { _flare.Set(held); }
  virtual bool IsFiring() const { return _fire.held; }
  bool IsFiring2() const { return _fire2.held; }
  bool IsFlaring() const { return _flare.held; }

  virtual void ChangeWeapon();

 protected:
  explicit InputHandlerInterface(std::string_view defaultMap) : actionMap(defaultMap) {}

  /// Binds the actions, on the first enable.
  virtual void CreateInput() = 0;

  /// Centres the unit's controls, on every enable and disable.
  virtual void ResetControls() {}

  virtual void ReleaseCountermeasures(IUnit& unit);

  /// Binds every common action that the map has, but for those that the handler ignores or binds itself.
  void BindCommonActions(std::initializer_list<std::string_view> except = {});

  /// Of the map, which is made just before `CreateInput` and kept.
  InputAction& Action(std::string_view name) { return (*_map)[name]; }  // NOLINT(bugprone-unchecked-optional-access)

  /// The handler hears each new value, and zero on release.
  template <class Handler>
  void Follow(std::string_view action, Handler handler) {
    Listen(Action(action).performed, handler);
    Listen(Action(action).canceled, handler);
  }

  void Look(const ActionContext& input);
  Ref<ArgumentedWeaponSystem> Weapons() const;

  // A subclass that overrides these calls them.
  void OnEnable() override;
  void Update() override;
  void OnDisable() override;

  /// A press that ends within its frame still counts once.
  struct Trigger {
    bool held = false;
    bool unseenPress = false;

    void Set(bool down) { unseenPress |= held = down; }
    bool Take() { return std::exchange(unseenPress, false) || held; }
  };

 private:
  void LetGo();

  std::optional<ActionMap> _map;
  Trigger _fire;
  Trigger _fire2;
  Trigger _flare;
  Vec2 _stickLook;
};

/// What flight controls are divided by, so that they turn a zoomed view no faster than the eye can follow.
float ZoomDivisor();

}  // namespace velkor
