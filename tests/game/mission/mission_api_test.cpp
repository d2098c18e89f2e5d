/*
 * Runs small mission scripts against the live game and checks what they can reach, what they are
 * told and what stops them. Scripts come in through Play or the converter, Js evaluates an
 * expression in the running script and gives its value as JSON text, and MissionApi::Call goes
 * straight to a host operation. Objects are named across that border by handles counted up from 1,
 * so many expectations depend on the order in which things are made. The later tests push scripts
 * over the sandbox's limits on time, memory, objects, letters and log lines.
 */
#include <regex>

#include "engine/base/log.h"
#include "engine/physics/collider.h"
#include "engine/scene/asset.h"
#include "engine/ui/localization.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/button.h"
#include "game/ai/flight/flight_ai_fighter.h"
#include "game/core/match_events.h"
#include "game/core/runtime/floating_origin.h"
#include "game/core/runtime/seat_system.h"
#include "game/mission/mission_world.h"
#include "game/weapons/missiles/missile_wave_spawner.h"
#include "tests/game/mission/mission_game.h"

namespace velkor {
namespace {

// The rows below share one world and run in order. The first accepted world.create gets handle 1,
// which a later row destroys; the first accepted spawn gets 2 and the sphere 3. Refused calls use
// up no handle, and a destroyed one is not given out again. A row added in the middle that makes
// something shifts the numbers in the rows after it.
TEST_F(Mission, OperationsAnswerOrSayWhatIsWrong) {
  EXPECT_EQ(MissionApi::Call("mission.win", ""), R"({"e":"mission.win: no mission is running"})");
  EXPECT_EQ(MissionApi::Call("hud.text", ""), R"({"e":"hud.text: only while the mission is being played"})");
  // An empty statement is script enough for a mission to be running, so the two refusals above
  // have to be checked before it.
  Play(";");
  // A row fills in either value or error. The last two rows bracket the speed limit: 6000 and 8000
  // along two axes make exactly 10000, which is accepted, and 8001 makes about 10000.8, which is
  // refused. The length of the velocity is what counts, not its single components.
  const struct {
    const char *op, *args, *value, *error;
  } CALLS[] = {
      {"frame", "", "", "unknown function"},
      {".frame", "", "", "unknown function"},
      {"mission.SpawnActualUnit", "", "", "unknown function"},
      {"mission.isGameplay", "", "true", ""},
      {"world.create", "[]", R"({"h":1})", ""},
      {"world.create", R"(["torus"])", "", "unknown shape 'torus'"},
      {"world.set", "[1, 5]", "", "argument 2 must be an object"},
      {"world.set", R"([1, {"x": "NaN"}])", "", "expected a number"},
      {"world.set", R"([1, {"y": 1e300}])", "", "a number is out of range"},
      {"world.get", R"(["1"])", "", "expected a handle"},
      {"world.velocity", "[1]", "", "this object has no body (create it with body: {...})"},
      {"hud.set", "[1, {}]", "", "this object is not a HUD element"},
      {"mission.setUnitHoldPosition", "[1, true]", "", "wrong kind of handle"},
      {"mission.setUnitObjective", "[null, 0, 0, 0]", "false", ""},
      {"world.destroy", R"([{"h":1}])", "null", ""},
      {"world.get", "[1]", "", "handle 1 is gone"},
      {"units.get", "[2.5]", R"({"h":2,"alive":false,"gone":true})", ""},
      {"mission.spawnUnit", R"(["t-72", 0, 0])", "", "argument 4 (z) is missing"},
      {"mission.spawnUnit", R"(["t-72", 0, 0, 0, 0, 9])", "", "there is no such team"},
      {"mission.spawnUnit", R"(["Player 1", 0, 0, 0])", "null", ""},
      {"mission.spawnUnit", R"(["t-72", "0", 0, 0])", R"({"h":2})", ""},
      {"world.get", "[2]", "", "handle 2 is gone"},
      {"units.dogfight", "[2]", "false", ""},
      {"mission.setUnitHoldPosition", R"([2, "true"])", "true", ""},
      {"mission.setUnitHoldFire", "[2, true]", "true", ""},
      {"mission.setUnitObjective", "[2, 100, 0, 0, 4]", "true", ""},
      {"mission.setUnitObjective", "[2, 100, 0]", "", "argument 4 (z) is missing"},
      {"mission.getSurfaceHeight", "[0, 0]", "0", ""},
      {"mission.getAirSpawnPoint", "", R"({"x":0,"y":450,"z":1000})", ""},
      {"mission.getGroundSpawnPoint", "[-1]", R"({"x":0,"y":0,"z":0})", ""},
      {"player.position", "", "", "there is no player unit"},
      {"input.key", R"(["SPACE"])", "false", ""},
      {"input.key", R"(["Spaces"])", "", "unknown key 'Spaces'"},
      {"game.time", "{}", "", "the arguments are not an array"},
      {"world.create", R"(["sphere", {"body": {}}])", R"({"h":3})", ""},
      {"world.setVelocity", "[3, 6000, 0, 8000]", "null", ""},
      {"world.setVelocity", "[3, 6000, 0, 8001]", "", "a speed is out of range"},
  };
  for (const auto& [op, args, value, error] : CALLS) {
    const Json reply = Json::Parse(MissionApi::Call(op, args));
    SCOPED_TRACE(reply.Dump());
    // An empty error marks a call that must succeed. Otherwise the reply carries the operation's
    // name before the message, as in "world.get: handle 1 is gone".
    if (*error) {
      EXPECT_EQ(reply["e"].StringOr(), fmt::format("{}: {}", op, error));
    } else {
      // Whole numbers may be written as 450 or 450.0, so ".0" is dropped from the reply before
      // comparing. It is dropped wherever it stands, 1.05 turning into 15, so expected values
      // should be whole numbers.
      const auto same = [](const Json& json) { return ReplaceAll(json.Dump(), ".0", ""); };
      EXPECT_EQ(same(reply), fmt::format(R"({{"v":{}}})", value));
    }
  }
  // An objective for a null unit answers false instead of an error, and this log line is the only
  // trace of it.
  EXPECT_TRUE(game.Logged("setUnitObjective failed (unit=null)"));
}

TEST_F(Mission, ScriptSeesOnlyItsApi) {
  // The script's own LOADOUT may hide the host's table of that name, which stays reachable through
  // globalThis. Setting mission to null must not take the API away either: mission.win is still a
  // function below.
  Play("const LOADOUT = 'mine'; mission = null; console.log('a', 1, {b: 2}, LOADOUT, globalThis.LOADOUT.MULTIROLE);");
  EXPECT_TRUE(game.Logged(R"([Mission] a 1 {"b":2} mine 3)"));
  EXPECT_EQ(Js("[typeof hostCall, typeof WebAssembly, typeof InternalError, typeof mission.win]"),
            R"(["undefined","undefined","undefined","function"])");
}

TEST_F(Mission, RunsEventsThenTimersThenUpdatesWhateverThrows) {
  // Each step notes its name before it throws, so the list shows that it ran, and the next name
  // shows that the throw did not hold up the rest. They are registered as update, timer, click and
  // expected the other way round, so order of registration alone cannot pass.
  Play(R"(
    globalThis.order = [];
    const step = name => () => { order.push(name); throw new Error(`${name} broke`); };
    game.onUpdate(step('update'));
    setTimeout(step('timer'));
    setTimeout(step('late'), 1000);
    hud.onClick(hud.button({}), step('click'));)");
  FindComponent<Button>()->Click();
  game.Step();
  EXPECT_EQ(Js("order"), R"(["click","timer","update"])");
  EXPECT_TRUE(game.Logged("[Mission] [error] Error: click broke"));

  // Timers follow game time: with the scale at 0 the 1000 ms timer stays pending through the run,
  // and 1.1 s at normal scale sets it off. Only the name is looked for, as the frames between may
  // add others to the list.
  Time::SetScale(0);
  game.Run(2);
  EXPECT_EQ(Js("order.includes('late')"), "false");
  Time::SetScale(1);
  game.Run(1.1f);
  EXPECT_EQ(Js("order.includes('late')"), "true");
}

TEST_F(Mission, NothingRunsOrShowsAfterGameOver) {
  Play("hud.button({}); setTimeout(() => console.log('too late'), 100);");
  // The match ends before the 100 ms timer is due, and the second that follows would be ample for
  // it to fire.
  MatchEvents::Get().matchEnded(true);
  game.Run(1);
  EXPECT_FALSE(game.Logged("too late"));
  EXPECT_FALSE(FindComponent<Button>());
  // Handle 1 is the button, the first thing the script made. It still answers, so the end of the
  // match takes it off the screen without destroying it.
  EXPECT_TRUE(Json::Parse(MissionApi::Call("world.get", "[1]")).Has("v"));
}

TEST_F(Mission, CoordinatesStayAbsoluteAcrossAShiftAndContactsAreTold) {
  // The child's x of 1 is relative to its parent, while world.get answers in absolute coordinates,
  // hence 3001. The trigger handler looks up ball only when it is called, so the ball may be made
  // later.
  Play(R"(
    globalThis.gate = world.create('empty', {x: 3000, y: 20, z: 5, collider: 'trigger', colliderRadius: 3});
    globalThis.child = world.create('empty', {parent: gate, x: 1});
    globalThis.seen = [];
    world.onTrigger(gate, event => seen.push(world.same(event.object, ball)));
    world.onTriggerExit(gate, event => seen.push(event.k));)");
  FloatingOrigin::Shift({-2400, 0, 0});
  // The ball is made after the shift, so an absolute position going in is tested as well as one
  // coming out. It starts 10 m above the centre of a trigger of 3 m radius and needs to fall some
  // 13 m to leave it, about 1.6 s, so two seconds cover both entry and exit.
  Js("globalThis.ball = world.create('sphere', {x: 3000, y: 30, z: 5, body: {}})");
  game.Run(2);
  EXPECT_EQ(Js("world.get(child).position"), R"({"x":3001,"y":20,"z":5})");
  EXPECT_EQ(Js("seen"), R"([true,"triggerExit"])");
  EXPECT_EQ(Js("Math.round(units.get(mission.spawnUnit('t-72', 100, 0, 0)).position.x)"), "100");
}

TEST_F(Mission, SpawnsThePlayersUnitBuildingsAndMissileSpawners) {
  Play(R"(
    mission.spawnUnit('t-72', 0, 0, 0, 0, 4, true, 2);
    mission.spawnObject('bunker', 50, 0, 50);
    mission.spawnObject('', 0, 0, 0, 0, '{"missileDirection": 90, "missileDistance": 4000, "missileHeight": 1500}');
    mission.spawnObject('', 0, 0, 0, 0, '{"missileDirection": 0, "totalWaves": 7}');)");
  const IUnit& tank = *game.PlayerUnit();
  EXPECT_EQ(tank.seatSystem->GetFirstGunnerSeat()->CurrentUser(), SeatUser::Player);
  EXPECT_EQ(tank.seatSystem->GetFirstDriverSeat()->CurrentUser(), SeatUser::AI);
  EXPECT_EQ(tank.playerMaxHp, 2 * tank.sourcePrefab->GetComponent<IUnit>()->playerMaxHp);
  EXPECT_EQ(Js("mission.getSurfaceHeight(50, 50) > 3"), "true");
  // A direction of 90 degrees lies along positive x, so 4000 m out and 1500 m up is (4000, 1500,
  // 0).
  EXPECT_LT(Distance(SceneObject::Find("MissileSpawnPoint")->Position(), {4000, 1500, 0}), 0.1f);
  EXPECT_EQ(FindComponent<MissileWaveSpawner>()->totalWaves, 7);
}

// A wingman keeps to its slot on the leader until an enemy aircraft shows, and then breaks off to fight it.
TEST_F(Mission, AWingmanFormsUpOnItsLeaderAndBreaksOffForABandit) {
  Play(R"(
    globalThis.lead = mission.spawnUnit('f-16', 0, 1500, 0, 0, 4);
    globalThis.wing = mission.spawnUnit('f-16', 200, 1450, -250, 0, 4);
    globalThis.formed = units.formation(wing, lead, 60, 0, -60);
    globalThis.refused = [units.formation(mission.spawnUnit('t-72', 0, 0, -3000, 0, 4), lead, 0, 0, 0),
                          units.formation(lead, lead, 0, 0, 0)];)");
  EXPECT_EQ(Js("[formed, refused]"), "[true,[false,false]]");
  Ref<FlightAIFighter> wing;
  // The leader is a fighter too, so the wingman is told apart by its state. This has to happen
  // before the bandit appears, when it leaves that state.
  for (const auto fighter : FindComponents<FlightAIFighter>()) {
    if (fighter->state == FighterState::Formation) wing = fighter;
  }
  ASSERT_TRUE(wing);
  game.Run(60);
  EXPECT_EQ(wing->state, FighterState::Formation);
  EXPECT_LT(wing->formation.LastError().Length(), 50);  // it starts 190 m from the slot

  Js("mission.spawnUnit('mig-29', 0, 1500, 6000, 180, 3)");
  EXPECT_TRUE(game.RunUntil([&] { return wing->combatMode == CombatMode::Dogfight; }, 30));
  EXPECT_NE(wing->state, FighterState::Formation);
}

// A loss may name its cause in words of the script's own, cut to a label's length; `fail` handed over as a handler,
// which is given the event, names none, rather than showing the event on the defeat screen.
TEST_F(Mission, ALossNamesItsCauseOnlyInWords) {
  Play("mission.manual(); globalThis.gate = world.create('empty', {collider: 'trigger', colliderRadius: 3});");
  const std::string longWords(ScriptValue::MAX_TEXT_LENGTH + 10, 'w');
  const struct {
    std::string call, reason;
  } cases[] = {{"mission.fail()", ""},
               {"mission.fail('Result-ColumnGotAway')", "Result-ColumnGotAway"},
               {"mission.fail('The bridge fell')", "The bridge fell"},
               {"mission.fail(null)", ""},
               {"mission.fail(7)", ""},
               {"mission.fail({k: 'click', h: gate.h})", ""},
               {fmt::format("mission.fail('{}')", longWords), longWords.substr(0, ScriptValue::MAX_TEXT_LENGTH)}};
  for (const auto& [call, reason] : cases) {
    SCOPED_TRACE(call.substr(0, 60));
    // Both fields are reset to the opposite of what a loss without a reason leaves, so that no
    // case passes on the result of the one before it.
    Stage::Instance->defeatReasonKey.clear();
    Stage::Instance->winFlag = true;
    Js(call);
    EXPECT_FALSE(Stage::Instance->winFlag);
    EXPECT_TRUE(Stage::Instance->winConditionManual);
    const std::string& named = Stage::Instance->defeatReasonKey;
    // A plain truth check keeps the overlong text out of a failure message, which shows its first
    // 60 letters and its size instead.
    EXPECT_TRUE(named == reason) << named.substr(0, 60) << " of " << named.size() << " bytes";
  }
}

TEST_F(Mission, APresentingPeerNeitherSpawnsNorDecides) {
  // The mode has to be on before the script is parsed, because eliminateAll runs while it loads.
  // Afterwards neither that call nor the win inside SpawnUnits may have left a mark on the stage.
  TessarelJSConverter::PresentationMode() = true;
  Converter().ParseMapName(
      "mission.eliminateAll(); function SpawnUnits() { mission.spawnUnit('t-72', 0, 0, 0); mission.win(); }");
  Converter().ExecuteSpawnUnitsGameplay();
  EXPECT_EQ(Stage::Instance->winCondition, WinConditionType::Manual);
  EXPECT_FALSE(Stage::Instance->winConditionManual);
  EXPECT_TRUE(Stage::Instance->AllUnits().empty());
  EXPECT_FALSE(MissionApi::CurrentWorld());
}

TEST_F(Mission, PhrasesFollowThePlayersLanguageAndTextStaysAsWritten) {
  // The four labels cover arguments in a list, a key missing from the tables, which shows as
  // written, and a single argument without a list. The last label then gets plain text, whose {0}
  // must stay and which must not change with the language.
  Play(R"(
    globalThis.shown = [
      hud.text({key: 'Mission-Targets', args: [3]}),
      hud.button({key: 'Hud-DroneWaves', args: [1, 5, 4]}),
      hud.text({key: 'Take {0} and {{that}}'}),
      hud.text({key: 'Mission-Ships', args: 2}),
    ];
    hud.set(shown[3], {text: 'Ships: {0}'});
    globalThis.said = () => game.text('Mission-BreakThrough', 20);
    Battle.destroyAll([mission.spawnUnit('t-72', 50, 0, 0)], 'Tanks left');)");
  game.Step(30);
  const auto board = MissionApi::CurrentWorld()->Node().GetComponentsInChildren<Text>();
  EXPECT_TRUE(std::ranges::any_of(board, [](Ref<Text> label) { return label->GetText() == "Tanks left: 1"; }))
      << "words that are no key are counted as they stand";
  const auto texts = [] {
    std::vector<std::string> shown;
    for (int index = 0; index < 4; ++index) {
      const int handle = Json::Parse(Js(fmt::format("shown[{}].h", index))).AsInt();
      shown.push_back(MissionApi::Handles().Find(handle).As<SceneObject>()->GetComponentInChildren<Text>()->GetText());
    }
    shown.push_back(Json::Parse(Js("said()")).AsString());
    return shown;
  };
  EXPECT_THAT(texts(), testing::ElementsAre("Targets: 3", "Wave 1 of 5  \u00b7  Hostiles: 4", "Take {0} and {{that}}",
                                            "Ships: {0}", "They break through in 20 seconds"));
  ASSERT_TRUE(Localization::SetLocale("de"));
  game.Step(1);
  EXPECT_THAT(texts(), testing::ElementsAre("Ziele: 3", "Welle 1 von 5  \u00b7  Feinde: 4", "Take {0} and {{that}}",
                                            "Ships: {0}", "In 20 Sekunden brechen sie durch"));
  // The locale is set for the whole process, so it is put back for the tests that run after this
  // one.
  Localization::SetLocale(Localization::DEFAULT_LOCALE);
}

// A banner, status line or counter of the game's own missions that is no key would show in English to everyone, and
// a misspelt key as the key itself.
TEST_F(Mission, TheGamesOwnMissionsSayEverythingThroughTheStringTables) {
  // Captures the first quoted text of each call that shows words, with or without a list around
  // it: both status('Mission-Ships') and status(['Mission-Ships', 2]) give Mission-Ships. For
  // destroyAll it first skips the targets, up to their comma.
  const std::regex phrase(R"re((?:announce\(|status\(|call:|fail\(|destroyAll\([^,]+,)\s*\[?\s*'([^']*)')re");
  // Finds keys anywhere else in a script, so a misspelt one fails even outside the calls above.
  const std::regex key(R"re('((?:Mission|Hud)-\w+)')re");
  const auto scripts = Assets::List("missions", ".js");
  ASSERT_GE(scripts.size(), 14u);
  int phrases = 0;
  for (const std::string& path : scripts) {
    const std::string script = Assets::ReadFile(path + ".js").value_or("");
    const auto eachQuoted = [&](const std::regex& pattern, auto visit) {
      for (auto match = std::sregex_iterator(script.begin(), script.end(), pattern); match != std::sregex_iterator();
           ++match) {
        visit((*match)[1].str());
      }
    };
    const auto isKey = [&](const std::string& text) {
      EXPECT_TRUE(Localization::Has(text)) << path << ": '" << text << "'";
    };
    eachQuoted(phrase, [&](const std::string& text) {
      isKey(text);
      ++phrases;
    });
    eachQuoted(key, isKey);
  }
  EXPECT_GE(phrases, 40) << "the pattern no longer finds what the scripts show";
}

TEST_F(Mission, AHostileScriptCostsALineOfTheLog) {
  const std::pair<const char*, const char*> ATTACKS[] = {
      {"for (;;) try { for (;;); } catch {}", "stopped: the script ran too long"},
      {"(function down() { down(); })()", "InternalError: too much recursion"},
      {"(function next() { Promise.resolve().then(next); })()", "stopped: the script"},
      {"for (const kept = [];;) kept.push(new Uint8Array(1 << 25))", "stopped: the script used too much memory"},
      {"for (let i = 0; i < 1e6; i++) try { world.create('empty'); } catch {}",
       "stopped: the script made more than 2000 objects"},
      {"game.onUpdate(() => { for (const end = Date.now() + 40; Date.now() < end;); })",
       "stopped: the script took more than 0.6 s of its last 60 frames"},
      {"console.log('x'.repeat(2 ** 29))", "RangeError: out of memory"},
      {"eval(' '.repeat(3e7))", "RangeError: the code is too long"},
      {"mission.setUnitPath(null, '0,0,0;'.repeat(3e6))", "the arguments are longer than 1048576 letters"},
      {"for (;;) hud.button({text: 'x'.repeat(4000)})", "stopped: the script made more than 20000 letters of HUD text"},
      {"for (;;) world.create('camera')", "stopped: the script made more than 4 cameras"},
  };
  for (const bool whileLoading : {false, true}) {
    for (const auto& [attack, expected] : ATTACKS) {
      std::vector<std::string> lines;
      // Connected before Play, so that a line logged during loading is caught. The list is
      // declared first because the listener writes to it and must not outlive it.
      const Connection logged =
          Log::Written().Connect([&](LogLevel, std::string_view line) { lines.emplace_back(line); });
      // Each script runs once as the mission loads and once from a timer, as both ways in must be
      // bounded.
      Play(whileLoading ? std::string(attack) : fmt::format("setTimeout(() => {{ {} }});", attack));
      // The limit on time looks at 60 frames, so a few more are run. At 40 ms a frame, the
      // sixteenth brings the total to 640 ms, past the 0.6 s allowed.
      game.Step(70);
      EXPECT_THAT(lines, testing::ElementsAre(testing::HasSubstr(expected))) << attack;
    }
  }
}

// Whatever a script makes costs the game in every frame after: a collider against the ground's triangles, a salvo.
TEST_F(Mission, BoundsTheSizeOfWhatAScriptMakes) {
  // What counts is the width after scaling. A radius of 50 is 100 m across and passes, but at
  // scale 3 it is 300 m and is refused; a radius of 99 makes 198 m and passes.
  Play(R"(
    globalThis.said = [];
    const tell = make => { try { make(); said.push('made'); } catch (error) { said.push(error.message); } };
    tell(() => world.create('sphere', {colliderRadius: 1000, body: {mass: 1}}));
    tell(() => world.create('cube', {scale: 300}));
    globalThis.ball = world.create('sphere', {colliderRadius: 50});
    tell(() => world.set(ball, {scale: 3}));
    tell(() => world.create('sphere', {colliderRadius: 99, body: {}}));
    mission.spawnObject('', 0, 0, 0, 0, '{"missileDirection": 90, "missileDistance": 4000, "spawnCount": 1e9}');)");
  const std::string refused = R"("world.create: a collider is more than 200 m across")";
  EXPECT_EQ(Js("said"), fmt::format(R"([{0},{0},"world.set: a collider is more than 200 m across","made"])", refused));
  EXPECT_EQ(Js("world.get(ball).scale.x"), "3");
  // The refused creations took no handle, so 1 is the ball. It keeps its new scale but has lost
  // its collider.
  EXPECT_FALSE(MissionApi::Handles().Find(1).As<SceneObject>()->GetComponent<Collider>());
  // Too many salvos are cut to the limit without an error, unlike a collider that is too wide.
  EXPECT_EQ(FindComponent<MissileAndCounterMissilePairSpawner>()->spawnCount, MissionApi::MAX_SALVOS);
  EXPECT_FALSE(MissionSandbox::Current()->IsStopped());
}

// A match holds a thousand units: a script may have that many, and is told when it asks for more, and goes on.
TEST_F(Mission, AScriptMayHaveAsManyUnitsAsAMatchHoldsAndHearsOfMore) {
  Converter().ParseMapName(R"(function Init() {} function SpawnUnits() {
      for (let i = 0; i < 1000; i++) mission.spawnUnit('t-72', i, 0, 0);
      try { mission.spawnUnit('t-72', 0, 0, 0); } catch (error) { console.log(error.message); } })");
  EXPECT_EQ(Converter().ExecuteSpawnUnits().size(), 1000u);
  EXPECT_TRUE(game.Logged("[Mission] mission.spawnUnit: there are 1000 units already"));
  EXPECT_FALSE(MissionSandbox::Current()->IsStopped());
}

// What is destroyed is freed only at the end of the frame, and until then it costs memory as if it lived.
TEST_F(Mission, WhatIsDestroyedCountsUntilTheFrameEnds) {
  // No more than one object is alive at a time, so the limit of 2000 living ones never applies
  // here, and the separate count for the frame has to end the loop.
  Play("for (;;) world.destroy(world.create('empty'))");
  EXPECT_TRUE(game.Logged("stopped: the script made more than 4000 objects in one frame"));
}

TEST_F(Mission, OnlyWhatStillExistsCountsAndSurplusLinesAreDropped) {
  // The 3000 objects, half of them cameras, pass the limits for living ones but stay below 4000 a
  // frame. The five labels hold 5 times 4000 letters, exactly the 20000 allowed, so their new text
  // must replace the old in the count and not add to it. The last loop writes 2001 lines, one more
  // than is kept.
  Play(R"(
    for (let i = 0; i < 3000; i++) world.destroy(world.create(i % 2 ? 'empty' : 'camera'));
    for (let i = 0; i < 50; i++) hud.destroy(hud.text({text: 'x'.repeat(4000)}));
    const labels = Array.from({length: 5}, () => hud.text({text: 'x'.repeat(4000)}));
    labels.forEach(label => hud.set(label, {text: 'y'.repeat(4000)}));
    for (let i = 0; i <= 2000; i++) console.log(`line ${i}.`);)");
  EXPECT_FALSE(MissionSandbox::Current()->IsStopped());
  EXPECT_TRUE(game.Logged("line 1999."));
  EXPECT_FALSE(game.Logged("line 2000."));
}

}  // namespace
}  // namespace velkor
