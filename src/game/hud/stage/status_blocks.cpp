/*
 * Builds the words of the status strip by appending to a string that the caller owns.
 * AppendStatusBlock picks the block by the kind of unit: aircraft and helicopters are first read
 * into a struct of figures, which a separate function sets in columns, while ground units and
 * ships are written straight from the unit. The figures are padded to fixed widths to stand under
 * their headings, so a heading row and its widths must change together. A soldier's weapon line is
 * an entry of its own.
 */
#include "game/hud/stage/status_blocks.h"

#include <fmt/format.h>

#include "engine/character/shooter.h"
#include "engine/ui/localization.h"
#include "game/core/runtime/floating_origin.h"
#include "game/core/runtime/seat_system.h"
#include "game/core/runtime/vehicle_seat.h"
#include "game/core/stage/stage_environment.h"
#include "game/core/velkor.h"
#include "game/damage/tank_damage_model.h"
#include "game/hud/common/hud_text.h"
#include "game/hud/instruments/hud_advanced_script.h"
#include "game/hud/stage/unit_status_text.h"
#include "game/units/air/aircraft.h"
#include "game/units/air/aircraft_kel.h"
#include "game/units/ground/geared_vehicle_physics.h"
#include "game/units/ground/ground_unit.h"
#include "game/units/infantry/character_kel.h"
#include "game/units/infantry/soldier_weapon.h"
#include "game/units/rotor/drone_flight_assist.h"
#include "game/units/rotor/flight_modes.h"
#include "game/units/rotor/helicopter_kel.h"
#include "game/weapons/argumented_weapon_system.h"
#include "game/weapons/guns/turret.h"
#include "game/weapons/sensors/sensor_rules.h"

namespace velkor {
namespace {

constexpr float RELOAD_SHOWN_MIN_INTERVAL = 1;  ///< seconds between rounds

// Height over the stage's start position or, where there is none, over the scene height that
// FloatingOrigin gives for 0. With the start at 120 and the unit at 420 it is 300; below the start
// it is negative.
float HeightAboveStart(const IUnit& unit) {
  const auto start = StageEnvironment::Instance ? StageEnvironment::Instance->playerGroundStartPosition : nullptr;
  return unit.Position().y - (start ? start->Position().y : FloatingOrigin::SceneY(0));
}

/// Where a head-up display is up, the strip shows the figures that it shows, smoothed alike.
AircraftReadings Read(const AircraftKel& unit) {
  const bool realistic = unit.FliesRealistic();
  // Outside realistic flight the aircraft never reads as braking, and its altitude is counted from
  // the start position.
  AircraftReadings readings{.throttle = unit.Throttle(),
                            .throttleDelta = unit.throttleDelta,
                            .braking = realistic && unit.aircraft->isBraking,
                            .speed = unit.Velocity().Length(),
                            .altitude = realistic ? unit.aircraft->GetAltitude() : HeightAboveStart(unit),
                            .aoa = unit.Aoa(),
                            .verticalSpeed = unit.Velocity().y,
                            .g = unit.G()};
  if (const auto hud = HudAdvancedScript::ShownFor(unit.Node())) {
    const HudAdvancedScript::Figures shown = hud->Shown();
    readings.speed = shown.speed;
    readings.aoa = shown.angleOfAttack;
    readings.verticalSpeed = shown.verticalSpeed;
    readings.g = shown.loadFactor;
  }
  return readings;
}

HelicopterReadings Read(const HelicopterKel& unit) {
  const FlightModes modes(&unit);
  // The heading is 0 along +z and 90 along +x; Repeat brings the negative half round, so -90 reads
  // 270. Altitude hold is tested before acro and so hides it in the mode column.
  return {.speed = unit.Velocity().Horizontal().Length(),
          .altitude = HeightAboveStart(unit),
          .verticalSpeed = unit.Velocity().y,
          .heading = Repeat(Atan2Deg(unit.Forward().x, unit.Forward().z), 360),
          .mode = modes.AltitudeHold() ? "HOLD"
                  : modes.Acro()       ? "ACRO"
                                       : "ANGLE"};
}

void AppendSpeedAndAltitude(std::string& text, float speed, float altitude) {
  AppendPaddedInt(text, speed, 4);
  text += "m/s ";
  AppendPaddedInt(text, altitude, 5);
  text += "m ";
}

/// The main gun by name, as the left button fires it whatever weapon is selected for the other trigger.
void AppendGunState(std::string& text, const TankDamageModel& model) {
  const auto gun = model.mainGun;
  // A gun with a cooldown under 1 s gets neither name nor state until it is damaged, when "GUN
  // OUT" takes the place of the reload. A cooldown of 8 s with 3.2 s left gives "  RELOAD  3.2s",
  // and "  READY" once nothing is left.
  if (gun && !gun->nameOnHUD.empty() && (model.gunDamaged || gun->cooldown >= RELOAD_SHOWN_MIN_INTERVAL)) {
    text += "  ";
    text += gun->nameOnHUD;
  }
  if (model.gunDamaged) {
    text += "  GUN OUT";
  } else if (gun && gun->cooldown >= RELOAD_SHOWN_MIN_INTERVAL && gun->CooldownLeft() > 0) {
    text += "  RELOAD ";
    AppendPaddedF1(text, gun->CooldownLeft(), 4);
    text += 's';
  } else if (gun && gun->cooldown >= RELOAD_SHOWN_MIN_INTERVAL) {
    text += "  READY";
  }
}

/// A gun that holds its fire while its own vehicle is in the way says so where a tank's gun says whether it can fire,
/// so that a silent trigger over the trailer is not taken for a fault.
void AppendHeldGun(std::string& text, const IUnit& unit) {
  const auto seat = unit.seatSystem ? unit.seatSystem->GetPlayerSeat() : nullptr;
  const auto weapons = seat ? seat->argumentedWeaponSystem : nullptr;
  if (!weapons) return;
  for (const auto& gun : weapons->alwaysReadyTurrets) {
    if (!gun || !gun->holdsFireOverOwnUnit || !gun->LineOfFireMeetsOwnUnit()) continue;
    text += "  ";
    text += gun->nameOnHUD;
    text += "  BLOCKED";
    return;
  }
}

/// On a line of their own: the crew, the parts, the alerts.
void AppendDamageStates(std::string& text, const TankDamageModel& model) {
  bool lineOpen = false;
  // The first state written opens the line with a line break and later ones follow after two
  // spaces, so an unhurt vehicle adds not even an empty line. Destroyed wins over damaged in the
  // colour, and an empty label, as a module without a crew word has, is passed over.
  const auto state = [&](std::string_view label, bool damaged, bool destroyed) {
    if (label.empty() || !(damaged || destroyed)) return;
    text += std::exchange(lineOpen, true) ? "  " : "\n";
    AppendColored(text, label, destroyed ? UnitStatusText::PART_DESTROYED_COLOR : UnitStatusText::PART_DAMAGED_COLOR);
  };
  for (int i = 0; i < model.ModuleCount(); ++i) {
    const ModuleKind kind = model.Module(i).kind;
    state(CrewLabel(kind), model.moduleHealth[i] < ModuleMaxHealth(kind), model.moduleHealth[i] <= 0);
  }
  state("ENGINE", model.engineDamaged, model.engineDestroyed);
  state("TRANSMISSION", model.transmissionDamaged, model.transmissionDestroyed);
  state("TRACK L", false, model.trackLeftDestroyed);
  state("TRACK R", false, model.trackRightDestroyed);
  state("TIRES", model.tiresDamaged, false);
  state("BREECH", false, model.breechDestroyed);
  state("BARREL", false, model.barrelDestroyed);
  // The general word stands in only where neither the breech nor the barrel has been named just
  // above.
  state("GUN", false, model.gunDamaged && !model.breechDestroyed && !model.barrelDestroyed);
  state("AUTOLOADER", model.autoloaderDamaged, model.autoloaderDown);
  state("TURRET DRIVE", model.turretRingDamaged, model.turretDriveDestroyed);
  state("SEARCH RADAR", false, model.RadarDown(SensorRole::Search));
  state("TRACK RADAR", false, model.RadarDown(SensorRole::FireControl));
  state("LAUNCHER", false, model.LaunchersDown() > 0);
  state("NO POWER", false, model.noPower);
  state("AMMO LOST", false, model.ammoLost);
  state("FIRE", false, model.onFire);
}

/// What is left of the unit's health, where no crew and modules show how it is hurt.
void AppendHitPoints(std::string& text, const IUnit& unit) {
  text += "HP ";
  // Rounded up, so that a unit with a little health left does not read 0%: 2 points of 500 are
  // 0.4% and show as 1%.
  AppendPaddedInt(text, std::ceil(100 * InverseLerp(0, TankDamageModel::ReferenceMaxHp(unit), unit.currentHp)), 3);
  text += '%';
}

void AppendGroundBlock(std::string& text, const GroundUnit& unit) {
  if (unit.gearedVehicle) {
    text += "SPD ";
    // From m/s to km/h, without the sign: reversing at 5 m/s reads 18.
    AppendPaddedInt(text, std::abs(unit.gearedVehicle->ForwardSpeed()) * 3.6f, 3);
    text += "km/h";
  }
  const auto model = unit.GetComponent<TankDamageModel>();
  if (model) AppendGunState(text, *model);
  AppendHeldGun(text, unit);
  if (!model || !model->HasLayout()) {
    if (!text.empty()) text += "  ";
    AppendHitPoints(text, unit);
  }
  // These come last because they begin a new line, and whatever followed them would land on it.
  if (model) AppendDamageStates(text, *model);
}

}  // namespace

// Braking wins over everything else. Full throttle still pushed forward reads " WEP", while full
// throttle held there reads "100%", which also fills the four characters.
void AppendThrottle(std::string& text, float throttle, float delta, bool braking) {
  if (braking || (throttle > 0.9999f && delta > 0)) {
    text += braking ? " BRK" : " WEP";
  } else {
    AppendPaddedInt(text, throttle * 100, 3);
    text += '%';
  }
}

void AppendAircraftBlock(std::string& text, const AircraftReadings& readings) {
  text += " THR   SPD     ALT    AOA   V/S    G \n";
  AppendThrottle(text, readings.throttle, readings.throttleDelta, readings.braking);
  text += ' ';
  AppendSpeedAndAltitude(text, readings.speed, readings.altitude);
  AppendPaddedF1(text, readings.aoa, 5);
  text += "° ";
  AppendPaddedF1(text, readings.verticalSpeed, 5, true);
  text += ' ';
  AppendPaddedF1(text, readings.g, 4);
}

void AppendHelicopterBlock(std::string& text, const HelicopterReadings& readings) {
  text += "  SPD     ALT   V/S   HDG   MODE\n";
  AppendSpeedAndAltitude(text, readings.speed, readings.altitude);
  AppendPaddedF1(text, readings.verticalSpeed, 5, true);
  text += "  ";
  AppendPaddedInt(text, readings.heading, 3, '0');
  fmt::format_to(std::back_inserter(text), "° {:>5}", readings.mode);
}

void AppendSoldierWeapon(std::string& text, const CharacterKel& soldier) {
  const auto weapon = soldier.IsWeaponEquipped() ? soldier.weapon : nullptr;
  const auto kit = weapon.As<FPVDroneWeaponSO>();
  // The inserter refers to the string itself, not to a place in it, so it stays good through the
  // direct append that follows.
  const auto out = std::back_inserter(text);
  text += weapon ? weapon->nameOnHUD : Localization::Get("Hud-Unarmed");
  // The first case that holds gives the readiness: reloading hides the round count, and the count
  // comes before a drone kit's wait. With empty hands `weapon` and `kit` are null, so unless he is
  // reloading nothing follows the name.
  if (soldier.IsReloading()) {
    fmt::format_to(out, "  {}", Localization::Get("Hud-Reloading"));
  } else if (weapon && weapon->DrivenByFrameworkShots()) {
    fmt::format_to(out, "  {} / {}", soldier.GetMunition().inMagazine, soldier.GetMunition().total);
  } else if (kit && soldier.SecondsSinceSortie() < kit->redeployCooldown) {
    // Rounded up, so the count ends at 1: with a cooldown of 20 s and 12.4 s gone, 7.6 s are left
    // and "8 s" is shown.
    fmt::format_to(out, "  {} s", CeilToInt(kit->redeployCooldown - soldier.SecondsSinceSortie()));
  } else if (weapon) {
    fmt::format_to(out, "  {}", Localization::Get(kit ? "Hud-FireToLaunch" : "Hud-HoldFireOnAircraft"));
  }
  // Asks for any weapon he has rather than one in hand, so the key is also named while his hands
  // are empty.
  if (soldier.HasAnyWeapon() && !Velkor::IsMobile())
    fmt::format_to(out, "\n{}", Localization::Get("Hud-NextWeaponKey"));
}

void AppendStatusBlock(std::string& text, Ref<IUnit> unit) {
  if (const auto aircraft = unit.As<AircraftKel>()) AppendAircraftBlock(text, Read(*aircraft));
  // A drone that the player flies has its figures on the OSD, which reads them otherwise.
  const auto helicopter = unit.As<HelicopterKel>();
  // Such a drone gets no block here at all; one that is merely watched still gets the
  // helicopter's.
  const bool onOsd = helicopter && helicopter->IsPlayerUnit() && helicopter->GetComponent<DroneFlightAssist>();
  if (helicopter && !onOsd) AppendHelicopterBlock(text, Read(*helicopter));
  if (const auto vehicle = unit.As<GroundUnit>()) {
    AppendGroundBlock(text, *vehicle);
  } else if (unit && unit->GetUnitType() == UnitType::Navy) {
    AppendHitPoints(text, *unit);
  }
}

}  // namespace velkor
