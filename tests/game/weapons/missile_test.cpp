/*
 * Flies single missiles against single targets and checks what they do on the way: lock, lead,
 * lose the target, follow a decoy, go blind, burst and do damage. The tests on MissileRange fire
 * through its helpers, then either wait for the missile to go inactive or stop in mid-flight to
 * change one condition and watch the reaction. The rest need no flight: they check plain formulas,
 * the passing sound and the blast marker. Many expectations come in pairs around a moment or a
 * limit, so that both too early and too late fail.
 */
#include "engine/render/effects/line_renderer.h"
#include "game/ai/ground/ai_ground_unit.h"
#include "game/core/settings/game_settings.h"
#include "game/weapons/decoys/auto_flare_system.h"
#include "game/weapons/guns/explosive.h"
#include "game/weapons/missiles/detect_explosion.h"
#include "game/weapons/missiles/missile_mode_selector.h"
#include "game/weapons/missiles/missile_wire.h"
#include "game/weapons/munition_events.h"
#include "game/weapons/sensors/jammer_system.h"
#include "game/weapons/sensors/sensor_hit.h"
#include "tests/game/weapons/missile_range.h"

namespace velkor {
namespace {

constexpr Vec3 CROSSING{180, 0, 0};
constexpr Vec3 INBOUND{0, 0, -200};

TEST(MissileRules, Figures) {
  EXPECT_EQ(MissileSpeedCap(300, 280, 1.9f), 350);
  EXPECT_EQ(MissileSpeedCap(300, 280, 2), 300);
  // The expected offset equals 100 * 4 = 400 along x and 8 * 2.5 * 2.5 / 2 = 25 along y, so the
  // two inputs are not carried forward over the same time.
  EXPECT_EQ(LeadOffset({100, 0, 0}, {0, 8, 0}, 1200, 50, 600), Vec3(400, 25, 0));
  EXPECT_EQ(DroneScatterShare(650), 0.5f);
  EXPECT_FLOAT_EQ(DrfmRejectSeconds(20), 1.44f);
  EXPECT_FLOAT_EQ(ChaffSeduceChance(20, Vec3::FORWARD, INBOUND), 1 / 30.0f);
  // With the same first argument, a crossing target gives chaff three times the chance of an
  // inbound one: 0.1 against 1/30.
  EXPECT_FLOAT_EQ(ChaffSeduceChance(20, Vec3::FORWARD, CROSSING), 0.1f);
  // The limit lies between 39 and 41 along the line of sight. The third case has no speed along
  // that line at all, yet is not in the notch, because the seeker looks up at 45 degrees.
  EXPECT_TRUE(InSeekerNotch(Vec3::FORWARD, {200, 0, 39}, {0, 0, 600}, 20));
  EXPECT_FALSE(InSeekerNotch(Vec3::FORWARD, {200, 0, 41}, {0, 0, 600}, 20));
  EXPECT_FALSE(InSeekerNotch(Vec3(0, 1, 1).Normalized(), CROSSING, {0, 400, 400}, 20));
}

TEST(MissileWhiz, SoundsOnceAndOnlyForAClosePassFromAfar) {
  struct Case {
    float start, miss, speed;
    std::optional<float> volume;
  };
  // An empty volume means that nothing may be heard. The last two pass as close as the first, at
  // 20, and still stay silent: one starts only 250 away, the other moves at 3500.
  const Case cases[] = {
      {900, 20, 600, 1}, {900, 115, 600, 0.675f}, {900, 210, 600, {}}, {250, 20, 600, {}}, {9000, 20, 3500, {}}};
  TestWorld world;
  for (const auto& [start, miss, speed, volume] : cases) {
    std::vector<float> heard;
    const Connection listening =
        MunitionEvents::Get().missileWhizzed.Connect([&](WhizRequest& request) { heard.push_back(request.volume); });
    MissileWhiz whiz;
    whiz.Arm();
    // One tick is a fiftieth of a second, so the missile moves 12 per tick at 600 and 70 at 3500.
    // The loop runs on to 100 behind the listener, so a second sound after the pass would be
    // caught too.
    for (float z = start; z > -100; z -= speed / 50)
      whiz.Tick({.offset = {miss, 0, z}, .simulatedTime = 0.02f, .realTime = 0.02f});
    ASSERT_EQ(heard.size(), volume ? 1u : 0u) << start << " " << miss;
    if (volume) EXPECT_NEAR(heard[0], *volume, 1e-3f);
  }
}

TEST_F(MissileRange, KillsACrossingJetAfterTwoMinutesOnTheRail) {
  const auto shooter = Flying("f-16", Team::Blue, HIGH);
  const auto rail = Hang(shooter, "aim-9");
  // The long wait comes before the target exists, so the launch has to work from a rail that has
  // been idle for two minutes.
  game.Run(120);
  EXPECT_EQ(rail->TryFire(), 0) << "no target";
  const auto jet = Flying("mig-29", Team::Red, HIGH + Vec3{-500, 0, 2000}, CROSSING);
  const auto missile = FireAt(rail, jet);
  ASSERT_TRUE(missile);
  EXPECT_EQ(rail->GetAmmoCount(), 0);
  // A refill is refused while the missile is in flight and allowed once it has gone inactive, so
  // RefillMissile has to come after FliesOut.
  EXPECT_FALSE(rail->CanRefill());
  ASSERT_TRUE(FliesOut(missile));
  EXPECT_FALSE(jet->IsAlive());
  EXPECT_EQ(jet->killedBy, shooter);
  // The shooter must not lose health to its own missile.
  EXPECT_EQ(shooter->currentHp, shooter->maxHp);

  ASSERT_TRUE(rail->CanRefill());
  rail->RefillMissile();
  const auto second = Flying("mig-29", Team::Red, HIGH + Vec3{0, 0, 3000}, INBOUND);
  const auto refill = FireAt(rail, second);
  ASSERT_TRUE(refill && FliesOut(refill));
  EXPECT_FALSE(second->IsAlive());
}

TEST_F(MissileRange, EveryAirMissileHitsAnInboundJet) {
  const auto shooter = Flying("f-16", Team::Blue, HIGH);
  for (const auto* name : {"r-73", "stinger", "aim-7", "r-27", "aim-120", "r-77"}) {
    const auto jet = Flying("su-25", Team::Red, HIGH + Vec3{400, 300, 3400}, INBOUND);
    const auto missile = FireAt(Hang(shooter, name), jet);
    ASSERT_TRUE(missile && FliesOut(missile)) << name;
    EXPECT_FALSE(jet->IsAlive()) << name;
    // The wreck is removed at once, as the next jet appears in the same place.
    DestroyImmediate(jet->Node());
  }
}

TEST_F(MissileRange, EveryGroundMissileKillsATruck) {
  const auto shooter = Flying("ah-1", Team::Blue, {0, 300, -1500});
  for (const auto* name : {"tow", "9m114", "agm-114", "vikhr", "agm-65", "kh-29"}) {
    const auto truck = game.SpawnUnit("m163-vads", {100, 1, 0});
    const auto missile = FireAt(Hang(shooter, name), truck);
    ASSERT_TRUE(missile && FliesOut(missile)) << name;
    EXPECT_FALSE(truck->IsAlive()) << name;
    DestroyImmediate(truck->Node());
  }
}

TEST_F(MissileRange, AShipLosesAStrikeAndItsBlastOnceAndToABurstBesideItOnlyTheBlast) {
  const auto ship = Flying("frigate", Team::Red, {0, 10, 0});
  // The ship holds its fire so that it doesn't interfere with the missile coming in.
  ASSERT_TRUE(AiGroundUnit::TrySetHoldFire(ship, true));
  // The health is raised so that the ship survives both bursts and the exact losses can be read.
  ship->currentHp = ship->maxHp = 1000;
  const auto missile = FireAt(Hang(Flying("ah-1", Team::Blue, {0, 300, -1500}), "kh-29"), ship);
  ASSERT_TRUE(missile);
  const float strike = missile->damage, blast = static_cast<float>(missile->explosive->damage);
  ASSERT_TRUE(FliesOut(missile));
  // The strike and the blast count once each. A blast applied twice would already give the lower
  // figure that is expected only after the second burst.
  EXPECT_EQ(ship->currentHp, 1000 - strike - blast);

  const auto stray = Instantiate(Assets::LoadTemplate("weapons/missiles/kh-29"));
  const auto charge = stray->GetComponentInChildren<Explosive>(Search::IncludeInactive);
  // This charge is set off without a flight, so there is no strike and only the blast is taken
  // off.
  charge->Explode(ship->Position() + Vec3{15, 0, 0});
  game.Run(0.1f);
  EXPECT_EQ(ship->currentHp, 1000 - strike - 2 * blast);
}

TEST_F(MissileRange, ASoldierBesideAMissilesBurstLosesOnlyTheBlast) {
  const auto soldier = game.SpawnUnit("soldier", {0, 1, 0}, Team::Red);
  soldier->currentHp = soldier->maxHp = 1000;
  const auto stray = Instantiate(Assets::LoadTemplate("weapons/missiles/kh-29"));
  const auto charge = stray->GetComponentInChildren<Explosive>(Search::IncludeInactive);
  game.Run(0.5f);
  charge->Explode(soldier->Position() + Vec3{3, 1, 0});
  game.Run(0.2f);
  EXPECT_EQ(soldier->currentHp, 1000 - static_cast<float>(charge->damage));
}

TEST_F(MissileRange, PastItsGimbalLimitItFliesStraightAndExplodes) {
  const auto jet = Flying("mig-29", Team::Red, HIGH + Vec3{-300, 0, 2500}, CROSSING);
  const auto missile = FireAt(Hang(Flying("f-16", Team::Blue, HIGH), "aim-9"), jet);
  ASSERT_TRUE(missile);
  game.Run(1);
  missile->gimbalAngle = 2;  // less than its lead
  game.Run(0.1f);
  EXPECT_FALSE(missile->actualTarget);
  const Vec3 course = missile->Forward();
  // The missile is still burning 1.9 seconds after its limit was narrowed and gone at 2.1.
  // Checking the motor as well shows that it flew straight under power and didn't merely coast.
  game.Run(1.8f);
  EXPECT_TRUE(missile->rocketIsOn);
  EXPECT_LT(Angle(course, missile->Forward()), 5);
  game.Run(0.2f);
  EXPECT_FALSE(missile->Node().IsActive());
  EXPECT_TRUE(jet->IsAlive());
}

TEST_F(MissileRange, AFlareHoldsAHeatSeekerForAWhileAndOnlyOnce) {
  const auto jet = Flying("mig-29", Team::Red, HIGH + Vec3{0, 0, 3500});
  const auto missile = FireAt(Hang(Flying("f-16", Team::Blue, HIGH), "aim-9"), jet);
  ASSERT_TRUE(missile);
  // Adds a decoy that lasts 10 seconds to the given list, then runs a tenth of a second so that
  // the seeker can react to it under the resistance set at that moment.
  const auto drop = [&](std::vector<ActiveDecoy>& decoys, Vec3 offset) {
    const auto decoy = SceneObject::Create("Decoy");
    decoy->SetPosition(jet->Position() + offset);
    decoys.push_back({decoy, Time::Now() + 10});
    game.Run(0.1f);
    return decoy;
  };
  missile->decoyResistance = 1;
  drop(IUnit::ActiveFlares(), {0, -50, 0});
  // The first flare is still burning when the resistance drops to 0, yet it must not capture the
  // missile now: having been seen through once, it gets no second chance.
  missile->decoyResistance = 0;
  drop(IUnit::ActiveChaff(), {0, -50, 0});
  drop(IUnit::ActiveFlares(), {0, 0, 5000});
  EXPECT_FALSE(missile->CapturedDecoy()) << "seen through, of the wrong kind, too far";

  const auto flare = drop(IUnit::ActiveFlares(), {0, -200, 0});
  EXPECT_EQ(missile->CapturedDecoy(), flare);
  missile->decoyResistance = 1;  // against those that the jet drops itself
  // The flare outlasts this wait, so the missile lets go by its own rejection time and not because
  // the decoy has expired. It must not be caught by the same flare again.
  game.Run(missile->irccmRejectSeconds);
  EXPECT_FALSE(missile->CapturedDecoy());
  ASSERT_TRUE(FliesOut(missile));
  EXPECT_FALSE(jet->IsAlive());
}

TEST_F(MissileRange, AFooledMissileGrazesThePlayer) {
  const auto player = Flying("f-16", Team::Red, HIGH + Vec3{400, 0, 2500}, INBOUND, SeatUser::Player);
  const auto missile = FireAt(Hang(Flying("mig-29", Team::Blue, HIGH), "r-73"), player);
  ASSERT_TRUE(missile);
  const float health = player->currentHp;
  missile->decoyResistance = 0;
  // The player's own node serves as the flare, so the fooled missile still heads for the player.
  // That makes the close pass certain enough to test that it does no harm.
  IUnit::ActiveFlares().push_back({player->Node(), Time::Now() + 1});
  float closest = INF;
  game.RunUntil(
      [&] {
        // The distance is sampled at each check up to the missile's end, since the closest point
        // may come before it.
        closest = Min(closest, Distance(missile->Position(), player->Position()));
        return !missile->Node().IsActive();
      },
      15);
  EXPECT_LT(closest, 20);
  EXPECT_EQ(player->currentHp, health);
}

TEST_F(MissileRange, ThePlayersDispensersAnswerARadarMissileOnlyWithTheOptionAndAfterHalfASecond) {
  auto& automatic = GameSettings::Instance().optionRWRAutoChaffFlare;
  // The option lives in a shared settings object, so the test sets it itself and doesn't rely on
  // what it finds there.
  automatic.Set(false);
  const auto player = Flying("f-16", Team::Red, HIGH + Vec3{0, 0, 5000}, INBOUND, SeatUser::Player);
  std::vector<float> releases;
  const Connection counting = player->onCountermeasureEmitted.Connect([&] { releases.push_back(Time::Now()); });
  const auto missile = FireAt(Hang(Flying("mig-29", Team::Blue, HIGH), "r-77"), player);
  ASSERT_TRUE(missile);
  ASSERT_TRUE(game.RunUntil([&] { return player->sensorHit->hasAnyMissleApproachingTowardsThis; }, 3));
  game.Run(1);
  // The warning has been up for a second by now, so the silence is due to the option alone.
  EXPECT_TRUE(releases.empty());

  automatic.Set(true);
  const float switchedOn = Time::Now();
  ASSERT_TRUE(game.RunUntil([&] { return !releases.empty(); }, 1));
  EXPECT_NEAR(releases[0] - switchedOn, AutoFlareSystem::MISSILE_THREAT_DURATION, 0.05f);
  game.Run(0.3f);
  automatic.Set(false);
  // Two steps are allowed for a release already under way; after them the count must stand still
  // for two seconds.
  game.Step(2);
  const auto released = releases.size();
  game.Run(2);
  EXPECT_EQ(releases.size(), released) << "stopped in mid-pattern";
}

TEST(TargetMarker, ABlastSwitchesSwapsAndMessagesBeforeTheMarkerGoesOut) {
  TestWorld world;
  const auto site = world.SpawnJson(R"({"children": {
    "Tower": {"components": {"BoxCollider": {"size": [4, 20, 4]}, "DetectExplosion": {
      "disableObjs": ["#Tower", "#Intact"], "enableObjs": ["#Ruin"], "toggleObjs": ["#Flag"], "swapParents": "#Rubble",
      "sendMsg": true, "stringMsg": "Collapse"}}},
    "Dud": {"position": [30, 0, 0], "components": {"BoxCollider": {}, "DetectExplosion": {
      "isActive": false, "disableObjs": ["#Dud"]}}},
    "Intact": {}, "Ruin": {"active": false}, "Flag": {}, "Rubble": {}}})");
  const auto find = [&](std::string_view name) { return site->FindDescendant(name); };
  const auto tower = find("Tower");
  const auto dud = find("Dud");
  // The burst is 10 from the tower and 20 from the dud, both well within the radius of 40, so the
  // dud is spared by its isActive flag and not by distance.
  const auto bomb =
      world.SpawnJson(R"({"components": {"SphereCollider": {"enabled": false, "trigger": true, "radius": 40},
    "Explosive": {"damageTrigger": ".@SphereCollider"}}})",
                      {10, 0, 0});
  bomb->GetComponent<Explosive>()->Explode();
  world.Step();

  EXPECT_FALSE(tower->IsActiveSelf());
  EXPECT_FALSE(find("Intact")->IsActiveSelf());
  EXPECT_TRUE(find("Ruin")->IsActiveSelf());
  EXPECT_FALSE(find("Flag")->IsActiveSelf());
  // The swap puts Rubble in the tower's old place under the site and the tower beneath Rubble.
  EXPECT_EQ(tower->Parent(), find("Rubble"));
  EXPECT_EQ(find("Rubble")->Parent(), site);
  EXPECT_TRUE(dud->IsActiveSelf()) << "an inactive marker ignores blasts";
}

TEST_F(MissileRange, KillingItsLauncherBlindsASemiActiveMissileWhichThenTakesChaff) {
  const auto shooter = Flying("f-16", Team::Blue, HIGH);
  const auto jet = Flying("su-25", Team::Red, HIGH + Vec3{600, 0, 6000}, INBOUND);
  const auto missile = FireAt(Hang(shooter, "aim-7"), jet);
  ASSERT_TRUE(missile);
  game.Run(1);
  EXPECT_FALSE(missile->notchBlind);
  // The link was good a moment before, so the blindness that follows comes from the loss of the
  // launcher.
  shooter->Dead({});
  game.Run(0.3f);
  EXPECT_TRUE(missile->notchBlind && missile->guidanceLinkLost);

  // The chaff is released only after the seeker has gone blind, and the capture is checked before
  // the missile's end so that the miss can be put down to it.
  jet->TryChaff();
  game.Run(0.1f);
  EXPECT_TRUE(missile->CapturedDecoy());
  ASSERT_TRUE(FliesOut(missile));
  EXPECT_TRUE(jet->IsAlive());
}

TEST_F(MissileRange, AJammerDragsARadarSeekerAsideWithPausesBetween) {
  const auto jet = Flying("su-25", Team::Red, HIGH + Vec3{0, 0, 6000}, INBOUND);
  const auto missile = FireAt(Hang(Flying("f-16", Team::Blue, HIGH), "aim-120"), jet);
  ASSERT_TRUE(missile);
  const auto jammer = jet->Node().AddComponent<JammerSystem>();
  jammer->coveredBands = {SensorBand::X};
  jammer->drfm = true;
  ASSERT_TRUE(game.RunUntil([&] { return missile->drfmSeduced; }, 2));
  // The false target has to stand 15 to 20 from the real one.
  EXPECT_NEAR(Distance(missile->DrfmPhantomPosition(), jet->sensorHit->Position()), 17.5f, 2.5f);
  ASSERT_TRUE(game.RunUntil([&] { return !missile->drfmSeduced; }, 1));
  // The pause is bracketed: no new seduction for 2.4 seconds, then one within the next 0.2.
  EXPECT_FALSE(game.RunUntil([&] { return missile->drfmSeduced; }, 2.4f));
  EXPECT_TRUE(game.RunUntil([&] { return missile->drfmSeduced; }, 0.2f));
}

TEST_F(MissileRange, EachMissileLiftsItsOwnWarning) {
  const auto jet = Flying("mig-29", Team::Red, HIGH + Vec3{0, 0, 4000});
  const auto rail = Hang(Flying("f-16", Team::Blue, HIGH), "aim-9");
  const auto first = FireAt(rail, jet);
  ASSERT_TRUE(first);
  game.Run(0.2f);
  first->Detonate();
  rail->RefillMissile();
  const auto second = FireAt(rail, jet);
  ASSERT_TRUE(second);
  // The first missile is reset after the second has locked. Clearing the whole list here, and not
  // just its own entry, would lose the second one's warning.
  first->Reset();
  EXPECT_EQ(jet->sensorHit->missilesLockedOnThis, std::vector{second});
  game.Run(0.2f);
  second->Detonate();
  EXPECT_TRUE(jet->sensorHit->missilesLockedOnThis.empty());
}

TEST_F(MissileRange, ABeamRiderFollowsTheSightAndLeavesAWireThatGoesAway) {
  const auto shooter = Flying("ah-1", Team::Blue, {0, 150, -1200});
  const auto truck = game.SpawnUnit("m163-vads", {150, 1, 0});
  const auto rail = Hang(shooter, "tow");
  WeaponsOf(shooter)->missileModeSelector->SetLaserMode();
  WeaponsOf(shooter)->aimingAt = {};
  game.Run(0.5f);
  ASSERT_EQ(rail->TryFire(), 1);
  game.Run(1.5f);
  EXPECT_TRUE(rail->missileLauncher->IsWaitingDetonation());
  const auto wire = FindComponent<MissileWireLine>();
  ASSERT_TRUE(wire);
  // This refers into the wire's own component, so it must not be read after the wire has gone.
  const auto& points = wire->GetComponent<LineRenderer>()->points;
  EXPECT_GT(points.size(), 10u);
  EXPECT_LT(Distance(points.front(), shooter->Position()), 5);
  EXPECT_LT(Distance(points.back(), rail->lastFiredMissile->Position()), 10);

  // The sight moves onto the truck only now, with the missile already in flight, so a hit shows
  // that it follows the sight and not a course fixed at launch.
  WeaponsOf(shooter)->aimingAt = truck->AimPoint();
  ASSERT_TRUE(FliesOut(rail->lastFiredMissile));
  EXPECT_FALSE(truck->IsAlive());
  // The wire must still be there 6.8 seconds after the missile's end and gone at 7.2, while the
  // launcher has to stop waiting before that.
  game.Run(6.8f);
  EXPECT_FALSE(rail->missileLauncher->IsWaitingDetonation());
  EXPECT_TRUE(wire);
  game.Run(0.4f);
  EXPECT_FALSE(wire);
}

TEST_F(MissileRange, AColdLaunchTurnsOverTowardItsTargetAndTheCellReloads) {
  const auto ship = Flying("frigate", Team::Blue, {0, 10, 0});
  const auto cell = ShipMissileCell(ship);
  ASSERT_TRUE(cell);
  // The third bearing also has length 1, as 0.36 + 0.64 = 1, so the jets all start 4500 out and
  // 700 up, and fly inward at 150.
  for (const Vec3 bearing : {Vec3::FORWARD, Vec3::LEFT, Vec3(0.6f, 0, -0.8f)}) {
    const auto jet = Flying("su-25", Team::Red, bearing * 4500 + Vec3::UP * 700, bearing * -150);
    const auto missile = FireAt(cell, jet);
    ASSERT_TRUE(missile);
    // An upward part above 0.99 means within about 8 degrees of vertical. By the time the motor
    // lights, the nose must be within 20 degrees of the jet.
    EXPECT_GT(missile->Forward().y, 0.99f);
    ASSERT_TRUE(game.RunUntil([&] { return missile->rocketIsOn; }, 2));
    EXPECT_LT(Angle(missile->Forward(), jet->Position() - missile->Position()), 20);
    ASSERT_TRUE(FliesOut(missile));
    EXPECT_FALSE(jet->IsAlive());
    EXPECT_TRUE(game.RunUntil([&] { return cell->GetAmmoCount() == 1; }, 16));
  }
}

TEST_F(MissileRange, APlayersCellIsReloadedByItsCrewAlone) {
  const auto ship = Flying("frigate", Team::Blue, {0, 10, 0});
  ship->seatSystem->EnterFirstGunnerVehicleSeat(SeatUser::Player);
  const auto weapons = ship->seatSystem->GetFirstGunnerSeat()->argumentedWeaponSystem;
  // The store is fitted by hand because Hang works on any seat's weapons, and here it has to be
  // those of the gunner seat that the player has taken.
  const auto store = Instantiate(Assets::LoadTemplate("weapons/missiles/9m330"), ship->Node());
  store->SetLocalPosition({0, 12, 0});
  for (const auto old : weapons->weaponSystems) old->SetEnabled(false);
  weapons->weaponSystems = store->GetComponentsInChildren<WeaponSystem>();
  weapons->ReinitWeaponSystems();
  weapons->SelectWeaponSystemByCategory(WeaponSystemTypeCategory::GuidedMissileHolder);
  const auto cell = weapons->CurrentWeapon().As<GuidedMissileHolder>();
  ASSERT_TRUE(cell && weapons->IsPlayer());

  const auto missile = FireAt(cell, Flying("su-25", Team::Red, {0, 700, 4500}, {0, 0, -150}));
  ASSERT_TRUE(missile && FliesOut(missile));
  // Inactive missiles are counted too, so a spent one that was left behind beside a new copy would
  // show up as 2.
  const auto missiles = [&] { return store->GetComponentsInChildren<MissileORVA>(Search::IncludeInactive).size(); };
  // One second past the general refill delay the cell must still be empty; the round may come only
  // from the crew's slower reload, within the next 12 seconds.
  game.Run(ArgumentedWeaponSystem::MISSILE_REFILL_DELAY + 1);
  EXPECT_EQ(cell->GetAmmoCount(), 0) << "not yet";
  EXPECT_TRUE(game.RunUntil([&] { return cell->GetAmmoCount() == 1; }, 12));
  EXPECT_EQ(missiles(), 1u) << "the crew's reload, and no copy besides";
}

}  // namespace
}  // namespace velkor
