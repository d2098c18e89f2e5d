/*
 * Tests the sensors from the bare visibility rules up to what a whole team knows. Most tests place
 * radars and targets at chosen ranges and speeds, run the game just short of a limit and then just
 * past it, and check that the outcome changes in between. A sensor's finds feed its unit, the
 * unit's finds feed the team's picture, and locks and warnings rest on that picture, so several
 * tests follow one loss through all of them. The last tests cover the gimbal of a targeting pod
 * and the flare dispenser.
 */
#include "engine/audio/audio_source.h"
#include "engine/base/lists.h"
#include "game/core/runtime/my_pool_manager.h"
#include "game/core/settings/game_settings.h"
#include "game/weapons/decoys/decoy_emitter.h"
#include "game/weapons/player.h"
#include "game/weapons/sensors/aircraft_sensor_controller.h"
#include "game/weapons/sensors/bms_manager.h"
#include "game/weapons/sensors/jammer_system.h"
#include "game/weapons/sensors/line_of_sight_sensor.h"
#include "game/weapons/sensors/sensor_links.h"
#include "game/weapons/sensors/targeting_pod_gimbal.h"
#include "tests/game/weapons/sensor_range.h"

namespace velkor {
namespace {

constexpr Vec3 HIGH{0, 3000, 0};
// Flies straight down the z axis, towards a sensor at the origin, so all of its speed is closure.
constexpr Vec3 INBOUND{0, 0, -200};
// Has the same speed as INBOUND, but across the line of sight, so hardly any of it is closure.
constexpr Vec3 BEAMING{200, 0, 0};

// Builds the links afresh on each call, so the text shows the present state. With several radars
// only the first link is read.
std::string FirstLinkText() {
  SensorLinks links;
  links.Rebuild();
  return links.links.empty() ? "no link" : links.links.front().text;
}

TEST(SensorRules, NotchAndSignature) {
  const float width = NotchWidthFor(SensorBand::X);
  // Only speed along the line of sight counts, not the 200 m/s across it: 40 m/s is still
  // invisible, and 60 m/s is half visible.
  EXPECT_EQ(NotchVisibility(Vec3::FORWARD, {200, 0, 40}, {}, width), 0);
  EXPECT_EQ(NotchVisibility(Vec3::FORWARD, {200, 0, -60}, {}, width), 0.5f);
  EXPECT_EQ(NotchVisibility(Vec3::FORWARD, {0, 0, 200}, {0, 0, 200}, width), 0) << "no closure";
  // A laser does not depend on closure, so a target at rest is fully visible to it.
  EXPECT_EQ(NotchVisibility(Vec3::FORWARD, {}, {}, NotchWidthFor(SensorBand::Laser)), 1);
  // Reach goes with the fourth root of the signature, as 0.5 to the fourth power is 0.0625, and it
  // never rises above 1.
  EXPECT_EQ(ReachFactor(0.0625f, 1), 0.5f);
  EXPECT_EQ(ReachFactor(5, 1), 1);
}

TEST_F(SensorRange, BeamingJetIsCoastedAndDroppedByALevelRadarButNotFromBelow) {
  const auto level = Add(RADAR, Team::Blue, HIGH);
  const auto below = Add(RADAR, Team::Blue, {0, 10, 0});
  const auto jet = Add(BLIND, Team::Red, HIGH + Vec3{0, 0, 15000}, INBOUND);
  level->unitName = "Level";
  game.Run(1);
  ASSERT_TRUE(SensorOf(level)->Detects(jet));
  EXPECT_EQ(FirstLinkText(), "Level: TRACK   200/40m/s");

  jet->rigidbody->SetVelocity(BEAMING);
  // RADAR holds a lost target for 5 s, so the jet is still coasted at 4.5 s and dropped by 6 s. By
  // then it has moved 1200 m sideways at nearly 15 km, which gives only about 16 m/s along the
  // line of sight, well inside the notch. The radar near the ground looks up at the jet and never
  // has to coast it.
  game.Run(4.5f);
  EXPECT_TRUE(SensorOf(level)->Detects(jet) && SensorOf(level)->IsCoasting(jet));
  EXPECT_TRUE(FirstLinkText().starts_with("Level: NOTCHED"));
  game.Run(1.5f);
  EXPECT_FALSE(SensorOf(level)->Detects(jet));
  EXPECT_EQ(FirstLinkText(), "Level: NO DETECT (notch)");
  EXPECT_TRUE(SensorOf(below)->Detects(jet) && !SensorOf(below)->IsCoasting(jet));
}

TEST_F(SensorRange, WhatARadarCanAndCannotSee) {
  struct Case {
    std::string_view what;
    UnitType type;
    Vec3 position;
    Vec3 velocity;
    bool seen;
  };
  // A tank or a plane at rest is invisible, while a helicopter or a ship is seen without moving.
  // The drone stays unseen although it is near and closing fast.
  const Case cases[] = {
      {"parked tank", UnitType::Ground, {0, 1, 3000}, {}, false},
      {"driving tank", UnitType::Ground, {0, 1, 3000}, {5, 0, 0}, true},
      {"parked jet", UnitType::Air, {0, 1, 3000}, {}, false},
      {"hovering helicopter", UnitType::Heli, {0, 5, 3000}, {}, true},
      {"anchored ship", UnitType::Navy, {0, 1, 3000}, {}, true},
      {"drone", UnitType::FPVDrone, {0, 500, 500}, INBOUND, false},
      {"behind the hill", UnitType::Heli, {3000, 50, 0}, {}, false},
      {"behind the tower", UnitType::Heli, {-3000, 50, 0}, {}, false},
      {"out of reach", UnitType::Heli, {0, 500, 40500}, {}, false},
  };
  // Each box stands halfway to a target 3000 m away. The line of sight passes it at a height of 75
  // m, below the tops at 150 m and 300 m. One box is marked by its tag and the other by its layer,
  // and both must block the view.
  game.SpawnJson(R"({"tag": "Ground", "components": {"BoxCollider": {"size": [40, 300, 40]}}})", {-1500, 0, 0});
  game.SpawnJson(R"({"layer": 3, "components": {"BoxCollider": {"size": [100, 600, 100]}}})", {1500, 0, 0});
  const auto radar = SensorOf(Add(RADAR, Team::Blue, {0, 100, 0}));
  game.Run(0.5f);
  for (const Case& target : cases) {
    // Targets of earlier cases stay in the arena, so each check asks about its own unit.
    const auto unit = Add(BLIND, Team::Red, target.position, target.velocity, target.type);
    game.Run(0.4f);
    EXPECT_EQ(radar->Detects(unit), target.seen) << target.what;
  }
}

TEST_F(SensorRange, APulseSignalsWhatLiesInItsTurnedCone) {
  // The angles are full widths, so the view reaches 30 degrees to each side and 10 degrees up and
  // down.
  const auto eye = game.SpawnJson(R"({"components": {"LineOfSightSensor":
      {"maxDistance": 5000, "maxHorizontalAngle": 60, "maxVerticalAngle": 20}}})",
                                  {0, 1000, 0});
  // Turned well off the world's axes, so that a cone that ignored the sensor's rotation would
  // fail.
  eye->SetRotation(Quat::Euler(0, 130, 0));
  // Only the vector ahead is scaled; side and up have length 1, so the cases multiply them by
  // metres. A factor of 1.8 puts a target at 5400 m, past the reach of 5000 m.
  const Vec3 ahead = eye->Forward() * 3000, side = eye->Right(), up = eye->Up();
  struct Case {
    std::string_view what;
    Vec3 offset;
    bool seen;
  };
  const Case cases[] = {
      {"ahead", ahead, true},
      {"within the side edge", ahead + side * 1600, true},  // 28 degrees off, of 30
      {"beyond the other side edge", ahead - side * 1900, false},
      {"within the upper edge", ahead + up * 480, true},  // 9 degrees up, of 10
      {"above the upper edge", ahead + up * 600, false},
      {"behind", -ahead, false},
      {"beyond reach", ahead * 1.8f, false},
  };
  std::vector<Ref<IUnit>> units;
  for (const Case& target : cases) units.push_back(Add(BLIND, Team::Red, eye->Position() + target.offset));
  // Lies only about 2 degrees off the middle of the view, so nothing but its death can keep it
  // from being signalled.
  const auto wreck = Add(BLIND, Team::Red, eye->Position() + ahead + side * 100);
  wreck->Dead(nullptr, /*doNotDestroyAndNoKillFeed=*/true);
  const auto sensor = eye->GetComponent<LineOfSightSensor>();
  std::vector<Ref<IUnit>> signalled;
  const auto listening =
      sensor->signalReceived.Connect([&](SensorHit& hit, float) { signalled.push_back(hit.parent); });
  // Pulsed by hand without running the game, so the signals heard come from this single pulse. The
  // listener has to be connected first.
  sensor->Pulse();
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(Holds(signalled, units[i]), cases[i].seen) << cases[i].what;
    // InView judges the angles but not the distance, so the target beyond reach still counts as in
    // view.
    EXPECT_EQ(sensor->InView(units[i]->Position()), cases[i].seen || cases[i].what == "beyond reach") << cases[i].what;
  }
  EXPECT_FALSE(Holds(signalled, wreck)) << "a wreck ahead";
}

TEST_F(SensorRange, ACrowdIsFoundOverSeveralPulsesWithoutFlicker) {
  const auto radar = SensorOf(Add(RADAR, Team::Blue, HIGH));
  // With no holding time, a unit skipped by the sensor's rotation through the crowd would drop out
  // at once and change the count.
  radar->holdingLockTimeAfterSignalLost = 0;
  // Three times what one pulse can look at, so no single pulse can find them all.
  const std::size_t count = 3 * LineOfSightSensor::RAYS_PER_PULSE;
  for (std::size_t i = 0; i < count; ++i) Add(BLIND, Team::Red, {static_cast<float>(i), 500, 2000}, {}, UnitType::Heli);
  game.Run(1.5f);
  EXPECT_FALSE(game.RunUntil([&] { return radar->detectedUnits.size() != count; }, 2));
}

TEST_F(SensorRange, JammerCutsFortyKilometresToTwentyFourAndLingers) {
  const auto radar = SensorOf(Add(RADAR, Team::Blue, HIGH));
  const auto target = Add(BLIND, Team::Red, HIGH + Vec3{0, 0, 24100}, {}, UnitType::Heli);
  const auto jammer = target->Node().AddComponent<JammerSystem>();
  // The jammer works, but in a band the X-band radar does not use, so the target is still seen at
  // 24.1 km.
  jammer->coveredBands = {SensorBand::S};
  game.Run(1);
  ASSERT_TRUE(jammer->isJamming);
  EXPECT_FALSE(radar->IsCoasting(target)) << "another band";

  jammer->coveredBands = {SensorBand::X};
  game.Run(0.5f);
  EXPECT_TRUE(radar->IsCoasting(target));
  // Moving 200 m closer, from 24.1 km to 23.9 km, crosses the range at which the radar sees
  // through the jamming.
  target->PlaceAt(HIGH + Vec3{0, 0, 23900}, {});
  game.Run(0.5f);
  EXPECT_TRUE(radar->Detects(target) && !radar->IsCoasting(target)) << "burn-through";

  // With the radar silent the jammer goes on for about four seconds: it still works at 3.8 s and
  // has stopped by 4.2 s.
  radar->parent->SetRadarSilent(true);
  game.Run(3.8f);
  EXPECT_TRUE(jammer->isJamming);
  game.Run(0.4f);
  EXPECT_FALSE(jammer->isJamming);
}

TEST_F(SensorRange, TeamLosesATargetWithItsLastContributor) {
  const auto first = Add(RADAR, Team::Blue, HIGH);
  const auto second = Add(RADAR, Team::Blue, HIGH + Vec3::RIGHT * 100);
  const auto blind = Add(BLIND, Team::Blue, HIGH);
  const auto enemy = Add(BLIND, Team::Red, HIGH + Vec3{0, 0, 9000}, INBOUND);
  std::vector<bool> warnings;
  const Connection warned = enemy->sensorHit->onLockChanged.Connect([&](bool locked) { warnings.push_back(locked); });
  game.Run(1);
  // This unit found nothing itself; it can hold the lock because its team sees the enemy.
  blind->SetLockedTarget(enemy);
  EXPECT_EQ(blind->sensorHit->allSensorsDetectedThis.size(), 2u);
  EXPECT_TRUE(blind->sensorHit->enemiesSensorsDetectedThis.empty());

  // Takes effect at once, without a step. The second radar still sees the enemy, so the team's
  // picture and the lock remain, and the enemy hears no change in its warning.
  first->sensor->SetRadarSilent(true);
  EXPECT_TRUE(first->sensor->allDetectedEnemyUnits.empty());
  EXPECT_TRUE(BMSManager::TeamDetects(Team::Blue, enemy) && blind->HasLockedTarget());
  EXPECT_EQ(warnings, std::vector{true});

  // With the last contributor gone, the picture, the lock and the warning all end within this
  // call.
  DestroyImmediate(second->Node());
  EXPECT_TRUE(BMSManager::Picture(Team::Blue).empty());
  EXPECT_FALSE(blind->HasLockedTarget());
  EXPECT_EQ(warnings, (std::vector{true, false}));
  EXPECT_TRUE(blind->sensorHit->allSensorsDetectedThis.empty()) << "allies are struck off too";

  first->sensor->SetRadarSilent(false);
  game.Run(0.5f);
  ASSERT_TRUE(BMSManager::TeamDetects(Team::Blue, enemy));
  // A destroyed target must leave the lists of those who saw it at once, or they would keep a unit
  // that no longer exists.
  DestroyImmediate(enemy->Node());
  EXPECT_TRUE(first->sensor->allDetectedEnemyUnits.empty());
  EXPECT_FALSE(BMSManager::TeamDetects(Team::Blue, enemy));
}

TEST_F(SensorRange, TrackingToneSoundsOnlyInThePlayersCockpit) {
  GameSettings::Instance().optionRWRMissileTrackingSound.Set(true);
  const auto radar = Add(RADAR, Team::Red, HIGH);
  const auto own = Add(BLIND, Team::Blue, HIGH + Vec3{0, 0, 9000}, INBOUND);
  game.Run(1);
  EXPECT_FALSE(own->sensorHit->rwrSound->IsPlaying());
  // The radar has been tracking this unit all along; only its becoming the player's unit lets the
  // tone sound.
  Player::Instance->SetUnit(own, false);
  game.Run(1.5f);
  EXPECT_TRUE(own->sensorHit->rwrSound->IsPlaying());
  radar->sensor->SetEnabled(false);
  game.Step();
  EXPECT_FALSE(own->sensorHit->rwrSound->IsPlaying());
}

TEST_F(SensorRange, RadarSlewsOntoItsLockTracksItAloneAndSweepsAgain) {
  const auto jet = Add(JET, Team::Blue, HIGH);
  const auto radar = SensorOf(jet, "NoseRadar");
  const auto scan = radar->sensorMovement.As<AircraftSensorController>();
  // Stands about 24 degrees to the right of the nose, so the radar really has to turn to point at
  // it.
  const auto enemy = Add(BLIND, Team::Red, HIGH + Vec3{4000, 0, 9000}, {}, UnitType::Heli);
  ASSERT_TRUE(game.RunUntil([&] { return radar->Detects(enemy); }, 3));
  jet->SetLockedTarget(enemy);
  game.Run(2);
  EXPECT_TRUE(scan->InStt() && !radar->IsCoasting(enemy));
  EXPECT_LT(Angle(radar->Forward(), enemy->Position() - radar->Position()), 0.1f);
  // On a single target the view narrows to a gate while the reach grows by about 22 percent.
  // Letting go of the lock must restore both within one step.
  EXPECT_EQ(radar->losSensor->maxHorizontalAngle, SensorKel::STT_GATE_ANGLE);
  EXPECT_NEAR(radar->CurrentDetectDistance() / radar->MaxDetectDistance(), 1.2232f, 1e-3f);

  jet->SetLockedTarget({});
  game.Step();
  EXPECT_FALSE(scan->InStt());
  EXPECT_EQ(radar->losSensor->maxHorizontalAngle, radar->OriginalHorizAngle());
  EXPECT_EQ(radar->CurrentDetectDistance(), radar->MaxDetectDistance());

  scan->scanStages = 4;
  scan->maxScanPitch = 30;
  // Starts at the last of the four stages, so the first scan has to wrap round to the lowest. Four
  // stages from -30 to 30 degrees lie 20 degrees apart.
  scan->currentStage = 3;
  for (const float pitch : {-30.0f, -10.0f, 10.0f, 30.0f}) {
    scan->TriggerScan();
    EXPECT_NEAR(scan->currentPitchAngle, pitch, 1e-4f);
  }
}

TEST_F(SensorRange, DesignatorStaresAtGroundTargetsOnly) {
  const auto jet = Add(JET, Team::Blue, HIGH);
  const auto sight = SensorOf(jet, "Designator")->sensorMovement.As<AircraftSensorController>();
  // The tank is some 80 degrees below the nose and is still held. The second target is only about
  // 27 degrees below it, so it is refused for being in the air and not for its angle.
  jet->SetLockedTarget(Add(BLIND, Team::Red, {0, 0, 500}, {}, UnitType::Ground));
  game.Run(1);
  EXPECT_TRUE(sight->InStt());
  EXPECT_EQ(sight->ScanProgress(), 0);
  jet->SetLockedTarget(Add(BLIND, Team::Red, {0, 2000, 2000}));
  game.Run(1);
  EXPECT_FALSE(sight->InStt());
}

TEST(TargetingPodGimbal, EveryKindOfHeadLooksAlongTheAim) {
  // The three heads turn a section by roll, turn a section by yaw, or leave all the turning to the
  // ball.
  TestWorld world;
  for (const std::string_view head :
       {R"("rollSection": "#Section")", R"("yawSection": "#Section")", R"("yawSection": "#Ball")"}) {
    // Both the pod and the aim are rotated, so a gimbal that mixed up local and world directions
    // would miss.
    const auto pod = world.SpawnJson(fmt::format(R"({{
      "components": {{"TargetingPodGimbal": {{"sensorAim": "#Aim", "ball": "#Ball", {}}}}},
      "children": {{"Aim": {{"rotation": [50, -70, 0]}}, "Section": {{"children": {{"Ball": {{}}}}}}}}}})",
                                                 head),
                                     {}, Quat::Euler(10, 40, 30));
    world.Step(2);
    EXPECT_LT(Angle(pod->FindDescendant("Ball")->Forward(), pod->FindChild("Aim")->Forward()), 0.1f) << head;
  }
}

TEST_F(SensorRange, DispenserKeepsItsIntervalAndStock) {
  const auto jet = Add(JET, Team::Blue, HIGH, {0, 0, 250});
  ASSERT_EQ(jet->flareEmitters.size(), 1u);
  FlareEmitter& flares = *jet->flareEmitters.front();
  // Without the random spread the flare's velocity can be worked out exactly: the jet's 250 m/s
  // less the part of the launch speed that points backwards at 30 degrees.
  flares.degreeRandomness = 0;
  flares.amount = 2;
  const auto flare = flares.TryEmit();
  EXPECT_NEAR(flare->GetComponent<Rigidbody>()->Velocity().z, 250 - flares.initialSpeed * CosDeg(30), 0.01f);
  // The interval lies between 0.13 and 0.18 s. After the second flare the 0.2 s wait is long
  // enough, so the next refusal can only come from the empty stock.
  game.Run(0.13f);
  EXPECT_FALSE(flares.TryEmit());
  game.Run(0.05f);
  EXPECT_TRUE(flares.TryEmit());
  game.Run(0.2f);
  EXPECT_FALSE(flares.TryEmit()) << "empty";
  game.Run(1);
  EXPECT_TRUE(flares.TryEmit()) << "refilled";
  game.Run(6);
  EXPECT_FALSE(flare->IsActive()) << "back in the pool";
}

}  // namespace
}  // namespace velkor
