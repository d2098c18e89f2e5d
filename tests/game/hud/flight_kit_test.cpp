/*
 * Tries small cockpit, sound and scenery components one at a time in a bare TestWorld, with no
 * match and no player. Each test builds its components by hand or from JSON, steps the world so
 * that their updates run, and then reads what they left in text, colours, active flags or audio
 * sources. Timing is counted in steps of a sixtieth of a second. The order of spawning matters for
 * sounds, since Play goes through whichever player is current.
 */
#include <gmock/gmock.h>

#include "engine/audio/audio_source.h"
#include "engine/render/light.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "game/core/match_events.h"
#include "game/hud/instruments/hud_advanced_script.h"
#include "game/hud/instruments/panel_widgets.h"
#include "game/hud/scenery/object_actions.h"
#include "tests/support/test_world.h"

namespace velkor {
namespace {

Ref<Text> NewText() { return SceneObject::Create("Figure")->AddComponent<Text>(); }

TEST(HeadUpDisplay, ShowsItsFirstFiguresOnTheTwentyFirstFrameAndWritesThemAsAPilotReads) {
  TestWorld world;
  const auto jet = SceneObject::Create("Jet");
  jet->SetPosition({0, 500, 0});
  // A heading of 1 degree lies just beside north, so the later turn to 359 has to cross it. A roll
  // of 190 lies past the half turn and must read as 190 - 360 = -170.
  jet->SetRotation(Quat::Euler(0, 1, 190));
  const auto hud = SceneObject::Create("Hud")->AddComponent<HudAdvancedScript>();
  hud->aircraft = jet;
  hud->heading.text = NewText();
  hud->roll.text = NewText();
  hud->vv.text = NewText();
  // Moves the jet by hand before each step: 1.26 / 60 m a frame at 60 frames a second is a climb
  // of 1.26 m/s, shown as 1.3 with decimals and 1 without.
  const auto climb = [&](int frames) {
    for (int frame = 0; frame < frames; ++frame) {
      jet->SetPosition(jet->Position() + Vec3{0, 1.26f / 60, 0});
      world.Step();
    }
  };

  // The boxes start with a stale figure, so the dashes seen below must have been written after the
  // reset.
  for (const auto& readout : {hud->heading, hud->roll, hud->vv}) readout.text->SetText("12");  // a previous flight's
  hud->ResetHud();
  climb(20);
  for (const auto& readout : {hud->heading, hud->roll, hud->vv}) {
    EXPECT_EQ(readout.text->GetText(), "---") << "six samples settle first, and the boxes say so";
  }
  climb(1);
  EXPECT_NE(hud->heading.text->GetText(), "---");
  EXPECT_EQ(hud->vv.text->GetText(), " 1.3") << "the first figure stands as measured, and does not climb from nought";

  climb(600);
  EXPECT_EQ(hud->vv.text->GetText(), " 1.3");
  EXPECT_EQ(hud->roll.text->GetText(), "-170");
  hud->showDecimals = false;
  climb(3);
  EXPECT_EQ(hud->vv.text->GetText(), "  1");

  // From 1 to 359 is -2 degrees the short way and +358 the long way. The smoothed value therefore
  // ends below nought, while the text wraps it back into the compass.
  jet->SetRotation(Quat::Euler(0, 359, 190));
  climb(120);
  EXPECT_LT(hud->heading.value, 0) << "it turned the short way";
  EXPECT_EQ(hud->heading.text->GetText(), "359");
}

TEST(MessageLine, AnOlderTimerClearsNoLaterMessageAndIsolatedLinesHearNoBroadcast) {
  TestWorld world;
  const auto line = world.SpawnJson(R"({"components": {"Text": {}, "DisplayMsg": {}}})")->GetComponent<DisplayMsg>();
  const auto isolated = world.SpawnJson(R"({"components": {"Text": {}, "DisplayMsg": {"isolateInstance": true}}})")
                            ->GetComponent<DisplayMsg>();

  // A timer left over from A would fire at five seconds and wipe B, which has no time of its own;
  // the check comes at six.
  line->Display("A", 5);
  line->Display("B");
  world.Run(6);
  EXPECT_EQ(line->msgTxt->GetText(), "B");

  // C would end at one second and D at three, so the line is read between the two and again at 3.5
  // seconds.
  line->Display("C", 1);
  line->Display("D", 3);
  world.Run(2);
  EXPECT_EQ(line->msgTxt->GetText(), "D");
  world.Run(1.5f);
  EXPECT_EQ(line->msgTxt->GetText(), "");

  MatchEvents::Get().panelMessage("Drone Recovered", 5);
  EXPECT_EQ(line->msgTxt->GetText(), "Drone Recovered");
  EXPECT_EQ(isolated->msgTxt->GetText(), "");
}

TEST(Lamp, BlinksForItsTimeGiveOrTakeItsSpreadThenFadesBack) {
  TestWorld world;
  const auto lamp = world
                        .SpawnJson(R"({"components": {"UiImage": {},
      "FlashImg": {"normalColor": "#202020", "flashColor": "#FF0000", "seconds": 2, "secondsRand": 1, "flashOnEnable": false}}})")
                        ->GetComponent<FlashImg>();
  // The blink lasts 2 seconds give or take 1, so between 1 and 3. The bounds leave 0.05 s on
  // either side, which also covers the two frames stepped before the clock is read.
  const Color normal = lamp->normalColor;
  lamp->Flash();
  world.Step(2);
  ASSERT_TRUE(lamp->IsFlashing());
  const float start = Time::Now();
  ASSERT_TRUE(world.RunUntil([&] { return !lamp->IsFlashing(); }, 4));
  EXPECT_GE(Time::Now() - start, 0.95f);
  EXPECT_LE(Time::Now() - start, 3.05f);
  world.Run(5);
  const Color shown = lamp->image->color;
  EXPECT_LT(std::abs(shown.r - normal.r) + std::abs(shown.g - normal.g) + std::abs(shown.a - normal.a), 1e-3f);

  // The flash is asked for while the lamp is inactive, and flashOnEnable is off, so showing the
  // lamp again must not start one late.
  lamp->Node().SetActive(false);
  lamp->Flash();
  lamp->Node().SetActive(true);
  world.Step(2);
  EXPECT_FALSE(lamp->IsFlashing()) << "a hidden lamp starts nothing";
}

TEST(SoundPlayer, PlaysOnlyWhatTheCurrentOneHasUnlessItIsMuted) {
  TestWorld world;
  const auto first = world.SpawnJson(R"({"components": {"SndPlayer": {"sounds": ["sounds/ui/click"]}}})");
  const auto playing = [&] { return first->GetOrAddComponent<AudioSource>()->IsPlaying(); };
  SndPlayer::Play(SndPlayer::Cue::Click);
  EXPECT_FALSE(playing()) << "its list is too short for a click";

  const auto second = world.SpawnJson(R"({"components": {"SndPlayer": {"isMaster": false, "playOnEnable": true,
      "sounds": ["sounds/ui/click", "sounds/ui/click"]}}})");
  EXPECT_TRUE(playing()) << "the newcomer's greeting is the current player's hover";
  world.Run(2);
  // The second player's list is long enough for a click and the first one's is not, so a sound
  // here would mean that the second had become current.
  SndPlayer::Play(SndPlayer::Cue::Click);
  EXPECT_FALSE(second->GetOrAddComponent<AudioSource>()->IsPlaying()) << "it did not take over";

  first->GetComponent<SndPlayer>()->mute = true;
  SndPlayer::Play(SndPlayer::Cue::Hover);
  EXPECT_FALSE(playing());
}

TEST(ObjectMover, ArrivesOnlyWhenItMovesSmoothlyAndAtOnceWhenNothingIsMeasured) {
  TestWorld world;
  const auto scene = world.SpawnJson(R"({"children": {
      "Crate": {}, "Shown": {"active": false},
      "Snap": {"components": {"MoveObject": {"moveObj": "#Crate", "runActionOnComplete": true,
                                             "actions": {"enableObjs": ["#Shown"]}}}}}})");
  const auto mover = scene->FindDescendant("Snap")->GetComponent<MoveObject>();
  scene->FindDescendant("Snap")->SetPosition({10, 0, 0});
  world.Step(10);
  EXPECT_LT(Distance(scene->FindDescendant("Crate")->Position(), Vec3{10, 0, 0}), 1e-4f);
  EXPECT_FALSE(mover->HasFinished()) << "a mover that jumps never checks its arrival";

  // With smoothing on, arrival is checked. Limits of -1 switch both measurements off, so the mover
  // finishes in a single step although its goal has just jumped 490 m, and its completion action
  // shows the hidden object.
  mover->smoothLook = true;
  mover->translateGap = mover->rotateAngle = -1;
  scene->FindDescendant("Snap")->SetPosition({500, 0, 0});
  world.Step();
  EXPECT_TRUE(mover->HasFinished());
  EXPECT_TRUE(scene->FindDescendant("Shown")->IsActiveSelf());
}

TEST(SynchStatus, HidingAMemberHidesItsIndexButHidingItsParentDoesNot) {
  TestWorld world;
  const auto master = world.SpawnJson(R"({"components": {"SynchStatus": {"isMaster": true}}, "children": {
      "Group": {"children": {"A": {"components": {"SynchStatus": {"index": 1}}}}},
      "B": {"components": {"SynchStatus": {"index": 1}}},
      "C": {"components": {"SynchStatus": {"index": 2}}}}})");
  // A and B share index 1, and C has index 2. Hiding the group leaves A's own active flag set, so
  // B stays; hiding A itself clears that flag and takes B along, but not C.
  const auto group = master->FindDescendant("Group"), a = master->FindDescendant("A"), b = master->FindDescendant("B"),
             c = master->FindDescendant("C");
  world.Step();

  group->SetActive(false);
  world.Step();
  EXPECT_TRUE(b->IsActiveSelf());
  group->SetActive(true);

  a->SetActive(false);
  world.Step();
  EXPECT_FALSE(b->IsActiveSelf());
  EXPECT_TRUE(c->IsActiveSelf());
  a->SetActive(true);
  world.Step();
  EXPECT_TRUE(b->IsActiveSelf());
}

TEST(SceneDecoration, ShowsOneChildOfAGroupAndFlickersALightWithinItsRange) {
  TestWorld world;
  // Two of the three children start active, so ending with one proves that the component hides as
  // well as shows.
  const auto group = world.SpawnJson(R"({"components": {"RandomChildActivator": {}},
      "children": {"A": {}, "B": {"active": false}, "C": {}}})");
  // An intensity of 2 times 0.5 to 0.75 gives the range of 1 to 1.5 checked below. The lamp
  // without multipliers must keep its 2.
  const auto lamp = world.SpawnJson(R"({"components": {"Light": {"intensity": 2},
      "RandomLightIntensity": {"intensityMultiplyFrom": 0.5, "intensityMultiplyTo": 0.75}}})");
  const auto steady = world.SpawnJson(R"({"components": {"Light": {"intensity": 2}, "RandomLightIntensity": {}}})");
  world.Step();
  EXPECT_EQ(std::ranges::count_if(group->Children(), [](const auto& child) { return child->IsActiveSelf(); }), 1);

  world.Run(0.1f);  // past its first interval
  for (int frame = 0; frame < 30; ++frame) {
    world.Step();
    EXPECT_GE(lamp->GetComponent<Light>()->intensity, 1);
    EXPECT_LE(lamp->GetComponent<Light>()->intensity, 1.5f);
  }
  EXPECT_FLOAT_EQ(steady->GetComponent<Light>()->intensity, 2);
}

}  // namespace
}  // namespace velkor
