/*
 * Works out the lines and labels that tell which sensor sees which target and what each flying
 * missile is following. Rebuild empties both lists, then hands every active sensor of a living
 * unit, and after those the missiles, to a LinkCollector that lasts for that one pass. Sensor
 * links go through Add, which keeps one link per pair of unit and target, while missile links are
 * appended directly. Links hold references rather than points, so their ends keep moving between
 * rebuilds while the wording stays as it was.
 */
#include "game/weapons/sensors/sensor_links.h"

#include <fmt/format.h>

#include <map>

#include "engine/base/text.h"
#include "game/core/match_events.h"
#include "game/core/stage/stage.h"
#include "game/weapons/bombs/drop_bomb.h"
#include "game/weapons/missiles/missile_orva.h"
#include "game/weapons/sensors/line_of_sight_sensor.h"
#include "game/weapons/sensors/sensor_hit.h"
#include "game/weapons/sensors/sensor_kel.h"
#include "game/weapons/sensors/unit_sensor.h"

namespace velkor {
namespace {

using Link = SensorLinks::Link;

// A missed link keeps the default rank 0, so a detection by another sensor of the same unit
// replaces it, and a lock replaces either.
constexpr int DETECTION_RANK = 2;
constexpr int LOCK_RANK = 3;
constexpr std::string_view SCANNING = "scanning";
constexpr std::string_view JAMMED = "JAMMED";

std::string DisplayName(const IUnit& unit) {
  return unit.unitName.empty() ? ReplaceAll(unit.Node().Root()->Name(), "(Clone)", "") : unit.unitName;
}

/// Why the sensor would not detect the target now; empty if it would.
std::string_view Obstacle(const SensorKel& sensor, const IUnit& target) {
  // Also the answer when there is nothing to test with, as DenialOf needs a SensorHit. MissedLink
  // draws this reason as a bare line without text.
  if (!sensor.losSensor || !target.sensorHit || !sensor.losSensor->InView(target.Position())) return SCANNING;
  switch (sensor.DenialOf(target, *target.sensorHit)) {
    case Denial::Clutter: return "clutter";
    case Denial::Jammed: return JAMMED;
    case Denial::Notch: return "notch";
    case Denial::Range:
    case Denial::TooSmall: return "range/RCS";
    case Denial::None: break;
  }
  // The line of sight is tested last, so terrain is named only when nothing else hides the target.
  return sensor.losSensor->HasClearLineTo(*target.sensorHit) ? "" : "terrain";
}

bool InReach(const SensorKel& sensor, const IUnit& target) {
  return Distance(sensor.Position(), target.Position()) <= sensor.CurrentDetectDistance();
}

bool IsDetected(const SensorKel& sensor, Ref<IUnit> target) {
  // In a live game the sensor's own list decides, including detections it still holds after losing
  // the signal. In a replay the answer is geometric and immediate, so nothing is held over.
  return IsReplaying() ? InReach(sensor, *target) && Obstacle(sensor, *target).empty() : sensor.Detects(target);
}

Link MissedLink(const SensorKel& radar, const IUnit& target) {
  const std::string_view reason = Obstacle(radar, target);
  Link link{.color = reason == JAMMED ? SensorLinks::COLOR_LOST : SensorLinks::COLOR_RF, .alpha = 0.5f, .dashed = true};
  // The reason can be empty here: in a live game the sensor may not have registered a target that
  // nothing hides. Such a link has no text either.
  if (!reason.empty() && reason != SCANNING) {
    link.text = fmt::format("{}: NO DETECT ({})", DisplayName(*radar.Unit()), reason);
  }
  return link;
}

Link TrackLink(const SensorKel& radar, const IUnit& target) {
  const Vec3 direction = (target.Position() - radar.Position()).Normalized();
  const float width = NotchWidthFor(radar.band);
  // The target's own motion along the line of sight, without the radar's. It is printed beside the
  // notch width for comparison, while the visibility below also takes the radar unit's velocity
  // into account.
  const float radialSpeed = std::abs(Dot(direction, target.Velocity()));
  const float visibility = radar.DopplerVisibility(target, direction);
  const bool locked = radar.Unit()->LockedTarget() == &target;

  // A target slower along the line than the notch width still tracks when seen steeply enough from
  // below, and the label says so. Any loss of visibility overrides this: 0.4 reads "FADING 40%",
  // and 0 or less reads "NOTCHED".
  std::string state = direction.y >= NOTCH_MAX_LOS_CLIMB && radialSpeed < width ? "TRACK (sky)" : "TRACK";
  if (visibility < 1) state = visibility <= 0 ? "NOTCHED" : fmt::format("FADING {}%", RoundToInt(visibility * 100));
  std::string text = fmt::format("{}: {}{}   {}/{}m/s", DisplayName(*radar.Unit()), locked ? "LOCK " : "", state,
                                 FormatFixed(radialSpeed), FormatFixed(width));
  if (target.sensorHit && target.sensorHit->signature) {
    text += "  RCS x" + FormatFixed(SensorKel::AspectRcs(target, *target.sensorHit, radar.Position()), 2);
  }
  return {.text = std::move(text),
          .color = visibility <= 0 ? SensorLinks::COLOR_LOST : SensorLinks::COLOR_RF,
          .alpha = locked ? 0.95f : 0.7f,
          .rank = locked ? LOCK_RANK : DETECTION_RANK};
}

class LinkCollector {
 public:
  explicit LinkCollector(SensorLinks& result) : _result(result) {}

  void AddRadar(const SensorKel& radar) {
    const IUnit& owner = *radar.Unit();
    for (const auto target : Stage::Instance->AllUnits()) {
      if (!target || !target->IsAlive() || target->team == owner.team || !InReach(radar, *target)) continue;
      const Vec3 offset = target->Position() - radar.Position();
      // The locked target is shown wherever it lies; others must be within the field of regard,
      // measured from the unit's nose and not from the antenna.
      const bool regarded = target == owner.LockedTarget() || Angle(owner.Forward(), offset) <= radar.fieldOfRegard;
      // Within a metre there is no useful direction to the target, and TrackLink would normalize
      // an offset near zero.
      if (!regarded || offset.Length() < 1) continue;
      Add(radar, *target, IsDetected(radar, target) ? TrackLink(radar, *target) : MissedLink(radar, *target));
    }
  }

  void AddOptics(const SensorKel& optics) {
    const IUnit& owner = *optics.Unit();
    // Optics are drawn for the locked target alone and have no missed link, so an undetected lock
    // leaves no line.
    if (!owner.HasLockedTarget() || !IsDetected(optics, owner.LockedTarget())) return;
    const bool coasting = !IsReplaying() && optics.IsCoasting(owner.LockedTarget());
    Add(optics, *owner.LockedTarget(),
        {.text =
             fmt::format("{}: LOCK {} {}", DisplayName(owner), BandLabel(optics.band), coasting ? "COAST" : "TRACK"),
         .color = SensorLinks::COLOR_EO,
         .alpha = coasting ? 0.6f : 0.9f,
         .dashed = coasting,
         .rank = LOCK_RANK});
  }

  void AddMissile(MissileORVA& missile) {
    // The link starts out in the colour of a lost track and aimed at the real target. The cases
    // below go from decoy to false target to blindness, the first that holds wins, and only an
    // undisturbed missile gets its band's colour.
    Link link{.from = {missile.Node()}, .to = {missile.actualTarget}, .color = SensorLinks::COLOR_LOST};
    std::string_view state = "TRACK";
    if (missile.CapturedDecoy()) {
      link.to = {missile.CapturedDecoy()};
      state = "DECOYED!";
    } else if (missile.drfmSeduced) {
      link.to = {.phantomOf = missile};
      // A false target is no unit, so no sensor link would ever name it; it gets its name here.
      _result.names.push_back({link.to, "FALSE TARGET"});
      state = "DRFM DRAG";
    } else if (missile.notchBlind) {
      link.to = {missile.target};
      state = missile.commandGuided || missile.guidanceLinkLost ? "LINK LOST" : "NOTCH-BLIND";
    } else {
      link.color = IsRadarBand(missile.seekerBand) ? SensorLinks::COLOR_RF : SensorLinks::COLOR_EO;
    }
    link.text = fmt::format("{}[{}] {}{}", missile.missileName, BandLabel(missile.seekerBand),
                            missile.semiActive ? "SARH " : "", state);
    // Must come before the link is moved away, as it reads its colour. A blind missile has no
    // uplink to show.
    if (missile.commandGuided && !missile.notchBlind) AddUplink(missile, link.color);
    _result.links.push_back(std::move(link));
  }

 private:
  void AddUplink(MissileORVA& missile, Color color) {
    const Ref<IUnit> launcher = missile.LaunchingUnit();
    if (!launcher || !launcher->IsAlive()) return;
    // Without a tracking antenna of its own the launcher itself serves as the start of the uplink.
    const Ref<SensorKel> antenna = launcher->sensor ? launcher->sensor->missileTrackingSensor : nullptr;
    _result.links.push_back({.from = {antenna ? antenna->Node() : launcher->Node()},
                             .to = {missile.Node()},
                             .color = color,
                             .thickness = 1,
                             .alpha = 0.45f,
                             .dashed = true});
  }

  void Add(const SensorKel& sensor, const IUnit& target, Link link) {
    link.from = {sensor.Node()};
    link.to = {target.Node()};
    // Several sensors may link to the same target, but its name is to be painted once.
    if (std::ranges::find(_result.names, link.to, &SensorLinks::Name::target) == _result.names.end()) {
      _result.names.push_back({link.to, DisplayName(target)});
    }
    // The slot stored is the index the link will have once appended, so this must run before the
    // push_back. Indices stay valid as the vector grows, which pointers would not. On equal rank
    // the earlier link stays.
    const auto [slot, isNew] = _pairSlots.try_emplace({sensor.Unit().Id(), target.Id()}, _result.links.size());
    if (isNew) {
      _result.links.push_back(std::move(link));
    } else if (link.rank > _result.links[slot->second].rank) {
      _result.links[slot->second] = std::move(link);
    }
  }

  SensorLinks& _result;
  std::map<std::pair<ObjectId, ObjectId>, std::size_t> _pairSlots;
};

}  // namespace

// One of the two references must be set, so callers ask Exists() first.
Vec3 LinkEnd::Position() const { return object ? object->Position() : phantomOf->DrfmPhantomPosition(); }

void SensorLinks::Rebuild() {
  links.clear();
  names.clear();
  if (!Stage::Instance) return;
  LinkCollector collector(*this);
  for (const auto sensor : SensorKel::ActiveSensors()) {
    const Ref<IUnit> owner = sensor->Unit();
    // Units that are themselves missiles are left out here; missile links come from the loop over
    // the munitions below.
    if (!owner || !owner->IsAlive() || owner->GetUnitType() == UnitType::MissileProjectile) continue;
    sensor->IsRadar() ? collector.AddRadar(*sensor) : collector.AddOptics(*sensor);
  }
  for (const auto munition : Stage::Instance->bombs) {
    const Ref<MissileORVA> missile = munition.Is<DropBomb>() ? munition.As<DropBomb>()->missileORVA : nullptr;
    // AddMissile relies on actualTarget, the end its link has by default.
    if (missile && missile->rocketIsOn && !missile->isExploded && missile->actualTarget) collector.AddMissile(*missile);
  }
}

}  // namespace velkor
