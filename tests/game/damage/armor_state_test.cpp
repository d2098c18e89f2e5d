/*
 * Covers the state a tank's damage model keeps and passes on: hits queued on a network ghost, the
 * owner's state merged back, fires, radars, shot margins, blasts, and the hit record with its
 * captions. Hits travel from ghost to owner as byte records, while module damage and flags travel
 * the other way as single bytes. Tests mostly set that state or feed those bytes directly instead
 * of firing rounds, then let game time run where fires or frames matter.
 */
#include "engine/physics/collider.h"
#include "engine/render/primitives.h"
#include "engine/scene/mesh.h"
#include "game/damage/armor_hit_record.h"
#include "game/damage/armor_xray.h"
#include "game/damage/tank_damage_model.h"
#include "game/damage/warhead.h"
#include "game/hud/stage/armor_panels.h"
#include "game/units/ground/geared_vehicle_physics.h"
#include "game/weapons/sensors/sensor_kel.h"
#include "tests/game/damage/armor_range.h"

namespace velkor {
namespace {

using enum ArmorHitOutcome;
using NetPart = TankDamageModel::NetPart;
using testing::ElementsAre;

class ArmorState : public ArmorRange {
 protected:
  static int Index(Ref<TankDamageModel> tank, ModuleKind kind) { return tank->FindModule(kind); }
};

TEST_F(ArmorState, HitsOnAGhostTravelAsFiveBytesAndActOnTheOwner) {
  const auto ghost = Park(), owner = Park();
  const int engine = Index(ghost, ModuleKind::Engine), fuel = Index(ghost, ModuleKind::FuelTank);
  ghost->QueueNetHit(NetPart::TrackLeft);
  EXPECT_FALSE(ghost->HasNetHits()) << "only a ghost's hits travel";

  ghost->unit->isNetworkGhost = true;
  // Amounts are sent in hundredths, and 0.004 is raised to 1 so that a light hit is not lost. The
  // two fuel hits merge into one record: 300 + 400 would be 70000 hundredths, which is capped at
  // 65535, and their two marks combine to 3.
  ghost->QueueNetHit(NetPart::Module, engine, 0.004f);
  ghost->QueueNetHit(NetPart::Module, fuel, 300, true);
  ghost->QueueNetHit(NetPart::Module, fuel, 400, false, true);
  ghost->QueueNetHit(NetPart::TrackLeft);
  ghost->QueueNetHit(NetPart::TrackRight);
  const auto bytes = ghost->TakeNetHits(64);
  const auto e = static_cast<std::uint8_t>(engine), f = static_cast<std::uint8_t>(fuel);
  // Five bytes a record: part, module index, marks, then the amount with its low byte first.
  // Tracks carry nothing but their part number.
  EXPECT_THAT(bytes, ElementsAre(0, e, 0, 1, 0, 0, f, 3, 255, 255, 1, 0, 0, 0, 0, 2, 0, 0, 0, 0));
  EXPECT_FALSE(ghost->HasNetHits());

  // Seven bytes are one whole record and two bytes of the next. The engine loses its 0.01 and the
  // cut-off fuel record is dropped without effect.
  owner->ApplyNetworkHits(std::span(bytes).first(7), shooter);  // and a broken record after the first
  EXPECT_NEAR(owner->moduleHealth[engine], ModuleMaxHealth(ModuleKind::Engine) - 0.01f, 1e-4f);
  EXPECT_EQ(owner->moduleHealth[fuel], ModuleMaxHealth(ModuleKind::FuelTank));
  owner->ApplyNetworkHits(bytes, shooter);
  EXPECT_EQ(owner->moduleHealth[fuel], 0);
  EXPECT_TRUE(owner->onFire && owner->trackLeftDestroyed && owner->trackRightDestroyed);
  EXPECT_EQ(owner->vehicle->driveMultiplier, 0);

  // Seventy different indices make seventy records. The limit counts records, not bytes, so the
  // first call takes 64 * 5 = 320 and the remaining 6 * 5 = 30 wait for the second.
  for (int i = 0; i < 70; ++i) ghost->QueueNetHit(NetPart::Module, i, 1);
  EXPECT_EQ(ghost->TakeNetHits(64).size(), 320u);
  EXPECT_EQ(ghost->TakeNetHits(64).size(), 30u);
}

TEST_F(ArmorState, AnEngineRecordStopsTheOwnerAndBurnsAThirdOfItsHitPoints) {
  const auto owner = Park();
  const float full = owner->unit->currentHp;
  // Part 7 wrecks the engine and lights a fire that belongs to no module, hence the -1. The record
  // with part 99 is unknown and ignored.
  owner->ApplyNetworkHits(std::to_array<std::uint8_t>({7, 0, 0, 0, 0, 99, 0, 0, 0, 0}), shooter);
  EXPECT_TRUE(owner->engineDestroyed && owner->onFire);
  EXPECT_EQ(owner->FireModule(), -1);
  EXPECT_EQ(owner->vehicle->driveMultiplier, 0);
  game.Run(6);
  // Fire takes 2.5% of the hit points a second. Six seconds plus a fresh twelve make 18 s, or 45%,
  // and the two runs after this one stop just before and just after the new end.
  owner->StartFire(shooter, -1);  // the 12 s begin again
  game.Run(11.8f);
  EXPECT_TRUE(owner->onFire);
  game.Run(0.4f);
  EXPECT_FALSE(owner->onFire);
  EXPECT_NEAR(owner->unit->currentHp, full * (1 - 18 * 0.025f), full * 0.01f);

  owner->unit->currentHp = 1;
  owner->ApplyNetworkHits(std::to_array<std::uint8_t>({8, 0, 0, 0, 0}), shooter);
  game.Run(4);
  // With one hit point left the record's sender gets the kill, so the shooter has to be remembered
  // for as long as the damage goes on.
  EXPECT_EQ(owner->unit->killedBy, shooter);
}

TEST_F(ArmorState, AGhostTakesItsOwnersStateAndOnlyEverAddsDamage) {
  const auto ghost = Park();
  ghost->unit->isNetworkGhost = true;
  const int engine = Index(ghost, ModuleKind::Engine);
  const float full = ghost->unit->currentHp;
  EXPECT_EQ(ghost->NetModuleDamage(engine), 0);
  // An engine has 2.5 health, so 1.25 is half lost: 127.5 of 255, cut to 127.
  ghost->moduleHealth[engine] = 1.25f;
  EXPECT_EQ(ghost->NetModuleDamage(engine), 127);
  // A byte of 100 would stand for about 1.52 health, more than the 1.25 left, so it is ignored. A
  // byte of 200 stands for about 0.54 and is taken, and 255 has to give exactly zero.
  ghost->MergeNetModule(engine, 100);
  ghost->MergeNetModule(engine, 0);
  EXPECT_EQ(ghost->moduleHealth[engine], 1.25f) << "health is never given back";
  ghost->MergeNetModule(engine, 200);
  EXPECT_NEAR(ghost->moduleHealth[engine], 2.5f * (1 - 200 / 255.0f), 1e-4f);
  EXPECT_TRUE(ghost->engineDamaged);
  ghost->MergeNetModule(engine, 255);
  EXPECT_EQ(ghost->moduleHealth[engine], 0);
  EXPECT_EQ(ghost->NetModuleDamage(engine), 255);
  EXPECT_TRUE(ghost->engineDestroyed);
  EXPECT_EQ(ghost->vehicle->driveMultiplier, 1) << "a ghost moves as its owner says";

  // Bit 128 is the fire and bit 1 the left track. Fire follows the latest flags and can go out
  // again, while a cut track stays cut when its bit is missing.
  ghost->MergeNetFlags(128 | 1);
  EXPECT_TRUE(ghost->onFire && ghost->trackLeftDestroyed);
  // Longer than the 12 s after which an owner's fire burns out. The ghost neither ends the fire
  // nor loses hit points to it.
  game.Run(13);
  EXPECT_TRUE(ghost->onFire) << "a ghost's fire is its owner's to put out";
  EXPECT_EQ(ghost->unit->currentHp, full);
  ghost->MergeNetFlags(0);
  EXPECT_FALSE(ghost->onFire);
  EXPECT_TRUE(ghost->trackLeftDestroyed);
  // Bit 64 was in neither merge, so it comes from the damage the ghost already holds.
  EXPECT_EQ(ghost->NetFlags(), 1 | 64);

  ghost->ResetNetGhost();
  EXPECT_EQ(ghost->NetFlags(), 0);
  EXPECT_EQ(ghost->NetModuleDamage(engine), 0);
}

TEST_F(ArmorState, LosingTheRangingRadarOrThePowerTakesTheRadarsDown) {
  const auto tank = Park("m163-vads");
  EXPECT_FALSE(tank->RadarDown(SensorRole::FireControl) || tank->RadarDown(SensorRole::Search));
  tank->ApplyModuleDamage(Index(tank, ModuleKind::TrackRadar), 10, {}, true);
  EXPECT_TRUE(tank->RadarDown(SensorRole::FireControl));
  EXPECT_FALSE(tank->RadarDown(SensorRole::Search));
  // The search radar itself is not hit. Losing the engine takes its power, and the loop below
  // checks that the radar components are switched off too, not just reported as down.
  tank->ApplyModuleDamage(Index(tank, ModuleKind::Engine), 10, {}, true);
  EXPECT_TRUE(tank->RadarDown(SensorRole::Search)) << "nothing else powers it";
  for (const auto radar : tank->Node().GetComponentsInChildren<SensorKel>()) {
    if (radar->IsRadar()) EXPECT_FALSE(radar->IsEnabled());
  }
}

TEST_F(ArmorState, AShotsMarginCountsWhatStandsInTheWay) {
  const auto tank = Park("m163-vads");
  const auto margin = [&](Vec3 from, Vec3 to) {
    return tank->ShotMargin(tank->Node().TransformPoint(from), tank->Node().TransformPoint(to), 300);
  };
  // Brought into the tank's own space because margin takes its points there and converts them
  // back.
  const Vec3 radar =
      tank->Node().InverseTransformPoint(tank->RuntimeBox(Index(tank, ModuleKind::TrackRadar)).WorldCenter());
  EXPECT_EQ(margin(radar + Vec3::UP * 30, radar), 300) << "an exposed radar has no armour before it";
  // A line that misses the tank and a line of no length both give NO_SHOT, which has to be told
  // apart from a margin that is merely small or negative.
  EXPECT_EQ(margin({0, 1, 60}, {0, 1, 80}), TankDamageModel::NO_SHOT);
  EXPECT_EQ(margin({0, 1, 2}, {0, 1, 2}), TankDamageModel::NO_SHOT);
  const float track = margin({40, 0.5f, 0}, {0, 0.5f, 0});
  // Of the 300 put in, the track's own plate comes off first and then a further 200 for what
  // stands behind it.
  EXPECT_NEAR(track, 300 - tank->profile->track - 200, 5);

  const auto t72 = Park();
  const auto gun = std::ranges::find(t72->armorZones, ArmorPart::Gun, [](auto zone) { return zone->part; });
  ASSERT_NE(gun, t72->armorZones.end());
  const Vec3 barrel = (*gun)->GetComponent<Collider>()->WorldBounds().Center();
  const Vec3 muzzle = barrel + t72->Node().TransformDirection(Vec3::FORWARD) * 40;
  EXPECT_GT(t72->ShotMargin(muzzle, barrel, 300), 0) << "the barrel is thin";
  t72->barrelDestroyed = true;
  EXPECT_EQ(t72->ShotMargin(muzzle, barrel, 300), TankDamageModel::NO_SHOT) << "and once broken, nothing to aim at";
}

TEST_F(ArmorState, ABlastCutsTyresFromAnySideButTracksOnlyFromTheFlank) {
  const Warhead charge{AmmoKind::HEAT, 100, 10};  // a jet that points away, and no fragments to roll for
  const auto burst = [&](std::string_view id, Vec3 at, Vec3 away) {
    // A new tank for each burst keeps the damage of one from showing up in the next.
    const auto tank = Park(id);
    tank->ResolveBurst(charge, tank->Node().TransformPoint(at), tank->Node().TransformDirection(away), 0, shooter,
                       true);
    return tank;
  };
  EXPECT_TRUE(burst("apc-2", {0, 1, 5}, Vec3::FORWARD)->tiresDamaged);
  const auto front = burst("t-72", {0, 1, 4.1f}, Vec3::FORWARD);
  EXPECT_FALSE(front->trackLeftDestroyed || front->trackRightDestroyed) << front->lastBlastNote;
  const auto flank = burst("t-72", {-2, 0.8f, -1}, Vec3::UP);
  EXPECT_TRUE(flank->trackLeftDestroyed && !flank->trackRightDestroyed) << flank->lastBlastNote;
}

TEST_F(ArmorState, TheHitCameraCountsEachRoundOnceAFrame) {
  ArmorHitRecord record;
  const ObjectId round{7, 1};
  // Three verdicts on one round in one frame leave a single count, for the gravest of them, even
  // though the ricochet came last.
  record.AddVerdict(NonPenetration, round);
  record.AddVerdict(Penetration, round);
  record.AddVerdict(Ricochet, round);
  EXPECT_EQ(std::tuple(record.ricochets, record.nonPenetrations, record.penetrations), std::tuple(0, 0, 1));
  game.Step(3);
  // The same round counts again in a later frame. An empty id cannot be matched to an earlier
  // round, so the two ricochets count separately.
  record.AddVerdict(Penetration, round);
  record.AddVerdict(Ricochet, {});
  record.AddVerdict(Ricochet, {});
  EXPECT_EQ(std::tuple(record.ricochets, record.nonPenetrations, record.penetrations), std::tuple(2, 0, 2));

  // Penetration is a verdict and not kept as an effect, the second fire is dropped, and the list
  // has its own order: the knockout came first but stands last.
  for (const auto effect : {VehicleKnockedOut, TrackDestroyed, Penetration, Fire, GunDamaged, Fire})
    record.AddEffect(effect);
  EXPECT_THAT(record.effects, ElementsAre(TrackDestroyed, GunDamaged, Fire, VehicleKnockedOut));

  // Adds one path more than the record holds. The oldest, which ends at zero, makes room, so the
  // front is now the one that ends at UP * 1.
  for (int i = 0; i <= ArmorHitRecord::MAX_PATHS; ++i)
    record.AddPath(Vec3::ZERO, Vec3::UP * static_cast<float>(i), ArmorHitRecord::PathKind::Fragment);
  EXPECT_EQ(record.paths.size(), 160u);
  EXPECT_EQ(record.paths.front().to, Vec3::UP);
}

TEST_F(ArmorState, TheHitCaptionsSayWhatTheRoundsDid) {
  ArmorHitRecord hit;
  hit.ricochets = 2;
  hit.penetrations = 1;
  EXPECT_EQ(HitVerdictsCaption(hit), "<color=#9E9E9E>RICOCHET x2</color>\n<color=#FFFFFF>PENETRATION</color>");

  // Read from the newest back: barrel, fire, engine, fuel tank and ammo rack fill the five lines.
  // The driver is left out without using up a line, and the gun and the track no longer fit.
  hit.effects = {TrackDestroyed, GunDamaged,      AmmoRackHit, DriverKnockedOut,
                 FuelTankHit,    EngineDestroyed, Fire,        BarrelDestroyed};
  const std::string effects = HitEffectsCaption(hit);
  EXPECT_EQ(std::ranges::count(effects, '\n'), 4);
  const std::string destroyed = ArmorXRay::DESTROYED_COLOR.ToHex(), damaged = ArmorXRay::DAMAGED_COLOR.ToHex();
  EXPECT_TRUE(effects.starts_with(fmt::format("<color=#{}>BARREL DESTROYED</color>\n", destroyed))) << effects;
  EXPECT_EQ(effects.find("DRIVER"), std::string::npos);
  EXPECT_EQ(effects.find("TRACK"), std::string::npos) << "only the newest five";

  // Zero health takes the destroyed colour, half takes the damaged colour and full has none. The
  // engine is no crewman and is left out, and without crewHurt the caption stays empty whatever
  // the list holds.
  hit.modules = {{.kind = ModuleKind::Driver, .healthAfter = 0},
                 {.kind = ModuleKind::Gunner, .healthAfter = 1},
                 {.kind = ModuleKind::Engine, .healthAfter = 1},
                 {.kind = ModuleKind::Loader, .healthAfter = 0.5f}};
  EXPECT_EQ(HitCrewCaption(hit), "");
  hit.crewHurt = true;
  EXPECT_EQ(HitCrewCaption(hit), fmt::format("<color=#{}>DRV</color> GNR <color=#{}>LDR</color>", destroyed, damaged));
}

// The x-ray outlines a shell where its surface folds or ends, so that a hull reads by its edges: a box along its twelve
// edges, a flat quad round its four sides but not across its diagonal, a smooth ball nowhere. Corners split for flat
// shading count as one.
TEST_F(ArmorState, TheXRayOutlinesAShellWhereItFoldsOrEnds) {
  EXPECT_EQ(FoldsOf(*PrimitiveMesh(Primitive::Cube), 25).size(), 12u);
  EXPECT_EQ(FoldsOf(*PrimitiveMesh(Primitive::Quad), 25).size(), 4u);
  EXPECT_TRUE(FoldsOf(*PrimitiveMesh(Primitive::Sphere), 25).empty());
  for (const MeshEdge& edge : FoldsOf(*PrimitiveMesh(Primitive::Cube), 25))
    EXPECT_NEAR(Distance(edge.from, edge.to), 1, 1e-4f);
}

}  // namespace
}  // namespace velkor
