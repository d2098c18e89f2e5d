#include "engine/physics/rigidbody.h"
#include "game/core/catalog/game_asset_catalog.h"
#include "game/core/match_events.h"
#include "game/core/runtime/floating_origin.h"
#include "game/core/runtime/my_pool_manager.h"
#include "game/core/stage/stage.h"
#include "game/damage/tank_damage_model.h"
#include "game/loadout/weapon_loadout.h"
#include "game/replay/files/replay_files.h"
#include "game/replay/runtime/game_replay_manager.h"
#include "game/replay/runtime/replay_events.h"
#include "game/replay/session/replay_cast.h"
#include "game/units/air/aircraft.h"
#include "game/units/air/aircraft_kel.h"
#include "game/units/air/ejection.h"
#include "game/units/ground/ground_unit.h"
#include "game/units/infantry/character_kel.h"
#include "game/units/infantry/soldier_weapon.h"
#include "game/units/infantry/soldier_weapon_database.h"
#include "game/units/parts/detatchable_part.h"
#include "game/units/rotor/drone_kel.h"
#include "game/weapons/bombs/bomb_holder.h"
#include "game/weapons/decoys/decoy_emitter.h"
#include "game/weapons/effects/missile_trail_effect_follower.h"
#include "game/weapons/guns/turret.h"
#include "game/weapons/missiles/guided_missile.h"
#include "game/weapons/missiles/rocket_pod.h"
#include "tests/game/weapons/missile_range.h"

namespace velkor {
namespace {

/// Every replay is watched from its files, so whatever these tests see has been saved too.
class Playback : public MissileRange {
 protected:
  // Recording starts before the test body, so the seconds a test runs are also replay times,
  // unless the match outgrows the recorded window.
  Playback() { replays->StartRecording(); }
  ~Playback() override { EXPECT_FALSE(game.Logged("[ReplaySave]")); }

  // Saving comes first, since loading reads that same file, and playback then starts from the
  // loaded copy. The ASSERT macros require a void return and end just this helper, not the test
  // that called it.
  void Watch() {
    ASSERT_TRUE(replays->SaveReplayToFile("test"));
    ASSERT_TRUE(replays->LoadReplayFromFile("test"));
    replays->StartPlayback();
  }

  void SeekTo(float seconds) {
    // The seek takes a fraction of the whole: 150 s in a replay of 300 s is 0.5. One frame then
    // runs, so the world is looked at after an update.
    replays->SeekPlayback(seconds / replays->PlaybackDuration());
    game.Step();
  }

  const ReplayUnit& StandIn(int index) const { return replays->Cast()->Units().at(index); }
  const ReplaySaveData& Data() const { return replays->HeldReplay()->data; }

  /// Hangs that store on the first station that takes it.
  template <class Weapon>
  Ref<Weapon> Mount(Ref<IUnit> unit, std::string_view name) {
    WeaponLoadout& loadout = *unit->GetComponent<WeaponLoadout>();
    for (const WeaponHardpoint& station : loadout.hardpoints) {
      // A station may offer the store and still fail to mount it; either way the next one is
      // tried.
      if (!loadout.StationOffers(station, name) || !loadout.ApplyOne(station.id, name)) continue;
      loadout.FinishMounting();
      const auto weapon = station.defaultWeapons.front();
      WeaponsOf(unit)->SelectWeaponSystem(ArgumentedWeaponSystem::TypeKey(weapon->nameOnHUD));
      weapon->SetEnabled(true);
      return weapon.As<Weapon>();
    }
    // An empty reference tells the caller that no station took the store, so callers check it
    // before firing.
    return {};
  }

  // Counts the active pooled objects that were made from a template, which is how the blast test
  // sees effects left in the world.
  static int LooseEffects() {
    return static_cast<int>(std::ranges::count_if(MyPoolManager::Instance->Node().Children(), [](auto child) {
      return child->IsActive() && child->SourceTemplate();
    }));
  }

  // Member initialisers run before the constructor body, so the manager exists when recording is
  // started there.
  Ref<GameReplayManager> replays = game.Add<GameReplayManager>();
};

TEST_F(Playback, ASoldierAimsFallsAndGetsUpAgainOnASeekBack) {
  TestGame::MakeLasting(*game.SpawnUnit("soldier", {0, 0, 60}, Team::Blue));
  const auto soldier = game.SpawnUnit<CharacterKel>("soldier", {}, Team::Red, SeatUser::AI);
  game.Run(12);
  soldier->Dead({});
  game.Run(5);
  Watch();
  const auto standIn = StandIn(1).unit.As<CharacterKel>();
  // Alive, dead, then alive again: the death is at 12 s, and the last jump has to undo it.
  for (const float time : {9.0f, 13.0f, 9.0f}) {
    SeekTo(time);
    // The two seconds that follow must really play. From 9 they end at 11, before the death; from
    // 13 they end at 15, before the replay runs out at 17.
    if (!replays->IsReplayPlaying()) replays->ResumePlayback();
    game.Run(2);
    EXPECT_TRUE(standIn->IsWeaponEquipped());
    EXPECT_EQ(standIn->IsAiming(), time < 12);
    // The height of the head tells standing from lying.
    EXPECT_EQ(standIn->GetFigure().Joint(Bone::Head).Position().y > 1, time < 12);
  }
  EXPECT_FALSE(game.Logged("skipped"));
}

TEST_F(Playback, ALongMatchPlaysItsLastFiveMinutesAndGoesOnAfterwards) {
  const auto jet = game.SpawnUnit<AircraftKel>("f-16", HIGH);
  const auto victim = game.SpawnUnit("t-72", {500, 1, 0});
  game.Step();
  // Physics must not move the jet, so that its place depends on the frame number alone.
  jet->rigidbody->SetKinematic(true);
  game.SetFrameRate(30);
  // Of 400 s the last 300 are kept, so replay time t is match time t + 100.
  for (int frame = 0; frame < 400 * 30; ++frame) {
    // The path is reckoned in absolute coordinates at 20 m/s and converted each frame, because the
    // scene's origin moves under the jet.
    jet->PlaceAt(FloatingOrigin::ToScene(Vec3d{0, 1500, 20.0 * frame / 30}), {});
    if (jet->Position().z > 2000) FloatingOrigin::Shift({0, 0, -2000});
    if (frame == 50 * 30) victim->Dead({});
    // The blast at 50 s falls before the window; the one at 120 s is kept and lands at 120 - 100 =
    // 20 s.
    if (frame == 50 * 30 || frame == 120 * 30) MatchEvents::Get().blast({});
    // At 200 s, which is 100 s into the replay; the seeks to 99 and 101 lie on either side.
    if (frame == 200 * 30) jet->ToggleLandingGear();
    game.Step();
  }
  const Vec3 lastPlace = jet->Position();
  Watch();
  EXPECT_NEAR(replays->PlaybackDuration(), 300, 0.01f);
  ASSERT_EQ(Data().events.size(), 1u);
  EXPECT_NEAR(Data().events[0].time, 20, 0.1f);
  EXPECT_FALSE(jet->Node().IsActive());
  EXPECT_FALSE(StandIn(1).unit->IsAlive()) << "it died before the window";
  for (const float time : {250.0f, 0.0f, 99.0f, 101.0f}) {
    SeekTo(time);
    // At 250 s the jet should be at 20 * 350 = 7000. It covers 0.67 in a frame, so the tolerance
    // is about two frames.
    EXPECT_NEAR(FloatingOrigin::ToAbsolute(StandIn(0).unit->Position()).z, 20 * (time + 100), 1.5f);
    EXPECT_EQ(StandIn(0).unit->GetComponent<Aircraft>()->isGearDown, time > 100);
  }

  const auto standIn = StandIn(0).unit;
  replays->StopPlayback();
  EXPECT_FALSE(standIn);
  EXPECT_TRUE(jet->IsTargetable());
  EXPECT_EQ(jet->Position(), lastPlace);
  // Playback hid the live jet, so stopping must also put it back among the stage's units.
  EXPECT_EQ(Stage::Instance->airUnits.back(), jet);
}

TEST_F(Playback, ALateMountedMissileAndItsRefillEachFlyAndComeBackToTheRail) {
  const auto shooter = Flying("f-16", Team::Blue, HIGH);
  game.Run(1);
  // Mounted a second into the recording, so the replay cannot rely on what the jet carried at the
  // start.
  const auto rail = Mount<GuidedMissileHolder>(shooter, "aim-9");
  ASSERT_TRUE(rail);
  std::vector<Vec3> places;  // two seconds after each launch
  for (int shot = 0; shot < 2; ++shot) {
    const auto missile = FireAt(rail, Flying("mig-29", Team::Red, HIGH + Vec3{0, 0, 3000}, {0, 0, -200}));
    ASSERT_TRUE(missile);
    game.Run(2);
    places.push_back(missile->Position());
    ASSERT_TRUE(FliesOut(missile));
    game.Run(1);
    // The second shot needs a new missile on the same rail, which gives the replay two flights
    // from one holder.
    rail->RefillMissile();
  }
  Watch();
  ASSERT_EQ(Data().missiles.size(), 2u);
  // The later flight is watched first, so the second round has to go back past a launch and a
  // refill.
  for (const int shot : {1, 0}) {
    const SavedMissile& flight = Data().missiles[shot];
    SeekTo(flight.launchTime + 2);
    game.Step();
    const auto flying = Stage::Root()->GetComponentsInChildren<MissileORVA>();
    const auto found = std::ranges::find(flying, true, [](auto missile) { return missile->rocketIsOn; });
    ASSERT_NE(found, flying.end());
    const Ref<MissileORVA> missile = *found;
    EXPECT_LT(Distance(missile->Position(), places[shot]), 20);
    EXPECT_TRUE(replays->Cast()->IsInFlight(*missile->guidedMissileForIUnit));
    // Exactly one trail may emit; a second would be left over from the other flight.
    EXPECT_EQ(std::ranges::count(FindComponents<MissileTrailEffectFollower>(), true,
                                 [](auto trail) { return trail->EmissionOn(); }),
              1);

    SeekTo(flight.explosionTime + 0.5f);
    EXPECT_FALSE(missile->Node().IsActive());
    // Just before the launch the missile must be back in its slot with the motor off, even though
    // its explosion was shown a moment ago.
    SeekTo(flight.launchTime - 0.1f);
    EXPECT_TRUE(missile->Node().IsActive() && !missile->rocketIsOn);
    EXPECT_EQ(missile->Node().Parent(), missile->laucherSlot);
    EXPECT_EQ(missile->Position(), missile->laucherSlot->Position());
    // Just before the second launch the first is already past, so this is expected to hold for
    // shot 0 alone.
    EXPECT_EQ(replays->Cast()->IsBeforeLaunchOf(*missile->guidedMissileForIUnit), shot == 0);
  }
}

TEST_F(Playback, SeekingBackRevivesUnitsWithTheirPartsAndArmour) {
  const auto jet = game.SpawnUnit<AircraftKel>("f-16", HIGH);
  const auto tank = game.SpawnUnit("t-72", {0, 1, 0});
  game.Run(2);
  jet->detatchableParts.front()->Detatch({});
  jet->Dead({});
  const auto armor = tank->GetComponent<TankDamageModel>();
  armor->MergeNetModule(0, 255);
  armor->MergeNetFlags(/*the left track*/ 1);
  armor->StartFire({}, 0);
  game.Run(5);
  Watch();
  // All the damage is done at 2 s, so these seeks show it, undo it and show it again.
  for (const float time : {6.0f, 1.0f, 6.5f}) {
    SeekTo(time);
    const bool after = time > 2;
    EXPECT_EQ(StandIn(0).unit->IsAlive(), !after);
    // The flag counts as 1 or 0, so exactly one part is off afterwards and none before.
    EXPECT_EQ(std::ranges::count(StandIn(0).parts, true, [](auto part) { return part->IsDetached(); }), after);
    EXPECT_EQ(StandIn(0).canopies.at(0)->IsEjected(), after);
    EXPECT_EQ(StandIn(0).seats.at(0)->Node().IsUnder(StandIn(0).unit->Node()), !after);
    const auto shown = StandIn(1).unit->GetComponent<TankDamageModel>();
    EXPECT_EQ(shown->NetModuleDamage(0), after ? 255 : 0);
    EXPECT_EQ(shown->trackLeftDestroyed, after);
    // One child after the damage, even on the second visit: going back and forth must not pile up
    // flames.
    EXPECT_EQ(shown->SmokePoint().ChildCount(), after) << "its flames";
  }
}

TEST_F(Playback, BombsAndRocketsFallAgainButBlastsAreSkippedOnASeek) {
  const auto jet = Flying("su-25", Team::Blue, {0, 300, 0});
  game.Run(1);
  const auto rack = jet->Node().GetComponentInChildren<BombHolder>();
  const auto pod = jet->Node().GetComponentInChildren<RocketPod>();
  ASSERT_TRUE(rack && pod);
  rack->Drop(true);
  pod->SetEnabled(true);
  pod->TryFire();
  // Without drag a fall from 300 takes about √(2 * 300 / 9.81) = 7.8 s, so the blasts fit into the
  // recording.
  game.Run(15);
  Watch();
  ASSERT_EQ(Data().bombs.size(), 2u);
  const auto inFlight = [&] {
    return std::ranges::count_if(FindComponents<DropBomb>(),
                                 [&](auto bomb) { return replays->Cast()->IsInFlight(*bomb); });
  };
  const auto model = StandIn(0).bombHolders.at(0)->model;
  // The drop was at 1 s: at 3 s the bombs are falling and the model on the rack is hidden, at 0.5
  // s the reverse.
  SeekTo(3);
  EXPECT_EQ(inFlight(), 2);
  EXPECT_FALSE(model->IsActive());
  SeekTo(0.5f);
  EXPECT_EQ(inFlight(), 0);
  EXPECT_TRUE(model->IsActive());

  const float blast = Data().bombs[0].explosionTime;
  // The jump passes over the blast, so no effect may appear for it.
  SeekTo(blast + 0.1f);
  EXPECT_EQ(LooseEffects(), 0);
  SeekTo(blast - 0.1f);
  // Playing from 0.1 s before the blast to 0.1 s after it crosses the moment itself, and that does
  // set off the effect.
  game.Run(0.2f);
  EXPECT_GT(LooseEffects(), 0);
  // Seeking away must also clear effects that are still showing.
  SeekTo(0);
  EXPECT_EQ(LooseEffects(), 0);
}

TEST_F(Playback, EveryUnitComesBackWholeWhereItWasAndDiesWhenItDid) {
  std::vector<Ref<IUnit>> units;
  for (const std::string& id : UnitAddressCatalog::Ids()) {
    // The catalog also lists things that are not units; those are passed over.
    if (!UnitAddressCatalog::GetPrefab(id)->GetComponent<IUnit>()) continue;
    units.push_back(game.SpawnUnit(id, {300.0f * static_cast<float>(units.size()), 500, 0}));
  }
  game.Run(1);
  std::vector<Vec3> places;
  for (const auto unit : units) places.push_back(unit->Position());
  game.Run(1);
  // Drones end by their own explosion, which hides their graphics; the others simply die. Both
  // happen at 2 s.
  for (const auto unit : units) unit.Is<DroneKel>() ? unit.As<DroneKel>()->SelfExplode() : unit->Dead({});
  game.Run(1);
  Watch();
  // The later moment comes first, so every unit has to come back from the dead.
  for (const float time : {2.5f, 1.0f}) {
    SeekTo(time);
    for (int i = 0; i < std::ssize(units); ++i) {
      const auto shown = StandIn(i).unit;
      SCOPED_TRACE(Data().units[i].prefabName);
      EXPECT_EQ(shown->IsAlive(), time < 2);
      if (time < 2) EXPECT_LT(Distance(shown->Position(), places[i]), 0.5f);
      if (const auto drone = shown.As<DroneKel>()) EXPECT_EQ(drone->graphicsRoot->IsActive(), time < 2);
      for (const auto trailer : StandIn(i).trailers) EXPECT_LT(Distance(trailer->Position(), shown->Position()), 15);
    }
  }
  // From 1 s this plays through the deaths at 2 s and past the end at 3 s.
  game.Run(3);
}

TEST_F(Playback, FlaresAndChaffAreThrownAgain) {
  const auto jet = Flying("f-16", Team::Blue, HIGH);
  game.Run(1);
  ASSERT_FALSE(jet->flareEmitters.empty() || jet->chaffEmitters.empty());
  ASSERT_TRUE(jet->flareEmitters.front()->Emit() && jet->chaffEmitters.front()->Emit());
  game.Run(1);
  Watch();
  SeekTo(0.8f);
  // Thrown at 1 s, so playing from 0.8 to 1.2 passes the moment.
  game.Run(0.4f);
  std::vector<std::string> thrown;
  for (const auto child : MyPoolManager::Instance->Node().Children()) {
    // Asking for a rigid body leaves out pooled effects that have none.
    if (child->IsActive() && child->GetComponent<Rigidbody>()) thrown.push_back(TemplateNameOf(*child));
  }
  // The order of the pool's children does not matter here, so the names are sorted before
  // comparing.
  std::ranges::sort(thrown);
  EXPECT_EQ(thrown, (std::vector<std::string>{"chaff", "flare"}));
}

TEST_F(Playback, ABuildingThatAMissionPlacedStandsInItsReplayOnce) {
  const auto prefab = FindPropTemplate("bunker");
  ASSERT_TRUE(prefab);
  const Vec3 place{40, 0, 30};
  const Quat turn = Quat::Euler(0, 90, 0);
  const auto bunker = Instantiate(prefab, place, turn, Stage::Root());
  game.Run(1);
  const auto bunkers = [] {
    std::vector<Ref<SceneObject>> found;
    std::ranges::copy_if(Stage::Root()->Children(), std::back_inserter(found),
                         [](auto child) { return child->IsActive() && TemplateNameOf(*child) == "bunker"; });
    return found;
  };
  Watch();
  // The building from the match is still there, and the replay must not set a second one beside
  // it.
  EXPECT_EQ(bunkers().size(), 1u) << "after its match it still stands";
  replays->StopPlayback();
  // Destroyed at once rather than at the end of the frame, so it is gone when playback looks for
  // it. The replay then has to put up its own, which goes when playback stops.
  DestroyImmediate(bunker);  // as on a stage that was loaded for the replay
  replays->StartPlayback();
  ASSERT_EQ(bunkers().size(), 1u);
  EXPECT_LT(Distance(bunkers()[0]->Position(), place), 0.01f);
  EXPECT_LT(Angle(bunkers()[0]->Forward(), turn.Forward()), 0.1f);
  replays->StopPlayback();
  EXPECT_TRUE(bunkers().empty());
}

TEST_F(Playback, ASoldierHoldsWhatHeHeld) {
  const auto soldier = game.SpawnUnit<CharacterKel>("soldier", {0, 0.1f, 0});
  const auto weapons = SoldierWeaponDatabase::Instance()->weapons;
  // Weapon i is held from 5i to 5i + 5 seconds.
  for (const auto weapon : weapons) {
    soldier->SetWeapon(weapon);
    soldier->EquipWeapon();
    game.Run(5);
  }
  Watch();
  for (int i = static_cast<int>(weapons.size()) - 1; i >= 0; --i) {
    // For i = 2 this plays from 12 to 14 s, inside that weapon's stretch of 10 to 15. Going from
    // last to first makes each seek change the weapon backwards.
    SeekTo(5.0f * static_cast<float>(i) + 2);
    game.Run(2);
    EXPECT_TRUE(StandIn(0).unit.As<CharacterKel>()->IsWeaponEquipped());
    EXPECT_EQ(StandIn(0).unit.As<CharacterKel>()->weapon, weapons[i]);
  }
}

TEST_F(Playback, ASlotTurretFiresAsItDidAndHurtsNobody) {
  const auto ship = game.SpawnUnit<GroundUnit>("frigate", {0, 0, 0}, Team::Blue);
  const auto target = Flying("mig-29", Team::Red, {200, 150, 0});
  // The target has to outlast the burst, so that its health can be compared afterwards.
  TestGame::MakeLasting(*target);
  game.Run(1);
  const auto gun = ship->ciws;
  ASSERT_TRUE(gun);
  const float before = target->currentHp;
  for (int frame = 0; frame < 180; ++frame) {
    gun->TurretLookAt(target->Position(), false, true);
    gun->TryFire();
    game.Step();
  }
  game.Run(1);
  // The real gun must have hit, or the full health checked at the end would prove nothing about
  // the replay.
  ASSERT_LT(target->currentHp, before);
  Watch();
  game.Run(5);
  const auto shown = StandIn(0).unit.As<GroundUnit>()->ciws;
  ASSERT_TRUE(shown);
  EXPECT_LT(Angle(shown->Muzzle().Forward(), gun->Muzzle().Forward()), 0.2f);
  // The replayed count may be off by a tenth: with 200 rounds fired, 180 to 220 pass.
  EXPECT_NEAR(shown->TotalRoundsFired(), gun->TotalRoundsFired(), gun->TotalRoundsFired() / 10);
  EXPECT_EQ(StandIn(1).unit->currentHp, StandIn(1).unit->maxHp);
}

}  // namespace
}  // namespace velkor
