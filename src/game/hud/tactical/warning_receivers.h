#pragma once

#include "game/core/settings/setting.h"
#include "game/hud/tactical/tactical_display.h"

namespace velkor {

class Toggle;

/// What both warning displays show: the missiles that the crew has noticed, and an alert that blinks while one comes.
class WarningDisplay : public TacticalUIInterface {
 public:
  bool IsAlertLit() const { return _alertLit; }

 protected:
  void AddMissiles(const IUnit& own, bool withSeekerBand);
  void WriteHeader(std::string_view lockingBand);

  std::optional<Vec2> _priorityDiamond;

 private:
  void PaintScope(Painter& painter) override;
  void PaintReadouts(Painter& painter) override;

  bool _alertLit = false;
};

/// The simple one: every enemy that the unit sees or is illuminated by, as what it is.
class RWR_UI final : public WarningDisplay {
 private:
  void RefreshUI(IUnit& own) override;
};

/// The realistic one: only the radars that a receiver can hear, by their codes, with a diamond on the most dangerous.
class RealisticRWR_UI final : public WarningDisplay {
 public:
  std::optional<Vec2> PriorityDiamond() const { return _priorityDiamond; }

 private:
  void RefreshUI(IUnit& own) override;
};

/// Switches for the warning options. Each shows only where the player's seat has what it governs, and their group only
/// when one of them shows.
class RWR final : public Component {
 public:
  Ref<Toggle> missileTrackingSound;
  Ref<Toggle> missileComingSound;
  Ref<Toggle> autoChaffFlare;
  Ref<Toggle> vwsGeneral;

  void Describe(Fields& fields);

  /// Shows the switches that apply to `unit`: none without one.
  void ShowWhatApplies(const IUnit* unit);

 private:
  void Start() override;
  void OnEnable() override;
  void Bind(Ref<Toggle> toggle, Setting<bool>& option);
};

}  // namespace velkor
