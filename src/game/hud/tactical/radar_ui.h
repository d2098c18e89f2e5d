#pragma once

#include "game/hud/tactical/tactical_display.h"

namespace velkor {

class AircraftSensorController;
class SensorKel;
class TouchControl;

/// The radar's own scope, polar or B-scope: its contacts, where each antenna looks and how far it can turn, and how far
/// the selected missile reaches.
class Radar_UI final : public TacticalUIInterface {
 public:
  static constexpr float COVERAGE_RADIUS = 2;  ///< display units, at full range
  static constexpr float ENVELOPE_HALF_ANGLE = 15;

  struct Sector {
    float radius;  ///< display units
    float bearing;
    float halfAngle;
  };

  Ref<TouchControl> modeButton;
  Ref<TouchControl> standbyButton;
  Ref<TouchControl> rangeUpButton;
  Ref<TouchControl> rangeDownButton;

  void Describe(Fields& fields);

  void ChangeMode();
  void ToggleRadarStandby();
  void StepRange(int step);

  const std::vector<Sector>& Coverage() const { return _coverage; }

 private:
  /// Where the beam of a B-scope is, and how far to each side it goes.
  struct ScanLines {
    float cursor;
    float edge;
  };

  void Awake() override;
  void RefreshUI(IUnit& own) override;
  void PaintScope(Painter& painter) override;
  void PaintReadouts(Painter& painter) override;

  void FindRadars(const IUnit& own);
  void UpdateSectors();
  void UpdateWeaponEnvelope();
  void UpdateTexts(const IUnit& own);
  void PaintSectors(Painter& painter) const;
  void PaintBScope(Painter& painter) const;

  std::vector<Ref<SensorKel>> _radars;
  Ref<AircraftSensorController> _scanController;
  std::vector<Sector> _coverage;
  std::vector<Sector> _gimbals;
  std::optional<float> _envelopeRadius;
  std::optional<ScanLines> _scanLines;
  bool _silent = false;
  std::string _rangeText;
  std::string _speedText;
};

}  // namespace velkor
