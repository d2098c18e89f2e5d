/*
 * Exercises the player's display from text formatting up to whole matches. Tests on the Hud
 * fixture mostly seat the player in a quiet arena through Seat, change a lock, sensor, option or
 * camera, let the game run, and read the markers, texts and scopes that result; others start a
 * real match. Cameras, stage display, kill feed, status strip and settings are reached through
 * shared instances, so the camera and the player's seat must be in place before the stage display
 * is spawned. Many readouts refresh on a schedule, which is why tests either run for a fraction of
 * a second or call the update themselves. Where a step would move the things being measured, the
 * test sets them and reads the result with no step between.
 */
#include <gmock/gmock.h>

#include "engine/audio/audio.h"
#include "engine/base/random.h"
#include "engine/base/text.h"
#include "engine/camera/pov_aim.h"
#include "engine/input/input.h"
#include "engine/physics/rigidbody.h"
#include "engine/platform/screen.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/scene/clock.h"
#include "engine/ui/canvas.h"
#include "engine/ui/layout.h"
#include "engine/ui/localization.h"
#include "engine/ui/shapes.h"
#include "engine/ui/text.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/widgets/button.h"
#include "game/ai/ac130.h"
#include "game/core/runtime/my_pool_manager.h"
#include "game/core/runtime/seat_system.h"
#include "game/core/runtime/vehicle_seat.h"
#include "game/core/settings/game_settings.h"
#include "game/core/settings/unit_prefs.h"
#include "game/core/stage/conquest_match.h"
#include "game/core/stage/missile_wave_stage.h"
#include "game/core/stage/stage.h"
#include "game/core/velkor.h"
#include "game/damage/tank_damage_model.h"
#include "game/hud/camera/camera_manager.h"
#include "game/hud/camera/shop_framing.h"
#include "game/hud/common/hud_paint.h"
#include "game/hud/common/hud_text.h"
#include "game/hud/common/option_followers.h"
#include "game/hud/instruments/panel_widgets.h"
#include "game/hud/markers/general_hud.h"
#include "game/hud/sights/ew_messages.h"
#include "game/hud/sights/weapon_impact_indicator_manager.h"
#include "game/hud/stage/crosshair.h"
#include "game/hud/stage/hud_parent.h"
#include "game/hud/stage/kill_feed.h"
#include "game/hud/stage/pause_ui.h"
#include "game/hud/stage/small_readouts.h"
#include "game/hud/stage/stage_ui.h"
#include "game/hud/stage/status_blocks.h"
#include "game/hud/stage/unit_status_text.h"
#include "game/hud/tactical/radar_ui.h"
#include "game/hud/tactical/second_camera_target_tracker.h"
#include "game/hud/tactical/tactical_display_slots.h"
#include "game/hud/tactical/tank_map_ui.h"
#include "game/hud/tactical/warning_receivers.h"
#include "game/hud/touch/toggle_or_hold_button.h"
#include "game/mission/api/mission_api.h"
#include "game/mission/cinematic_manager.h"
#include "game/units/air/aircraft_kel.h"
#include "game/units/ground/ground_unit.h"
#include "game/weapons/argumented_weapon_system.h"
#include "game/weapons/guns/ammo_config.h"
#include "game/weapons/guns/projectile.h"
#include "game/weapons/guns/turret.h"
#include "game/weapons/missiles/guided_missile_holder.h"
#include "game/weapons/missiles/missile_launcher.h"
#include "game/weapons/missiles/missile_orva.h"
#include "game/weapons/player.h"
#include "game/weapons/sensors/sensor_hit.h"
#include "game/weapons/sensors/sensor_kel.h"
#include "game/weapons/sensors/unit_sensor.h"
#include "tests/game/hud/camera_test_game.h"
#include "tests/game/support/test_game.h"

namespace velkor {
namespace {

using testing::HasSubstr;

/// The player in a vehicle, with cameras and the HUD, on level ground.
class Hud : public testing::Test {
 protected:
  // Opens a new arena on each call, so a test may call it again for another vehicle. The camera
  // goes to the player's seat before the stage display is spawned, and the short run lets both
  // settle before the test reads them.
  void Seat(std::string_view vehicle) {
    OpenCameraArena(game);
    own = game.SpawnUnit(vehicle, {0, 1, 0}, Team::Blue, SeatUser::Player);
    // The tests set and clear the lock themselves, so the vehicle must not choose a target of its
    // own.
    own->autoLockOnEnabled = false;
    CameraManager::Instance->SetCamera(own->seatSystem->GetPlayerSeat());
    hud = game.Spawn("hud/stage/stage")->GetComponent<StageUI>();
    game.Run(0.3f);
  }

  // Spawns one display by itself, outside the stage's slots, and ties it to the player's seat.
  // Seat must have run first, or there is no seat to give it.
  template <class Display>
  Ref<Display> Bound(std::string_view name) {
    const auto display = game.Spawn(name)->template GetComponent<Display>();
    display->parent = StageUI::PlayerSeat();
    return display;
  }

  // Finds the target's entry in the list of markers, or null if it has none. The pointer leads
  // into that list, so read it at once and fetch it again after the game has run. Two pointers
  // taken together also tell which marker comes first.
  const GeneralHUD::Marker* MarkerOn(SceneObject& target) const {
    const auto markers = StageUI::PlayerSeat()->generalHUD->GetComponent<GeneralHUD>()->Markers();
    const auto marker = std::ranges::find(markers, Ref<SceneObject>(&target), &GeneralHUD::Marker::target);
    return marker != markers.end() ? &*marker : nullptr;
  }

  // Declared first and so destroyed last: the references below point into the world that it holds.
  TestGame game;
  Ref<IUnit> own;
  Ref<StageUI> hud;
};

TEST(HudText, BlocksAndDistancesKeepTheirColumns) {
  std::string text;
  // Only the last line of the block is compared, which holds the figures. Each is rounded to its
  // column: 250.4 becomes 250, 5.26 becomes 5.3 and -12.34 becomes -12.3.
  AppendAircraftBlock(
      text,
      {.throttle = 0.85f, .speed = 250.4f, .altitude = 1523.2f, .aoa = 5.26f, .verticalSpeed = -12.34f, .g = 1.04f});
  EXPECT_EQ(Split(text, '\n').back(), " 85%  250m/s  1523m   5.3° -12.3  1.0");

  text.clear();
  // A sink of 0.04 rounds to nought and must read +0.0, not -0.0, and a heading of 7.4 is padded
  // to three digits.
  AppendHelicopterBlock(text,
                        {.speed = 35.6f, .altitude = 120.4f, .verticalSpeed = -0.04f, .heading = 7.4f, .mode = "HOLD"});
  EXPECT_EQ(Split(text, '\n').back(), "  36m/s   120m  +0.0  007°  HOLD");

  text.clear();
  // The unit is chosen before rounding: 999.6 is still under a kilometre and reads 1000m, while
  // 1000 itself reads 1.0km. The pieces are appended without a separator, so one string checks
  // them all.
  for (const float metres : {850.0f, 999.6f, 1000.0f, 12490.0f}) AppendDistance(text, metres);
  AppendThrottle(text, 1, 1, false);
  // The same full throttle with the last flag set reads BRK in place of WEP.
  AppendThrottle(text, 1, 1, true);
  EXPECT_EQ(text, "850m1000m1.0km12.5km WEP BRK");
}

TEST(TacticalDisplay, PlacesContactsOnEachKindOfScope) {
  // Edge cases of each layout. On the round scope a contact at 10000 m, past the range of 3000, is
  // held at the rim, 1.7 from the centre, and a range of nought puts its contact there too. On the
  // sector scope 60 degrees is the full width: -15 lies halfway to the left edge, and 45, past the
  // 30 on that side, is held at 1.5. On the map, facing +x, 800 m ahead becomes 0.8 up and 300 m
  // to the right 0.3 across; height is ignored.
  const std::pair<Vec2, Vec2> cases[] = {
      {ScopeLayout{3000}.Place(90, 2000), {1.2333f, 0}},
      {ScopeLayout{3000}.Place(180, 10000), {0, -1.7f}},
      {ScopeLayout{0}.Place(0, 0), {0, 1.7f}},
      {ScopeLayout{3000, 60, true}.Place(45, 0), {1.5f, -0.8f}},
      {ScopeLayout{3000, 60, true}.Place(-15, 3000), {-0.75f, 0.75f}},
      {TankMap_UI::MapPosition({800, 50, -300}, Vec3::RIGHT), {0.3f, 0.8f}},
  };
  for (const auto& [place, expected] : cases) EXPECT_LT(Distance(place, expected), 0.001f) << expected.x;
}

TEST_F(Hud, ColoursAndScalesFollowTheOptions) {
  const auto object = game.SpawnJson(R"({"components": {"DiscShape": {}, "UIScaler": {},
      "ShapeColorSO": {"colorSO": {"value": [1, 1, 1, 0.8]}, "applyHudOpacity": true}}})");
  // The asset's own alpha of 0.8 is multiplied by the option: 0.8 x 0.5 = 0.4.
  GameSettings::Instance().optionHudOpacity.Set(0.5f);
  EXPECT_FLOAT_EQ(object->GetComponent<DiscShape>()->color.a, 0.4f);

  // While the object is hidden its colour misses the change and stays at 0.4, but its scale
  // follows. Showing it again works the alpha out afresh from the asset, 0.8 x 1, and not from the
  // dimmed colour.
  object->SetActive(false);
  GameSettings::Instance().optionHudOpacity.Set(1);
  GameSettings::Instance().optionUIScale.Set(1.2f);
  EXPECT_FLOAT_EQ(object->GetComponent<DiscShape>()->color.a, 0.4f);
  EXPECT_EQ(object->LocalScale(), (Vec3{1.2f, 1.2f, 1}));
  object->SetActive(true);
  EXPECT_FLOAT_EQ(object->GetComponent<DiscShape>()->color.a, 0.8f);
}

TEST_F(Hud, TheFrameRateShowsOnlyOnceItIsAskedFor) {
  Seat("t-72");
  EXPECT_FALSE(hud->debugModeOnly->IsActiveSelf());
  // The first stage display goes before the second is spawned, and the option is set in between,
  // so the new one starts with it on.
  Destroy(&hud->Node());
  GameSettings::Instance().showFPS.Set(true);
  const auto asked = game.Spawn("hud/stage/stage")->GetComponent<StageUI>();
  game.Run(0.3f);
  EXPECT_TRUE(asked->debugModeOnly->IsActiveSelf());
}

TEST_F(Hud, MarkersFollowTheLockAndGoWithTheirUnits) {
  Seat("m163-vads");
  const auto near = game.SpawnUnit("t-72", {0, 1, 300});
  const auto far = game.SpawnUnit("t-72", {50, 1, 900});
  // Markers come from what the sensors have detected, so the gun is given time to find both tanks.
  game.Run(1.5f);
  ASSERT_TRUE(MarkerOn(near->Node()) && MarkerOn(far->Node()));
  // Keeps the style and not the marker, since the style is compared again after the list has
  // changed.
  const MarkerStyle* plain = MarkerOn(far->Node())->style;

  own->SetLockedTarget(far);
  game.Run(0.15f);
  EXPECT_NE(MarkerOn(far->Node())->style, plain);
  EXPECT_LT(MarkerOn(far->Node()), MarkerOn(near->Node())) << "the locked one is labelled first";
  // The far tank is about 901 m off, the root of 50² + 900², so its distance starts with 90
  // whatever the last digit.
  EXPECT_THAT(UnitStatusText::Instance->lockedTargetText->GetText(), HasSubstr(far->unitName + "\n90"));

  // A point on the camera's own axis must land in the middle of the canvas. One as far behind must
  // give no place at all, since a plain projection would mirror it into view.
  const Camera& camera = *Camera::Main();
  const auto ahead = HudPaint::Project(*hud->worldLayer, camera.Position() + camera.Forward() * 500);
  EXPECT_LT(ahead.value().Length(), 0.5f);
  EXPECT_FALSE(HudPaint::Project(*hud->worldLayer, camera.Position() - camera.Forward() * 500));

  own->ClearLockOn();
  // The near tank is removed with its marker still up. The count of one then shows that the marker
  // went with it and that the far tank was not listed twice.
  DestroyImmediate(&near->Node());
  game.Run(0.15f);
  EXPECT_EQ(MarkerOn(far->Node())->style, plain);
  EXPECT_EQ(StageUI::PlayerSeat()->generalHUD->GetComponent<GeneralHUD>()->Markers().size(), 1u);
}

TEST_F(Hud, AMarkedUnitKeepsItsOneMarkerBeyondRangeWhereNoNewOneIsGiven) {
  Seat("m163-vads");
  GeneralHUD& markers = *StageUI::PlayerSeat()->generalHUD->GetComponent<GeneralHUD>();
  // The limit falls between the two tanks, at 300 and about 901 m.
  markers.maxRange = 600;
  const auto marked = game.SpawnUnit("t-72", {0, 1, 300});
  const auto beyond = game.SpawnUnit("t-72", {50, 1, 900});
  game.Run(1.5f);
  // Both tanks are detected, so range alone can explain why the farther one has no marker.
  ASSERT_TRUE(own->sensor->allDetectedUnits.Contains(beyond) && own->sensor->allDetectedUnits.Contains(marked));
  // Counts entries instead of looking for one, because a unit known from two sources could be
  // listed twice.
  const auto markersOn = [&](Ref<IUnit> unit) {
    return std::ranges::count(markers.Markers(), Ref<SceneObject>(&unit->Node()), &GeneralHUD::Marker::target);
  };
  EXPECT_EQ(markersOn(marked), 1) << "its team's picture and its own sensor both list it";
  EXPECT_EQ(markersOn(beyond), 0);

  // At 800 m the tank is past the limit of 600 but already has its marker, and keeps it; the
  // other, which never had one, still gets none.
  marked->PlaceAt({0, 1, 800}, {});
  game.Run(0.5f);
  EXPECT_EQ(markersOn(marked), 1);
  EXPECT_EQ(markersOn(beyond), 0);
}

TEST_F(Hud, MarksAreSeenFromTheTeammateThatTheCameraFollows) {
  Seat("t-72");
  const auto teammate = game.SpawnUnit("t-72", {0, 1, 100}, Team::Blue);
  const auto enemy = game.SpawnUnit("t-72", {0, 1, 300});
  game.Run(1.5f);
  ASSERT_TRUE(MarkerOn(teammate->Node()) && MarkerOn(enemy->Node()));
  EXPECT_NEAR(MarkerOn(enemy->Node())->distance, 300, 1);

  // As a dead player who watches a teammate, or one who picks it on the spectator's panel.
  CameraManager::Instance->SetCamera(teammate->seatSystem->GetAnySeat());
  // The lock belongs to the teammate and not to the player, so a marker shown as locked proves
  // that the view has changed hands. The distance changes with it, from 300 m to 300 - 100 = 200,
  // and the teammate loses its own marker.
  teammate->SetLockedTarget(enemy);
  game.Run(0.3f);
  EXPECT_FALSE(MarkerOn(teammate->Node()));
  ASSERT_TRUE(MarkerOn(enemy->Node()));
  EXPECT_NEAR(MarkerOn(enemy->Node())->distance, 200, 1);
  EXPECT_TRUE(MarkerOn(enemy->Node())->locked);

  CameraManager::Instance->SetCamera(own->seatSystem->GetPlayerSeat());
  game.Run(0.3f);
  EXPECT_TRUE(MarkerOn(teammate->Node()));
  EXPECT_FALSE(MarkerOn(enemy->Node())->locked);
}

TEST_F(Hud, AnIncomingMissileIsNamedMarkedAndBlinks) {
  Seat("m163-vads");
  const auto missile =
      game.Spawn("weapons/missiles/aim-9", {0, 1, 2500})->GetComponentInChildren<MissileORVA>(Search::IncludeInactive);
  game.Step(2);
  missile->Node().SetActive(true);
  // The missile's own updates are off, so it hangs 2500 m away while the test says what it is
  // doing.
  missile->SetEnabled(false);
  missile->rocketIsOn = true;
  // The vehicle's warning sensor is switched off as well, so that its updates do not replace the
  // lists and flags set by hand here.
  own->sensorHit->SetEnabled(false);
  own->sensorHit->noticedMissiles = {missile};
  own->sensorHit->hasAnyMissleApproachingTowardsThis = true;
  const auto receiver = Bound<RWR_UI>("hud/displays/rwr");

  int blinks = 0;
  // Counts the changes from dark to lit over two seconds. Where in its cycle the lamp starts
  // decides whether that makes three or four.
  for (int frame = 0; frame < 120; ++frame) {
    const bool lit = hud->missileWarningUI->IsActive();
    game.Step();
    blinks += !lit && hud->missileWarningUI->IsActive();
  }
  EXPECT_THAT(blinks, testing::AnyOf(3, 4));
  EXPECT_THAT(UnitStatusText::Instance->incomingMissileText->GetText(), HasSubstr(missile->missileName + " 2.5km"));
  ASSERT_EQ(receiver->Contacts().size(), 1u);
  EXPECT_EQ(receiver->Contacts().front().label, "IR");

  own->sensorHit->noticedMissiles.clear();
  own->sensorHit->hasAnyMissleApproachingTowardsThis = false;
  // The lamp and the receiver must be out within 0.4 seconds of the threat's end, while the marker
  // is still up then and gone at 0.8.
  game.Run(0.4f);
  EXPECT_FALSE(hud->missileWarningUI->IsActive() || receiver->IsAlertLit());
  EXPECT_TRUE(MarkerOn(missile->Node())) << "its marker lingers";
  game.Run(0.4f);
  EXPECT_FALSE(MarkerOn(missile->Node()));
}

TEST_F(Hud, TheReceiverPutsFireControlBeforeANearerSearchRadar) {
  Seat("t-72");
  // Spawns a vehicle for its sensor and then gives that sensor the role and band that the case
  // needs.
  const auto radarOf = [&](Vec3 position, SensorRole role, SensorBand band) {
    const auto sensor = game.SpawnUnit("m163-vads", position)->Node().GetComponentInChildren<SensorKel>();
    sensor->role = role;
    sensor->band = band;
    return sensor;
  };
  // Three emitters: a search radar 500 m ahead, a fire-control radar 1500 m to the right, and an
  // infrared sensor behind. The infrared one is not listed, which leaves two contacts, and the
  // diamond marks the fire-control radar although it is three times as far away as the other.
  own->sensorHit->enemiesSensorsDetectedThis = {radarOf({0, 1, 500}, SensorRole::Search, SensorBand::S),
                                                radarOf({1500, 1, 0}, SensorRole::FireControl, SensorBand::Ku),
                                                radarOf({0, 1, -100}, SensorRole::FireControl, SensorBand::IR)};
  const auto receiver = Bound<RealisticRWR_UI>("hud/displays/realistic-rwr");
  receiver->Refresh();
  ASSERT_EQ(receiver->Contacts().size(), 2u);
  EXPECT_EQ(receiver->PriorityDiamond(), receiver->Contacts()[1].position);
  EXPECT_EQ(receiver->Header(), "20km    RWR    360 deg");
}

TEST_F(Hud, TheRadarMovesStillContactsWithItsRangeAndGoesDarkOnStandby) {
  Seat("m163-vads");
  const auto radar = hud->displays->ShownRight().As<Radar_UI>();
  ASSERT_TRUE(radar);
  // Registered directly, so the test need not wait for a scan to find the tank.
  own->sensor->RegisterDetectedUnit(game.SpawnUnit("t-72", {0, 1, 1250}));
  // Steps the range down to its short end. The contact, 1250 m off, then stands at 1 on the scope,
  // and one step up draws it in to 0.65 although nothing has moved and no frame has passed.
  for (int i = 0; i < 6; ++i) radar->StepRange(-1);
  ASSERT_EQ(radar->Contacts().size(), 1u);
  EXPECT_NEAR(radar->Contacts().front().position.y, 1, 0.01f);
  radar->StepRange(1);
  EXPECT_NEAR(radar->Contacts().front().position.y, 0.65f, 0.01f);

  EXPECT_FALSE(radar->Coverage().empty());
  radar->ToggleRadarStandby();
  EXPECT_TRUE(own->sensor->RadarSilent() && radar->Coverage().empty());
}

TEST_F(Hud, DisplaysCycleAndAreRememberedForEachSeat) {
  Seat("m163-vads");
  TacticalDisplaySlots& slots = *hud->displays;
  EXPECT_FALSE(slots.ShownLeft());
  // The left slot goes from nothing to the target camera and then to the map, while one step of
  // the right slot takes it from the radar to nothing. These are the choices that the seat must
  // remember.
  slots.SelectNextTacticalDisplay();
  EXPECT_EQ(slots.ShownLeft(), slots.secondCameraTracker);
  slots.SelectNextTacticalDisplay();
  const auto map = slots.ShownLeft();
  EXPECT_TRUE(map.As<TankMap_UI>());
  slots.SelectNextTacticalDisplayRight();
  EXPECT_FALSE(slots.ShownRight());

  // Stores a choice for the other seat that is far past the end of the list. It must count as no
  // display, while that seat's right slot, with nothing stored, opens on its default radar.
  UnitPrefs::SetName({.unitName = own->Name(), .seatIndex = 1, .miniDisplayIndex = 99});
  Player::Instance->ChangeSeat();
  game.Step(2);
  EXPECT_FALSE(map->Node().IsActive() || slots.ShownLeft()) << "a choice beyond the list is none";
  EXPECT_TRUE(slots.ShownRight().As<Radar_UI>());

  // The second change leads back to the first seat, which must bring back the map on the left and
  // the empty right slot.
  Player::Instance->ChangeSeat();
  game.Step(2);
  EXPECT_TRUE(map->Node().IsActive());
  EXPECT_FALSE(slots.ShownRight());
}

/// Every jet opens on a scope that works: one without a radar of its own shows its warning receiver, not an empty
/// radar reading "0.0km".
class EveryJetsHud : public Hud, public testing::WithParamInterface<const char*> {};

TEST_P(EveryJetsHud, OpensOnAScopeThatItsSensorsFill) {
  Seat(GetParam());
  const auto shown = hud->displays->ShownRight();
  ASSERT_TRUE(shown);
  const auto radar = shown.As<Radar_UI>();
  // A jet that opens on anything but a radar passes here; a radar must also report a range above
  // nought once it is refreshed.
  if (!radar) return;
  radar->Refresh();
  EXPECT_GT(radar->DisplayRange(), 0) << "a radar scope with no radar behind it";
}

INSTANTIATE_TEST_SUITE_P(Roster, EveryJetsHud,
                         testing::Values("a-10", "su-25", "f-4-phantom", "f-14-tomcat", "f-15", "f-16", "fa-18-hornet",
                                         "mig-29", "mirage-2000", "su-27", "su-30mkk", "su-57", "j-8", "j-20-chengdu"),
                         [](const auto& info) {
                           // GoogleTest allows only letters, digits and underscores in these
                           // names, so f-4-phantom becomes f4phantom.
                           std::string name = info.param;
                           std::erase(name, '-');
                           return name;
                         });

TEST_F(Hud, ChangingTheRightSlotLeavesTheLeftOnItsDefault) {
  Seat("m163-vads");
  // The contested point must exist before the slots are read, as it is what makes the map the left
  // slot's default.
  ConquestMatch::Create({0, 0, 300}, 60, 1000, 600);
  TacticalDisplaySlots& slots = *hud->displays;
  ASSERT_TRUE(slots.ShownLeft().As<TankMap_UI>()) << "the map is shown by default while a point is fought over";
  const auto radar = slots.ShownRight();
  slots.SelectNextTacticalDisplayRight();
  EXPECT_FALSE(slots.ShownRight());
  EXPECT_TRUE(slots.ShownLeft().As<TankMap_UI>());
  slots.SelectNextTacticalDisplayRight();
  slots.SelectNextTacticalDisplayRight();
  EXPECT_EQ(slots.ShownRight(), radar) << "none, the receiver, the radar";

  // The default should go with the match that caused it. The step lets the destruction take
  // effect, and setting the seat again makes the slots read their choices anew. Had changing the
  // right slot also stored the left one's map, it would still be there.
  Destroy(&ConquestMatch::Instance->Node());
  game.Step();
  ASSERT_FALSE(ConquestMatch::Instance);
  slots.SetSeat(StageUI::PlayerSeat());
  EXPECT_FALSE(slots.ShownLeft()) << "an untouched left slot follows the default, and is not pinned to it";
}

TEST(KillFeedLine, WritesTheDistanceInWholeMetresAndNoneForNoDistance) {
  TestGame game;
  const auto feed = game.SpawnJson(R"({"components": {"KillFeed": {}}})")->GetComponent<KillFeed>();
  // Exactly nought means that there is no distance to write. The other values lose their fraction:
  // 1234.9 reads 1234m, and -0.5 reads 0m without a minus sign. The names A and B contain no m, so
  // the search for that letter finds nothing but the unit.
  for (const float distance : {1234.9f, 0.0f, -0.5f}) feed->AddKillFeedItem("A", "B", distance);
  ASSERT_EQ(feed->Items().size(), 3u);
  EXPECT_THAT(feed->Items()[0].text, HasSubstr("1234m"));
  EXPECT_THAT(feed->Items()[1].text, testing::Not(HasSubstr("m")));
  EXPECT_THAT(feed->Items()[2].text, testing::AllOf(HasSubstr(" 0m"), testing::Not(HasSubstr("-"))));
}

TEST(KillFeedLine, NamesThePlayerByTheProfilesCallSign) {
  // An empty call sign falls back to Player. Each round makes its own game, so the feed read below
  // holds nothing from the round before.
  for (const auto& [callSign, killer] : {std::pair{"", "Player"}, std::pair{"Kestrel", "Kestrel"}}) {
    TestGame game;
    GameSettings::Instance().profilePlayerName.Set(callSign);
    game.StartMatch({.mode = GamePlayMode::Classic_Air2Ground});
    game.Step(2);
    const auto truck = game.SpawnUnit("hemtt", TestGame::PlayerUnit()->Position() + Vec3{0, 0, 600}, Team::Red);
    truck->Dead(TestGame::PlayerUnit());
    ASSERT_FALSE(KillFeed::Instance->Items().empty());
    EXPECT_THAT(KillFeed::Instance->Items().back().text, HasSubstr(killer)) << callSign;
    EXPECT_EQ(KillFeed::Instance->Items().back().killer, killer) << callSign;  // the name alone, as the log shows it
  }
}

TEST(KillFeedLine, APresentLandedInTheGiftEventReadsAsADeliveryAndAKillElsewhereDoesNot) {
  // The mark » stands between killer and victim in an ordinary kill line. The delivery line must
  // do without it, and both must give the distance of 600 m.
  for (const auto& [mode, line] : {std::pair{GamePlayMode::ChristmasGiftDelivery, "Present delivered: HEMTT"},
                                   std::pair{GamePlayMode::Classic_Air2Ground, "»"}}) {
    TestGame game;
    game.StartMatch({.mode = mode});
    game.Step(2);
    const auto truck = game.SpawnUnit("hemtt", TestGame::PlayerUnit()->Position() + Vec3{0, 0, 600}, Team::Red);
    truck->Dead(TestGame::PlayerUnit());
    ASSERT_FALSE(KillFeed::Instance->Items().empty());
    const std::string& text = KillFeed::Instance->Items().back().text;
    EXPECT_THAT(text, HasSubstr(line)) << EnumName(mode);
    EXPECT_THAT(text, HasSubstr("600m"));
    if (mode == GamePlayMode::ChristmasGiftDelivery) EXPECT_THAT(text, testing::Not(HasSubstr("»")));
  }
}

TEST_F(Hud, TheTrackerStaysOnAKillButNotOnAReleasedLock) {
  Seat("m163-vads");
  hud->displays->SelectNextTacticalDisplay();
  const auto tracker = hud->displays->ShownLeft().As<SecondCameraTargetTracker>();
  const auto target = game.SpawnUnit("t-72", {0, 1, 1015});
  own->SetLockedTarget(target);
  game.Step();
  // An angle of 2.29 degrees spans about 40 m at a kilometre, so the tracker's camera zooms in
  // until the target fills a good part of its picture.
  EXPECT_NEAR(tracker->secondCamera->fieldOfView, 2.29f, 0.01f);
  // A lock that is let go while the target lives switches the camera off by the next frame.
  own->SetLockedTarget({});
  game.Step();
  EXPECT_FALSE(tracker->secondCamera->IsEnabled());

  own->SetLockedTarget(target);
  game.Step();
  // After a kill the two run out at different times: at 7.5 seconds the feed still has its line,
  // at 9.5 it is empty while the camera still watches the wreck, and at 10.5 the camera is off
  // too.
  target->Dead(own);
  game.Run(7.5f);
  ASSERT_EQ(hud->killFeed->Items().size(), 1u);
  EXPECT_THAT(hud->killFeed->Items().front().text, HasSubstr(target->unitName));
  game.Run(2);
  EXPECT_TRUE(tracker->secondCamera->IsEnabled() && hud->killFeed->Items().empty());
  game.Run(1);
  EXPECT_FALSE(tracker->secondCamera->IsEnabled());
}

TEST_F(Hud, AHeadUpDisplayGoesByTheCamera) {
  Seat("f-16");
  const auto root =
      game.SpawnJson(R"({"active": false, "components": {"HUDParent": {"hud": "#Real", "fakeHUD": "#Fake"}},
      "children": {"Real": {}, "Fake": {}}})")
          ->GetComponent<HUDParent>();
  // The object is spawned inactive so that it has its seat before it first wakes.
  root->seat = StageUI::PlayerSeat();
  root->Node().SetActive(true);
  // Switches the camera and reads both displays with no step between, so the display has to follow
  // the change at once and not on its next update.
  const auto shownIn = [&](GameCameraType type) {
    CameraManager::Instance->SetCamera(type, root->seat);
    return std::pair(root->hud->IsActive(), root->fakeHUD->IsActive());
  };
  EXPECT_EQ(shownIn(GameCameraType::UNIT_FPS_POV), std::pair(true, false));
  EXPECT_EQ(shownIn(GameCameraType::FLYBY_CAM), std::pair(false, false));
  EXPECT_EQ(shownIn(GameCameraType::TPS_Aircraft), std::pair(false, true));
  CinematicManager::Instance()->Begin();
  EXPECT_FALSE(root->fakeHUD->IsActive());
  CinematicManager::Instance()->End();
  EXPECT_TRUE(root->fakeHUD->IsActive());
}

TEST_F(Hud, AVehiclesStripNamesItsDamagedPartsAndItsCrosshairNeverLiesBehind) {
  Seat("t-72");
  TankDamageModel& model = *own->GetComponent<TankDamageModel>();
  // The flags are set by hand and the strip is refreshed directly, with no frame between in which
  // the damage model could alter them. Damaged parts read in amber; the destroyed track and the
  // fire read in red.
  model.engineDamaged = model.trackLeftDestroyed = model.tiresDamaged = model.onFire = true;
  UnitStatusText::Instance->OnScheduledUpdate(ScheduleGroup::HudText);
  EXPECT_EQ(Split(UnitStatusText::Instance->dataText->GetText(), '\n').back(),
            "<color=#FFBF4C>ENGINE</color>  <color=#FF594C>TRACK L</color>  <color=#FFBF4C>TIRES</color>  "
            "<color=#FF594C>FIRE</color>");

  // With nothing damaged the strip must shrink to a single line, with no empty one left under it.
  model.engineDamaged = model.trackLeftDestroyed = model.tiresDamaged = model.onFire = false;
  UnitStatusText::Instance->OnScheduledUpdate(ScheduleGroup::HudText);
  EXPECT_THAT(UnitStatusText::Instance->dataText->GetText(), testing::Not(HasSubstr("\n")));

  ASSERT_TRUE(hud->crossHair->Place());
  // Turns the view right round while the gun stays as it was laid, then places the crosshair
  // without a frame passing, so nothing can turn the camera back first.
  Camera::Main()->Node().RotateWorld(Quat::AngleAxis(180, Vec3::UP));
  hud->crossHair->Follow(StageUI::PlayerSeat());
  EXPECT_FALSE(hud->crossHair->Place()) << "no crosshair, mirrored or not, for a gun laid behind the camera";
}

// The lead mark stands where the locked aircraft will be once the rounds get there. A round takes none of the gun's
// own sideways motion, so a gun that drives across the line to a still target leads it by nothing; one that stands
// leads a crossing target its way; past the range, with the target behind, or with no round that can catch it, there is
// no mark.
TEST_F(Hud, TheLeadMarkStandsWhereTheRoundsMeetTheLockedAircraft) {
  struct Case {
    const char* what;
    Vec3 ownVelocity, targetVelocity, targetAt;
    std::optional<float> lead;  ///< canvas units to the right of the target, give or take 3; none for no mark
  };
  const Case cases[] = {
      {"driving across, a still target", {20, 0, 0}, {}, {0, 300, 1000}, 0},
      {"standing, a target crossing right", {}, {150, 0, 0}, {0, 300, 1000}, 1},
      {"standing, a target crossing left", {}, {-150, 0, 0}, {0, 300, 1000}, -1},
      {"beyond the range", {}, {150, 0, 0}, {0, 300, 4500}, std::nullopt},
      {"standing, a target that outruns the rounds", {}, {0, 0, 1500}, {0, 300, 1000}, std::nullopt},
      {"behind", {}, {150, 0, 0}, {0, 300, -1000}, std::nullopt},
  };
  Seat("m163-vads");
  const Ref<Crosshair> crosshair = hud->crossHair;
  // Not every seat lays the guns, so up to three are tried until one of them has a crosshair.
  for (int seat = 0; seat < 3 && !crosshair->Place(); ++seat) {
    own->seatSystem->PlayerSwitchToNextSeat();
    game.Step(2);
  }
  ASSERT_TRUE(crosshair->Place()) << "a seat that lays the guns";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto target = game.SpawnUnit("f-16", c.targetAt, Team::Red);
    own->LockOnToTarget(target);
    game.Step();
    // The camera and both velocities are set after the step and the mark is placed right away, so
    // neither aircraft has moved from where the case puts it. A step here would also let the
    // flight model change the speeds.
    Camera::Main()->Node().SetRotation(Quat::LookRotation(Vec3{0, 300, 1000}.Normalized()));
    own->rigidbody->SetVelocity(c.ownVelocity);
    target->rigidbody->SetVelocity(c.targetVelocity);
    crosshair->Follow(StageUI::PlayerSeat());
    const auto lead = crosshair->LeadPlace();
    const auto seen = HudPaint::Project(crosshair->Node(), target->AimPoint());
    // Without a mark expected, there must be none. For a still target the mark lies within 3 units
    // of it. Otherwise the difference is multiplied by the expected sign, so a mark 40 units to
    // the left of a target crossing left counts as -40 x -1 = 40 and passes.
    if (!c.lead) {
      EXPECT_FALSE(lead);
    } else if (!lead || !seen) {
      ADD_FAILURE() << "no mark";
    } else if (*c.lead == 0) {
      EXPECT_NEAR(lead->x, seen->x, 3);
    } else {
      EXPECT_GT((lead->x - seen->x) * *c.lead, 30) << "some 150 m a kilometre out";
    }
    // Removes the aircraft before the next case, so that one target at a time is in the air.
    Destroy(target->Node());
    game.Step();
  }
}

// At a gunship's guns the mark leads what the sight tracks, on the ground too: its shells fly straight and for seconds,
// so it stands on a still vehicle, ahead of a moving one by how far it goes while the chosen cannon's shells get there,
// and is gone once tracking stops or the vehicle is a wreck.
TEST_F(Hud, AtTheGunshipsGunsTheLeadMarkLeadsTheTrackedVehicle) {
  // Sets the scene by hand instead of through Seat, because the player has to move to the gunner's
  // seat before the camera and the display are bound to it.
  OpenCameraArena(game);
  own = game.SpawnUnit("ac-130", {0, 1200, 0}, Team::Blue, SeatUser::Player);
  own->seatSystem->PlayerSwitchToNextSeat();
  const auto gunship = AC130::GetActivePlayerAC130();
  ASSERT_TRUE(gunship);
  CameraManager::Instance->SetCamera(own->seatSystem->GetPlayerSeat());
  hud = game.Spawn("hud/stage/stage")->GetComponent<StageUI>();
  const auto tank = game.SpawnUnit("t-72", {-1500, 0, 300});
  game.Run(0.3f);

  // Tracking takes what the sight looks at, so the camera is turned to the tank first. It is used
  // twice, as tracking is stopped and taken up again below.
  const auto track = [&] {
    Camera::Main()->Node().SetRotation(Quat::LookRotation(tank->Position() - Camera::Main()->Position()));
    game.Step();
    Player::Instance->ToggleTracking();
    game.Run(0.5f);
  };
  track();
  ASSERT_EQ(Player::Instance->TrackingTarget(), tank);

  const Ref<Crosshair> crosshair = hud->crossHair;
  const auto seen = [&](Vec3 point) { return HudPaint::Project(crosshair->Node(), point); };
  // Chooses the cannon, gives the tank its speed and places the mark in one go. With no step
  // between, the tank stays where it is and all the marks are measured from the same geometry.
  const auto markFor = [&](Ref<Turret> cannon, Vec3 velocity) {
    gunship->currentTurret = cannon;
    tank->rigidbody->SetVelocity(velocity);
    crosshair->Follow(StageUI::PlayerSeat());
    return crosshair->LeadPlace();
  };
  // Where the tank will be when a shell fired now reaches it.
  const auto ahead = [&](Ref<Turret> cannon, Vec3 velocity) {
    // The flight time depends on where the tank will be, and that place depends on the flight
    // time. Starting from nought, each round works out the time to the place that the last one
    // gave. The error shrinks each round by about the tank's speed over the shell's, so eight
    // rounds are ample at 15 m/s.
    const Vec3 offset = tank->AimPoint() - cannon->Muzzle().Position();
    float flight = 0;
    for (int i = 0; i < 8; ++i) flight = (offset + velocity * flight).Length() / cannon->LaunchSpeed();
    return tank->AimPoint() + velocity * flight;
  };

  const Vec3 driving{15, 0, 0};
  float leads[2] = {};
  for (int i = 0; const auto cannon : {gunship->cannon20mm, gunship->cannon105mm}) {
    SCOPED_TRACE(cannon->Name());
    const auto still = markFor(cannon, {});
    ASSERT_TRUE(still && seen(tank->AimPoint()));
    EXPECT_LT(Distance(*still, *seen(tank->AimPoint())), 3) << "no drop to allow for";
    const auto moving = markFor(cannon, driving);
    ASSERT_TRUE(moving && seen(ahead(cannon, driving)));
    EXPECT_LT(Distance(*moving, *seen(ahead(cannon, driving))), 3);
    // Keeps how far each cannon's mark stands from the tank itself. A slower shell flies longer
    // and needs the larger lead, so the second must be well above the first.
    leads[i++] = Distance(*moving, *seen(tank->AimPoint()));
  }
  EXPECT_GT(leads[0], 10);
  EXPECT_GT(leads[1], 1.5f * leads[0]) << "the heavy shell is the slower";

  // The tank keeps its speed and the cannon stays chosen, so the end of tracking alone must remove
  // the mark; tracking it again brings the mark back.
  Player::Instance->StopTracking();
  EXPECT_FALSE(markFor(gunship->cannon105mm, driving));
  track();
  EXPECT_TRUE(markFor(gunship->cannon105mm, driving));
  // The second argument leaves the wreck in the scene, so the mark must go because the tank is
  // dead and not because its target has vanished.
  tank->Dead({}, /*doNotDestroyAndNoKillFeed=*/true);
  EXPECT_FALSE(markFor(gunship->cannon105mm, driving)) << "none on a wreck";
}

// In a duel the player's bar, under the enemy's, says whose it is, beside it and in its colour, as the strip does.
TEST(HealthBar, TheDuelsOwnBarIsCaptioned) {
  TestGame game;
  game.StartMatch({.mode = GamePlayMode::Classic_Ground2Air_1vs1});
  game.Run(0.5f);
  // Brings the layout up to date, so that the rectangles read below are the final ones.
  Layout::Flush();
  const auto fill = StageUI::Instance->sliderPlayerHP;
  ASSERT_TRUE(fill && fill->Node().IsActive());
  // The slider field refers to the coloured fill; its parent is the whole bar, and the caption is
  // looked for there.
  SceneObject& bar = *fill->Node().Parent();
  const auto caption = bar.GetComponentInChildren<Text>();
  ASSERT_TRUE(caption && caption->Node().IsActive());
  EXPECT_EQ(caption->GetText(), "HP");
  const Rect words = UiRect::Of(caption->Node()).ScreenRect(), shown = UiRect::Of(bar).ScreenRect();
  EXPECT_LE(words.Max().x, shown.x) << "left of the bar";
  EXPECT_LT(words.y, shown.Center().y);
  EXPECT_GT(words.Max().y, shown.Center().y);
  EXPECT_EQ(caption->color, fill->GetComponent<UiImage>()->color);
}

TEST(HealthBar, DrainsAsTheAcesOneBurstBurnsOutTheVads) {
  TestGame game;
  game.StartMatch({.mode = GamePlayMode::Classic_Ground2Air_1vs1});
  game.Run(0.5f);
  const auto vads = TestGame::PlayerUnit();
  const auto ace = Stage::Instance->boss;
  const auto gun = ace->Node().GetComponentInChildren<Turret>();
  const auto ammo = gun->ammoConfig;
  const auto armor = vads->GetComponent<TankDamageModel>();
  const auto bar = [] { return StageUI::Instance->sliderPlayerHP->fillAmount; };
  ASSERT_EQ(bar(), 1);

  // Of its burst from 900 m, head on and diving, the one round that went home: armour-piercing, into the engine.
  constexpr float RANGE = 900;
  // The round flies against the way the vehicle faces and downwards at 0.35 to 1, as from an
  // aircraft that dives at its front.
  const Vec3 along = (Vec3::DOWN * 0.35f - vads->Forward().Horizontal().Normalized()).Normalized();
  const Vec3 engine = armor->RuntimeBox(armor->FindModule(ModuleKind::Engine)).WorldCenter();
  // Spawned 20 m short of the engine, so that nothing but the vehicle itself lies in its way, and
  // told that it has already flown 880 m, so that it strikes as one fired from 900.
  const auto round = MyPoolManager::Spawn(ammo->projectilePrefab, engine - along * 20);
  round->parent = gun->parent;
  round->ammo = ammo;
  // Picks the armour-piercing round out of the gun's belt by its place in the list.
  round->roundIndex =
      static_cast<int>(std::ranges::find(ammo->rounds, AmmoKind::AP, &AmmoRound::kind) - ammo->rounds.begin());
  round->SetDistanceTravelled(RANGE - 20);
  round->SetRaycastVelocity(along * ammo->speed);
  game.Step(3);
  ASSERT_TRUE(vads->IsAlive() && armor->onFire && armor->FireModule() >= 0)
      << "a fire in a module, with hit points full";
  EXPECT_EQ(vads->currentHp, vads->playerMaxHp);

  // The hit points are still full here, yet the bar is already below 1: it shows the fire as well
  // as the hit points.
  float before = bar();
  EXPECT_LT(before, 1);
  // Reads the bar once a second and wants it lower each time. When the vehicle dies within a
  // second, the loop stops before comparing, so the last reading is one taken while it was alive.
  for (int second = 0; second < 13 && vads->IsAlive(); ++second) {
    game.Run(1);
    if (!vads->IsAlive()) break;
    EXPECT_LT(bar(), before) << "the bar drains while the fire burns";
    before = bar();
  }
  EXPECT_FALSE(vads->IsAlive());
  EXPECT_LT(before, 0.1f) << "it was empty just before the end";
}

TEST(KeyHint, AGunnersKeysNameOnlyWhatItsSeatCanDo) {
  struct Case {
    std::string_view vehicle;
    bool firesSelected, changesWeapon;
  };
  // Both flags are compared for equality below, so a hint that names a key its seat cannot use
  // fails just as one that leaves out a key it has.
  const Case cases[] = {
      {"m163-vads", false, false}, {"frigate", true, true}, {"ah-64", false, false}, {"ac-130", false, true}};
  TestGame game;
  game.OpenArena();
  for (const Case& c : cases) {
    const auto unit = game.SpawnUnit(c.vehicle, {0, 1, 0});
    const auto seats = unit->seatSystem->vehicleSeats;
    const auto gunner = std::ranges::find(seats, InputSeatType::Gunner, [](auto seat) { return seat->SeatType(); });
    ASSERT_NE(gunner, seats.end()) << c.vehicle;
    const std::string text = Localization::Get(KeyHint::KeyFor(**gunner));
    EXPECT_THAT(text, HasSubstr("Fire")) << c.vehicle;
    EXPECT_EQ(text.find("Fire selected") != std::string::npos, c.firesSelected) << c.vehicle << ": " << text;
    EXPECT_EQ(text.find("Next weapon") != std::string::npos, c.changesWeapon) << c.vehicle << ": " << text;
  }
}

TEST_F(Hud, AHelicoptersTwoHeightsGoByTwoNames) {
  Seat("ah-64");
  UnitStatusText::Instance->OnScheduledUpdate(ScheduleGroup::HudText);
  // The height sits on the first line of the strip; further lines are for damage.
  const std::string strip(Split(UnitStatusText::Instance->dataText->GetText(), '\n').front());
  ASSERT_THAT(strip, HasSubstr("ALT")) << "the height above the start";
  const auto texts = FindComponents<Text>();
  const auto box = std::ranges::find(texts, "AltitudeUnit", [](auto text) { return text->Name(); });
  ASSERT_NE(box, texts.end());
  EXPECT_EQ((*box)->GetText(), "MSL m") << "the height above the sea";
}

// From beside a ship's close-in gun the masts and domes filled the view, and from over the gun the ship was lost below
// it. The first view circles the ship over its masts: whichever way the guns turn, and however high they look, the ship
// is in the picture, and the crosshair, laid by the gun, is where the view looks.
TEST(ShipGunner, FirstViewCirclesTheWholeShipOverItsMastsAlongTheGuns) {
  for (const std::string_view ship : PLAYER_SHIPS) {
    TestGame game;
    const auto own = BoardShip(game, ship);
    const auto hud = game.Spawn("hud/stage/stage")->GetComponent<StageUI>();
    const auto gunner = own->seatSystem->PlayerSwitchToNextSeat();
    ASSERT_TRUE(gunner && gunner->SeatType() == InputSeatType::Gunner) << ship;
    game.Run(1.5f);
    ASSERT_EQ(CameraManager::Instance->currentGameCameraType, GameCameraType::CIWS_TPS_LEFT_FAR) << ship;
    const auto place = hud->crossHair->Place();
    ASSERT_TRUE(place) << ship;
    EXPECT_LT(place->Length(), Crosshair::TRAILING) << ship << ": the guns are laid where the view looks";

    const Bounds drawn = DrawnBounds(own->Node());
    // Makes sure that the measured bounds take in the masts, since the heights below are judged
    // against their top.
    ASSERT_GT(drawn.Size().y, 20) << ship;
    const auto aim = CameraManager::Instance->GetVirtualCameraPOV();
    for (const float heading : {0, 90, 180, 270}) {
      for (const float up : {0, 30}) {
        aim->horizontal.value = heading;
        // The vertical axis counts downwards, so looking up by 30 degrees is a value of -30.
        aim->vertical.value = -up;
        game.Run(1.5f);
        const Vec3 eye = Camera::Main()->Position();
        EXPECT_GT(eye.y, drawn.max.y) << ship << " " << heading << " " << up;
        EXPECT_LT(eye.y, drawn.max.y + 5) << ship << " " << heading << " " << up;
        // With the view raised, only the height of the eye is checked. Where the ship stands in
        // the picture is tested with the view level.
        if (up > 0) continue;
        // In viewport terms a z above nought is in front of the camera and y runs from 0 at the
        // bottom to 1 at the top, so a y below 0.5 puts the ship's middle under the aim.
        const Vec3 middle = Camera::Main()->WorldToViewportPoint(drawn.Center());
        EXPECT_GT(middle.z, 0) << ship << " " << heading;
        EXPECT_TRUE(middle.x > 0.1f && middle.x < 0.9f && middle.y > 0.1f && middle.y < 0.5f)
            << ship << " " << heading << ": the ship lies below the aim, in the picture, at " << middle.x << ", "
            << middle.y;
      }
    }
  }
}

// Beside a ship's close-in gun, its domes and drums filled half the close view. That view looks over the gun's top.
TEST(ShipGunner, CloseViewLooksOverTheGun) {
  TestGame game;
  const auto own = BoardShip(game, "frigate");
  ASSERT_TRUE(own->seatSystem->PlayerSwitchToNextSeat());
  game.Run(0.5f);
  CameraManager::Instance->SetCameraByType(GameCameraType::CIWS_TPS_LEFT_CLOSE);
  game.Run(1.5f);
  // Joins the bounds of everything drawn of the gun, so that the eye has to clear its highest part
  // and not just its pivot.
  Bounds gun;
  for (const auto renderer : own->GetComponent<GroundUnit>()->ciws->Node().GetComponentsInChildren<Renderer>()) {
    gun.Include(renderer->WorldBounds());
  }
  ASSERT_FALSE(gun.IsEmpty());
  const Vec3 eye = Camera::Main()->Position();
  EXPECT_GT(eye.y, gun.max.y);
  EXPECT_LT(Distance(eye.XZ(), gun.Center().XZ()), 6) << "and still close by it";
}

TEST_F(Hud, AnEwMessageReadsUnderTheHudsMessageLineClearOfTheAim) {
  Seat("f-16");
  const auto messages = FindComponent<EwMessages>();
  const auto hudLine = FindComponent<HudMsg>();
  ASSERT_TRUE(messages && hudLine);
  // The message is shown together with the missile warning, as the two can be up at once, and must
  // not overlap it.
  messages->ShowEwMessage("TRACK LOST - JAMMED");
  hud->missileWarningUI->SetActive(true);
  game.Step();
  const Rect screen = UiRect::Of(hud->Node()).ScreenRect();
  const Rect line = UiRect::Of(messages->ewMessageText->Node()).ScreenRect();
  const Rect hudMessage = UiRect::Of(hudLine->Node()).ScreenRect();
  EXPECT_EQ(messages->ewMessageText->GetText(), "TRACK LOST - JAMMED");
  // Screen heights grow upwards. On a screen 720 pixels tall the message's top must lie below 360
  // - 144 = 216.
  EXPECT_LT(line.Max().y, screen.Center().y - screen.height / 5) << "clear of the middle, where the player aims";
  EXPECT_LE(line.Max().y, hudMessage.y) << "below the HUD's own line, not over it";
  EXPECT_LT(hudMessage.y - line.Max().y, line.height) << "and near enough to be read with it";
  EXPECT_NEAR(line.Center().x, screen.Center().x, 1);
  for (const auto other : {Ref<SceneObject>(hud->missileWarningUI), Ref(hud->zoomLevelText->Node())})
    EXPECT_FALSE(UiRect::Of(*other).ScreenRect().Overlaps(line)) << other->Name();
}

// A missile's seeker that loses its target tells why, while the target lives: not once it is a falling wreck.
TEST(EwMessage, TellsOfANotchedSeekerOnlyWhileItsTargetLives) {
  TestGame game;
  game.StartMatch({.mode = GamePlayMode::Air2AirBattle, .vehicle = "f-16"});
  game.Run(1);
  const auto own = TestGame::PlayerUnit();
  const auto messages = FindComponent<EwMessages>();
  ASSERT_TRUE(own && messages);
  // Any enemy with a warning sensor will do, since the missile is found through that sensor's
  // list; the last one met is kept.
  Ref<IUnit> target;
  for (const auto unit : Stage::Instance->AllUnitsExceptPlayer()) {
    if (unit && unit->team != own->team && unit->sensorHit) target = unit;
  }
  ASSERT_TRUE(target);
  constexpr std::string_view NOTCHED = "MISSILE SEEKER NOTCHED - TARGET BEAMING";
  const auto fireNotched = [&] {
    const auto missile = game.Spawn("weapons/missiles/aim-120", own->Position() + Vec3{0, 0, 50})
                             ->GetComponentInChildren<MissileORVA>(Search::IncludeInactive);
    missile->parent = own->seatSystem->GetPlayerSeat()->argumentedWeaponSystem;
    // The step arms the missile before its state is set by hand. With its own updates off, the
    // flags then stay as they are put here.
    missile->Node().SetActive(true);
    missile->SetEnabled(false);
    game.Step();  // armed as it leaves the rail
    missile->rocketIsOn = true;
    missile->notchBlind = true;
    target->sensorHit->SetEnabled(false);  // it would count the missiles locked on it afresh
    target->sensorHit->missilesLockedOnThis = {missile};
    game.Run(0.5f);  // the feed follows the status strip, ten times a second
    return messages->ewMessageText->GetText() == NOTCHED;
  };
  EXPECT_TRUE(fireNotched()) << "a live target beaming";
  // Clears the first message, or the second check could read it and take it for a new one.
  messages->ClearEwMessage(NOTCHED);
  target->Dead(own);
  EXPECT_FALSE(fireNotched()) << "the kill took the target, not a beam";
}

// A homing missile stays on its rail until it has a target. The player who presses the launch key before then is told
// why nothing left, on the HUD's message line, which is cleared as soon as the missile has its target. A missile that
// an enemy holds back tells him nothing.
TEST(LaunchMessage, SaysWhyAMissileWithoutATargetStaysOnItsRail) {
  TestGame game;
  game.StartMatch({.mode = GamePlayMode::Air2AirBattle, .vehicle = "f-16"});
  const auto line = FindComponent<HudMsg>();
  ASSERT_TRUE(line && line->msgTxt);
  const auto holder = StageUI::PlayerSeat()->argumentedWeaponSystem->CurrentWeapon().As<GuidedMissileHolder>();
  ASSERT_TRUE(holder && holder->missileLauncher && holder->missileLauncher->currentMissile);
  ASSERT_EQ(holder->missileLauncher->currentMissile->mode, MissileMode::Homing);
  const auto missile = holder->missileLauncher->currentMissile;

  // Waits until the missile has found a target, which shows that it can; taking the target away
  // then gives the one state in which the launch must be refused.
  ASSERT_TRUE(game.RunUntil([&] { return static_cast<bool>(missile->actualTarget); }, 10));
  missile->actualTarget = {};  // as if its seeker had just lost it: it takes the lock again in the next frame
  Player::Instance->FireSecondary();
  EXPECT_EQ(holder->missileLauncher->currentMissile, missile) << "it stays on its rail";
  EXPECT_EQ(line->msgTxt->GetText(), Localization::Get("Hud-NoTarget"));
  const float pressed = Time::Now();
  ASSERT_TRUE(game.RunUntil([&] { return static_cast<bool>(missile->actualTarget); }, 1));
  // Two refreshes of the strip are enough for it to see that the missile has its target and to
  // clear the line. The check on the time that follows makes sure that the message had not simply
  // run out.
  game.Run(UnitStatusText::REFRESH_INTERVAL * 2);
  ASSERT_LT(Time::Now() - pressed, UnitStatusText::HELD_MISSILE_SECONDS) << "the message would have gone by itself";
  EXPECT_EQ(line->msgTxt->GetText(), "") << "it has its target";

  Ref<MissileLauncher> enemyRail;
  for (const auto unit : Stage::Instance->AllUnitsExceptPlayer()) {
    if (!unit || unit->team == TestGame::PlayerUnit()->team) continue;
    for (const auto launcher : unit->Node().GetComponentsInChildren<MissileLauncher>()) {
      if (launcher->currentMissile && launcher->currentMissile->mode == MissileMode::Homing) enemyRail = launcher;
    }
  }
  ASSERT_TRUE(enemyRail);
  // The enemy's missile is refused for the same reason as the player's was, a homing missile
  // without a target, so the difference in the message comes from whose it is.
  enemyRail->currentMissile->actualTarget = {};
  EXPECT_FALSE(enemyRail->Launch());
  EXPECT_EQ(line->msgTxt->GetText(), "") << "the enemy's";
}

// A key held down from a launch did something. While it is still down, the next missile on the rails looking for its
// target is no news; a fresh press with no target is.
TEST(LaunchMessage, SaysNothingOfTheNextMissileWhileTheKeyIsDownFromALaunch) {
  TestGame game;
  game.StartMatch({.mode = GamePlayMode::Classic_Air2Ground, .vehicle = "mig-29"});
  const auto line = FindComponent<HudMsg>();
  ASSERT_TRUE(line && line->msgTxt);
  const auto weapons = StageUI::PlayerSeat()->argumentedWeaponSystem;
  // The missile next in line, or none if the chosen weapon is no missile holder or its launcher is
  // missing. It is asked for again after the launch, as the rail then holds another.
  const auto loaded = [&] {
    const auto holder = weapons->CurrentWeapon().As<GuidedMissileHolder>();
    return holder && holder->missileLauncher ? holder->missileLauncher->currentMissile : Ref<MissileORVA>();
  };
  ASSERT_TRUE(loaded() && loaded()->mode == MissileMode::Homing) << "the strike jet starts on its ground missiles";
  ASSERT_TRUE(game.RunUntil([&] { return loaded() && loaded()->actualTarget; }, 10));

  const auto first = loaded();
  Player::Instance->FireSecondary();
  ASSERT_TRUE(first->IsLaunched());
  // A single step lies between the two calls to fire, so the second counts as the same press,
  // still held.
  game.Step();
  const auto next = loaded();
  ASSERT_TRUE(next && next != first) << "a second missile on the rails";
  next->actualTarget = {};  // its seeker has not found the target yet
  Player::Instance->FireSecondary();
  EXPECT_FALSE(next->IsLaunched());
  EXPECT_EQ(line->msgTxt->GetText(), "") << "the key is still down from the launch";

  // Two frames without a call to fire count as letting go of the key. The seeker may find its
  // target again in them, so the target is taken away once more before the fresh press.
  game.Step();
  game.Step();  // let go
  next->actualTarget = {};
  Player::Instance->FireSecondary();
  EXPECT_FALSE(next->IsLaunched());
  EXPECT_EQ(line->msgTxt->GetText(), Localization::Get("Hud-NoTarget")) << "a fresh press";
}

TEST_F(Hud, EachSeatOpensWithAHintOfItsOwnKeys) {
  for (const auto& [vehicle, keys] : {std::pair{"f-16", "Hud-KeysJet"},
                                      {"t-72", "Hud-KeysTank"},
                                      {"hemtt", "Hud-KeysDriver"},
                                      {"fpv-drone", "Hud-KeysDrone"},
                                      {"soldier", "Hud-KeysSoldier"}}) {
    Seat(vehicle);
    const auto hint = FindComponent<KeyHint>();
    ASSERT_TRUE(hint) << vehicle;
    EXPECT_TRUE(hint->group->Node().IsActive()) << vehicle << " starts with no hint";
    EXPECT_EQ(hint->text->Key(), keys) << vehicle;
    // The closing markup after a key's name is found in the finished text, so this also catches a
    // hint whose key was never turned into words.
    EXPECT_THAT(hint->text->GetComponent<Text>()->GetText(), HasSubstr("</color></b>  ")) << vehicle << " has no text";
  }
}

// On the arcade flight model the arrows pitch and turn the jet and Q and E bank it: its hint must not call them roll
// and rudder.
TEST_F(Hud, AnArcadeJetsHintSaysTheArrowsTurnIt) {
  // Sets the override before the jet is spawned and lifts it on the way out. As a destructor it
  // also runs when a failed ASSERT leaves the test early, so later tests do not inherit the arcade
  // model.
  struct ArcadeFlight {
    ArcadeFlight() { GameSettings::Instance().matchRealisticFlightOverride = false; }
    ~ArcadeFlight() { GameSettings::Instance().matchRealisticFlightOverride.reset(); }
  } arcade;
  Seat("f-16");
  ASSERT_TRUE(own.As<AircraftKel>() && own.As<AircraftKel>()->FliesArcade());
  const auto hint = FindComponent<KeyHint>();
  ASSERT_TRUE(hint);
  EXPECT_TRUE(hint->group->Node().IsActive());
  EXPECT_EQ(hint->text->Key(), "Hud-KeysJetArcade");
  EXPECT_THAT(hint->text->GetComponent<Text>()->GetText(), HasSubstr("Pitch and turn"));
}

// In the gift run Space lets a present fall, and the hint says so: a new pilot did not take "Launch" for it.
TEST(KeyHint, APilotWithNothingButPresentsIsToldThatSpaceDropsThem) {
  TestGame game;
  game.StartMatch({.mode = GamePlayMode::ChristmasGiftDelivery});
  game.Run(1);
  const auto hint = FindComponent<KeyHint>();
  ASSERT_TRUE(hint);
  EXPECT_TRUE(hint->group->Node().IsActive());
  EXPECT_EQ(hint->text->Key(), "Hud-KeysJetDrop");
  // The markup that ends the key's name stands directly before the word, so Drop must be the label
  // of Space and not of another key.
  EXPECT_THAT(hint->text->GetComponent<Text>()->GetText(), HasSubstr("Space</color></b>  Drop"));
}

TEST(KeyHint, RisesJustClearOfEachMarkThatItWouldCover) {
  const Rect home{100, 20, 800, 80};  // its top at 100
  // The panel runs from 20 to 100 and keeps a gap of 8 over a mark it has to clear. A mark from 40
  // to 80 lifts its bottom to 88, a rise of 68. With two marks, clearing the one that ends at 120
  // puts the panel at 128 to 208, over the one from 150 to 190, so it goes on to 198, a rise of
  // 178. A mark within the gap but not covered moves nothing.
  const struct {
    std::string_view what;
    std::vector<Rect> marks;
    float rise;
  } cases[] = {
      {"nothing aimed with", {}, 0},
      {"a mark above it, past the gap", {{480, 110, 40, 40}}, 0},
      {"a mark beside it", {{920, 40, 40, 40}}, 0},
      {"a mark under it", {{480, 40, 40, 40}}, 68},
      {"a mark just over it, within the gap but not covered", {{480, 104, 40, 40}}, 0},
      {"a mark off the bottom of the screen, reaching into it", {{480, -30, 60, 60}}, 18},
      {"a second mark that the first rise would cover", {{200, 150, 40, 40}, {480, 80, 40, 40}}, 178},
      {"a second mark above the risen panel", {{480, 40, 40, 40}, {200, 200, 40, 40}}, 68},
  };
  for (const auto& [what, marks, rise] : cases) EXPECT_FLOAT_EQ(KeyHint::RiseOver(home, marks, 8), rise) << what;
}

// It glides after a mark as it moves, but never over one: where a step of the glide would leave it covering a mark,
// it stands at once where it is to stay.
TEST(KeyHint, GlidesAfterAMarkButNeverOverOne) {
  const Rect home{100, 20, 800, 80};  // its top at 100
  constexpr float STEP = 10;
  // Each case gives the present rise and the one after a single step of 10. Over a mark from 60 to
  // 100, gliding from 68 to 78 would put the panel's bottom at 98, still on the mark, so it jumps
  // to 88. Over one from 52 to 92 the same glide clears the mark and stands. In the last case, 190
  // would cover the mark between 195 and 215, so the panel goes straight down to 68.
  const struct {
    std::string_view what;
    std::vector<Rect> marks;
    float rise, after;
  } cases[] = {
      {"a mark that appears under it", {{480, 40, 40, 40}}, 0, 68},
      {"a mark rising faster than it glides", {{480, 60, 40, 40}}, 68, 88},
      {"a mark rising, the glide keeping within the gap over it", {{480, 52, 40, 40}}, 68, 78},
      {"a mark that has gone", {}, 68, 58},
      {"a mark that has fallen away below it", {{480, -30, 40, 20}}, 68, 58},
      {"a mark above where it is to settle, that the glide down would cross",
       {{480, 40, 40, 40}, {200, 195, 40, 20}},
       200,
       68},
  };
  for (const auto& [what, marks, rise, after] : cases)
    EXPECT_FLOAT_EQ(KeyHint::GlideOver(home, marks, 8, rise, STEP), after) << what;
}

// At the start of the gift event the bomb's ring lies low on the screen, not far from where the keys are named.
TEST(KeyHint, KeepsOffTheBombsRingAsTheRunBegins) {
  TestGame game;
  game.StartMatch({.mode = GamePlayMode::ChristmasGiftDelivery});
  const auto hint = FindComponent<KeyHint>();
  ASSERT_TRUE(hint && WeaponImpactIndicatorManager::Instance);
  // The first aiming area that does not reach below the bottom edge of the screen, or none. It is
  // worked out anew at each call, since the ring moves.
  const auto ring = [] {
    for (const Rect& area : WeaponImpactIndicatorManager::Instance->AimingAreas()) {
      if (area.Min().y >= 0) return std::optional(area);  // wholly on the screen
    }
    return std::optional<Rect>();
  };
  ASSERT_TRUE(game.RunUntil([&] { return ring().has_value(); }, 9)) << "no ring came onto the screen";
  // Gives the panel a second to settle clear of the ring before the two are compared.
  game.Run(1);
  ASSERT_TRUE(hint->group->Node().IsActive());
  const Rect panel = UiRect::Of(hint->group->Node()).ScreenRect();
  EXPECT_FALSE(panel.Overlaps(*ring())) << "panel from " << panel.Min().y << " to " << panel.Max().y << ", ring at "
                                        << ring()->Center().y;
  EXPECT_LT(panel.Max().y, Screen::Height() / 2) << "it stays in the lower half";
}

// Pitched down as the gift event's run begins, the bomb's ring rises past the keys' panel, which rises before it and,
// once the ring is over its own place, drops back under it at once: in no frame does it cover the ring by more than
// the pixel that the ring moves in one.
TEST(KeyHint, DropsBackUnderTheBombsRingAsItRisesPast) {
  TestGame game;
  game.StartMatch({.mode = GamePlayMode::ChristmasGiftDelivery});
  const auto hint = FindComponent<KeyHint>();
  ASSERT_TRUE(hint && WeaponImpactIndicatorManager::Instance);
  const auto panel = [&] { return UiRect::Of(hint->group->Node()).ScreenRect(); };
  // The panel's own place, taken before the first frame is stepped and so before any ring can have
  // moved it.
  const Rect home = panel();
  float covered = 0;  // the most of a ring's height that the panel lay over, in pixels
  const auto watch = [&](float seconds) {
    for (int frame = 0; frame < seconds * 60; ++frame) {
      game.Step();
      for (const Rect& ring : WeaponImpactIndicatorManager::Instance->AimingAreas()) {
        // The height that both share is the lower of the two tops less the higher of the two
        // bottoms: a panel from 20 to 100 and a ring from 99 to 140 share 1 pixel. The largest
        // value of the whole run is kept.
        if (panel().Overlaps(ring)) covered = Max(covered, Min(panel().Max().y, ring.Max().y) - Max(panel().y, ring.y));
      }
    }
  };
  watch(3);
  // The key is held for half a second, with the watch going on during the press and for three
  // seconds on either side, so a frame in which the panel lags behind the ring is not missed.
  Input::Queue(KeyEvent{Key::UpArrow, true});
  watch(0.5f);
  Input::Queue(KeyEvent{Key::UpArrow, false});
  watch(3);
  ASSERT_TRUE(hint->group->Node().IsActive());
  const auto rings = WeaponImpactIndicatorManager::Instance->AimingAreas();
  ASSERT_FALSE(rings.empty());
  EXPECT_GE(rings.front().y, home.Max().y) << "the ring has risen past the panel's own place";
  EXPECT_EQ(panel(), home) << "and the panel is back in it";
  EXPECT_LE(covered, 1);
}

TEST_F(Hud, AMissileDefenceShowsTheWaveTheMissilesLeftAndHowManyMayGetThrough) {
  game.StartMatch({.mode = GamePlayMode::MissileWaveDefense});
  game.Run(1);
  const auto waves = MissileWaveStage::Instance;
  const auto status = FindComponent<MissileWaveStatus>();
  ASSERT_TRUE(waves && status);
  // The number in a wave may vary, so it is read from the stage and put into the expected text.
  const int inTheAir = waves->MissilesInTheAir();
  ASSERT_GE(inTheAir, waves->minMissilesPerWave);
  const auto text = [&] { return status->label->GetComponent<Text>()->GetText(); };
  EXPECT_TRUE(status->label->Node().IsActive());
  EXPECT_EQ(text(), fmt::format("Wave 1 of {}  ·  Missiles: {}  ·  Got through: 0 of {}", waves->totalWaves, inTheAir,
                                MissileWaveStage::HITS_TO_LOSE));

  // Until he first brings one down, he is told where to aim: at the mark itself his rounds pass behind it.
  ASSERT_TRUE(status->hint);
  EXPECT_TRUE(status->hint->Node().IsActive());
  EXPECT_THAT(status->hint->GetComponent<Text>()->GetText(), HasSubstr("small ring"));
  waves->IncrementInterceptedMissileCount();
  game.Step();
  EXPECT_FALSE(status->hint->Node().IsActive());

  waves->IncrementHitTargetMissileCount();
  game.Step();
  EXPECT_THAT(text(), HasSubstr("Got through: 1 of"));
  // Missiles that strike in the same frame as the last one allowed do not take the count past the limit.
  for (int hit = 1; hit <= MissileWaveStage::HITS_TO_LOSE; ++hit) waves->IncrementHitTargetMissileCount();
  game.Step();
  EXPECT_THAT(text(), HasSubstr(fmt::format("Got through: {0} of {0}", MissileWaveStage::HITS_TO_LOSE)));

  game.StartMatch({.mode = GamePlayMode::Classic_Air2Ground, .vehicle = "f-16"});
  // Starts a match of another kind in the same game, where the status line must be hidden again.
  game.Run(1);
  EXPECT_FALSE(FindComponent<MissileWaveStatus>()->label->Node().IsActive()) << "shown in a match of another kind";
}

TEST_F(Hud, APlayersDroneShowsItsFiguresOnlyOnItsOsd) {
  Seat("fpv-drone");
  UnitStatusText::Instance->OnScheduledUpdate(ScheduleGroup::HudText);
  EXPECT_THAT(UnitStatusText::Instance->dataText->GetText(), testing::Not(HasSubstr("m/s")));
  std::string text;
  // This second drone has no player aboard, so its block must contain the speed that the player's
  // own strip leaves out.
  AppendStatusBlock(text, game.SpawnUnit("fpv-drone", {20, 1, 0}));
  EXPECT_THAT(text, HasSubstr("m/s")) << "one that the player watches has no OSD";
}

TEST_F(Hud, TheLockLampAndTheGuidanceKeysShareTheStripAtTheLargestSize) {
  // Set before the match starts, so that the strip is laid out at the largest scale, where its
  // parts lie closest together.
  GameSettings::Instance().optionUIScale.Set(1.2f);
  game.StartMatch({.mode = GamePlayMode::Classic_Air2Ground, .vehicle = "ah-64"});
  game.Run(1);
  const UnitStatusText& strip = *UnitStatusText::Instance;
  ASSERT_TRUE(strip.laserButton->Node().IsActive()) << "a helicopter offers all three guidances";
  strip.missileLockIndicator->SetActive(true);
  strip.lockedTargetText->SetText("ZSU-23-4 Shilka\n12.5km");  // the longest name of the roster
  Layout::Flush();

  // Compares the visible faces of the lamp and the keys, which may be smaller than the objects
  // that hold them.
  const auto face = [](const SceneObject& object) { return UiRect::Of(*object.FindDescendant("Face")).ScreenRect(); };
  const Rect lamp = face(*strip.missileLockIndicator);
  for (const auto key : {strip.homingButton, strip.manualButton, strip.laserButton})
    EXPECT_FALSE(lamp.Overlaps(face(key->Node()))) << key->Name();
  UiRect& name = UiRect::Of(strip.lockedTargetText->Node());
  // Screen pixels to one unit of the label's own layout. Half the text's width times this, added
  // to the label's centre, gives the right-hand end of the words themselves and not of their box.
  const float pixels = name.ScreenRect().width / name.LocalRect().width;
  EXPECT_LT(name.ScreenRect().Center().x + strip.lockedTargetText->PreferredWidth() / 2 * pixels, lamp.x);
}

TEST_F(Hud, PauseStopsTheMatchResumeKeepsZoomAndKillsAndQuitEndsIt) {
  game.StartMatch({.mode = GamePlayMode::Classic_Air2Ground, .vehicle = "f-16"});
  game.Run(1);
  CameraManager::Instance->TryToggleZoom();
  ASSERT_TRUE(CameraManager::Instance->isZoomOn);
  KillFeed::Instance->AddKillFeedItem("A", "B", 1234.9f);

  PauseUI::PauseGame();
  const float pausedAt = Time::Now();
  // Six hundred frames would be ten seconds of play; the game clock may advance by no more than
  // about a single frame.
  game.Step(600);
  EXPECT_LT(Time::Now() - pausedAt, 0.02f);
  EXPECT_TRUE(Audio::IsListenerPaused());

  FindComponent<PauseUI>()->resumeButton->Click();
  game.Run(0.5f);
  // Resuming must restore the time scale and the sound, and leave the zoom and the kill feed as
  // they were before the pause.
  EXPECT_TRUE(Time::Scale() == 1 && !Audio::IsListenerPaused() && CameraManager::Instance->isZoomOn);
  EXPECT_THAT(KillFeed::Instance->Items().front().text, HasSubstr("1234m"));

  // A mission's own panel, however large, lies under the pause screen.
  ASSERT_THAT(MissionApi::Call("hud.panel", R"([{"w": 4000, "h": 4000}])"), HasSubstr("\"h\""));
  PauseUI::PauseGame();
  game.Step();
  // Locating a control throws if it cannot be reached, so no exception means that both buttons lie
  // above the mission's panel.
  EXPECT_NO_THROW(Ui::LocateControl("Resume"));
  EXPECT_NO_THROW(Ui::LocateControl("Spectate"));
  FindComponent<PauseUI>()->quitButton->Click();
  EXPECT_TRUE(game.RunUntil([] { return Velkor::CurrentState() == GameState::Result; }, 2));
  // Once the match has reached its result, a request to pause must leave time running, or the
  // result screen would stand still.
  PauseUI::PauseGame();
  EXPECT_EQ(Time::Scale(), 1);
}

}  // namespace
}  // namespace velkor
