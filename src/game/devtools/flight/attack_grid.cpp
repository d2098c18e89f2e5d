/*
 * Lays out a grid of cells in which AI aircraft attack ground vehicles, and judges after a set
 * time whether an aircraft has flown into the ground. SpawnCells builds the cells and their result
 * rows; each TestUnit then samples its two units, writes the outcome to its row and counts attack
 * runs from changes in the pilot's state. CrashWatch, added to each cell's aircraft, turns a
 * ground contact into a death, which the sampling then finds. TestScene keeps the clock and, when
 * time is up, combines the cells' testSuccess flags, logs the rows and finishes.
 */
#include "game/devtools/flight/attack_grid.h"

#include "engine/base/enum_names.h"
#include "engine/base/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/platform/screen.h"
#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/slider.h"
#include "game/ai/flight/flight_ai_fighter.h"
#include "game/core/runtime/floating_origin.h"
#include "game/core/runtime/unit.h"
#include "game/core/stage/spawn_manager.h"
#include "game/devtools/flight/museum_free_camera.h"

namespace velkor {
namespace {

/// Ends an aircraft of the grid that touches the ground. A unit loses only 1000 hit points to each ground contact, so
/// one made all but indestructible would fly on from a crash, and the grid could never fail.
class CrashWatch final : public Component {
 private:
  // Logging comes first, so that the line gives the pilot's state from before Judge may end the
  // unit.
  void OnContactEnter(const Collision& collision) override {
    NoteCollision(*collision.collider);
    Judge(*collision.collider);
  }
  void OnTriggerEnter(Collider& other) override { Judge(other); }

  static constexpr float COLLISION_LOG_INTERVAL = 1;  // seconds: one line for each collision, not for each part

  // A collision in the air throws both aircraft off their flight, and often into the ground later: the log says why.
  void NoteCollision(const Collider& other) {
    const auto unit = GetComponent<IUnit>(), hit = IUnit::Of(other);
    // Only contact with another aircraft gets through: `hit == unit` drops the aircraft's own
    // colliders, and the type test drops ground vehicles.
    if (!unit || !hit || hit == unit || !IsAircraft(hit->GetUnitType())) return;
    if (Time::Now() < _nextCollisionLogTime) return;
    // The limit is kept per aircraft. After a line at 12.4 s this one logs nothing more until 13.4
    // s, even if it touches a different aircraft. When two aircraft of the grid collide, each has
    // its own CrashWatch and can log its own side.
    _nextCollisionLogTime = Time::Now() + COLLISION_LOG_INTERVAL;
    Log::Info("[TestUnit] {} ({}) collided with {} ({}) at {:.1f} s, {:.0f} m up", CellOf(*unit), StateOf(*unit),
              CellOf(*hit), StateOf(*hit), Time::Now(), FloatingOrigin::AbsoluteY(unit->Position().y));
  }

  static std::string_view StateOf(const IUnit& unit) {
    const auto pilot = unit.GetComponent<FlightAIFighter>();
    return pilot ? EnumName(pilot->state) : "no pilot";
  }

  static std::string CellOf(const IUnit& unit) {
    // Units are spawned as children of their cell, so the parent's name is the cell's title, such
    // as "Test #3".
    return unit.Node().Parent() ? unit.Node().Parent()->Name() : unit.Name();
  }

  void Judge(Collider& other) {
    const auto unit = GetComponent<IUnit>();
    // A unit that is already dead is passed over, so further contacts of the wreck neither log
    // again nor repeat Dead.
    if (!unit || !unit->IsAlive() || !other.Node().HasTag(GROUND_TAG)) return;
    Log::Info("[TestUnit] {} flew into the ground at {:.1f} s", CellOf(*unit), Time::Now());
    // Set directly and not as damage: at 1000 points a contact, UNBREAKABLE would last for a
    // thousand contacts.
    unit->currentHp = 0;
    unit->Dead({});
  }

  float _nextCollisionLogTime = 0;
};

const RegisterTypes<TestUIItem, TestUnit, TestScene, CrashWatch> registered;

constexpr float WAY_ROAD_SCALE = 6;

// Deep enough to read on the light panel of the results.
constexpr Color GOOD{0.1f, 0.55f, 0.2f}, BAD{0.8f, 0.1f, 0.1f};
// Every pass that can raise the pilot's success flag is a run: a missile pass left out would count successes with no
// run behind them, and the share of good runs could then pass a grid whose other passes all missed.
constexpr FighterState ATTACK_RUNS[] = {FighterState::Attatk, FighterState::Bombing, FighterState::ShootingRocket,
                                        FighterState::ShootingMissile};

void Show(Ref<Text> label, std::string_view text, Color color) {
  if (!label) return;
  label->SetText(text);
  label->color = color;
}

void MakeUnbreakable(IUnit& unit, float hitPoints) { unit.maxHp = unit.currentHp = hitPoints; }

}  // namespace

void TestUIItem::Describe(Fields& fields) { VELKOR_FIELDS(fields, title, aircraftState, attackResult, result); }

void TestUIItem::Start() { Show(result, "-", Color::BLACK); }

void TestUnit::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, Aircraft, GroundVehicle, ui, aircraftPrefab, groundVehiclePrefab, aircraftOffset, wayRoadHeight,
                aircraftTeam, targetTeam);
}

void TestUnit::Start() {
  SpawnMissingUnits();
  if (!Aircraft || !GroundVehicle) return Log::Error("[TestUnit] {} lacks its aircraft or its target", Name());
  Aircraft->team = aircraftTeam;
  GroundVehicle->team = targetTeam;
  MakeUnbreakable(*Aircraft, UNBREAKABLE);
  MakeUnbreakable(*GroundVehicle, UNBREAKABLE);
  Aircraft->Node().AddComponent<CrashWatch>();
  _flightAIFighter = Aircraft->GetComponent<FlightAIFighter>();
  // Starting from the pilot's present state keeps a state it already holds from being counted as a
  // new run at the first sample.
  if (_flightAIFighter) lastState = _flightAIFighter->state;
}

// Can be called more than once: a unit that the cell already holds is kept, so the call from Start
// adds nothing to a cell that the grid has filled.
void TestUnit::SpawnMissingUnits() {
  const auto spawner = SpawnManager::Instance;
  if (!spawner) return;
  const Vec3 cell = Position();
  if (!GroundVehicle && groundVehiclePrefab) {
    GroundVehicle = spawner->SpawnGroundUnit(groundVehiclePrefab, cell, Rotation(), Node());
  }
  if (!Aircraft && aircraftPrefab) {
    // The offset is added in world axes, whatever the cell's rotation. With the default of (-3000,
    // 600, 0) the way to the cell is (3000, -600, 0); its horizontal part alone sets the heading,
    // so the aircraft starts level and not in a dive.
    const Vec3 start = cell + aircraftOffset;
    Aircraft = spawner->SpawnAirUnit(aircraftPrefab, start, Quat::LookRotation((cell - start).Horizontal()), Node(),
                                     wayRoadHeight, WAY_ROAD_SCALE);
  }
}

void TestUnit::Update() {
  if (Time::FrameCount() % SAMPLE_FRAMES == 0) Sample();
}

void TestUnit::Sample() {
  if (!Aircraft || !GroundVehicle || !_flightAIFighter) return;
  if (ui) Show(ui->aircraftState, fmt::format("state:{}", EnumName(_flightAIFighter->state)), Color::BLACK);

  const bool aircraftAlive = Aircraft->IsAlive(), targetAlive = GroundVehicle->IsAlive();
  // testSuccess is cleared only here and never set again, so a cell whose row later changes to
  // "Draw" still counts as failed.
  if (!aircraftAlive && targetAlive) {
    if (ui) Show(ui->result, "Fail", BAD);
    testSuccess = false;
    testDone = true;
  } else if (!aircraftAlive) {
    if (ui) Show(ui->result, "Draw", Color::BLACK);
    testDone = true;
  } else if (!targetAlive) {
    if (ui) Show(ui->result, "A win", GOOD);
    testDone = true;
  }

  CountAttackRuns();
  if (ui) {
    // With no runs yet the share is not computed, which avoids dividing by zero, and the text
    // stays green. Four good runs of five give 0.8 and are still good; three of four give 0.75 and
    // turn it red.
    const bool poor =
        attackTryCount > 0 && static_cast<float>(attackSuccessCount) / static_cast<float>(attackTryCount) < GOOD_SHARE;
    Show(ui->attackResult, fmt::format("attack:{}/{}", attackSuccessCount, attackTryCount), poor ? BAD : GOOD);
  }
}

// Must be called once per sample, since it compares the pilot's state with that of the previous
// sample.
void TestUnit::CountAttackRuns() {
  const FighterState state = _flightAIFighter->state;
  for (const FighterState run : ATTACK_RUNS) {
    // Only entering a pass counts. Samples of Bombing, Bombing, another state, Bombing make two
    // runs, and going straight from Bombing to ShootingRocket also starts a new one.
    if (state != run || lastState == run) continue;
    ++attackTryCount;
    ++runsByKind[run].flown;
    _lastRun = run;
  }
  // Reading the flag also clears it, so one success is not counted again at the next sample. It is
  // credited to the latest run, even if the pilot has since left that state, which is why the runs
  // are counted first.
  if (std::exchange(_flightAIFighter->test.attackSuccessFlag, false)) {
    ++attackSuccessCount;
    if (_lastRun != FighterState::None) ++runsByKind[_lastRun].reached;
  }
  lastState = state;
}

void TestScene::Describe(Fields& fields) {
  FlightScene::Describe(fields);
  VELKOR_FIELDS(fields, width, height, distance, TestUnitParent, TestUIItemParent, TestUIItemPrefab, TestUnitPrefab,
                result, progress, test1CrashOnGroundCheckTime, timeScale);
}

void TestScene::Start() {
  SpawnCells();
  Time::SetScale(timeScale);
  // The frame rate rises with the time scale, so that a frame still covers about 1/60 s of game
  // time: a scale of 3 asks for 180 frames a second.
  Screen::SetTargetFrameRate(static_cast<int>(timeScale * 60));
}

void TestScene::SpawnCells() {
  // A grid with no cells would pass, having flown nothing.
  if (!TestUnitPrefab || !TestUIItemPrefab) {
    Log::Error("[TestScene] the cell or the result row is missing");
    return Finish(false);
  }
  const auto aircraft = ChosenOr(TestUnitPrefab->aircraftPrefab);
  // Sample does nothing without a FlightAIFighter, so a grid of aircraft lacking one could never
  // fail; it is refused here instead.
  if (!aircraft || !aircraft->GetComponent<FlightAIFighter>()) {
    Log::Error("[TestScene] {} is no aircraft that an AI pilot attacks in", aircraft ? aircraft->Name() : "nothing");
    return Finish(false);
  }
  Log::Info("[TestScene] {} flies in every cell", aircraft->Name());
  int n = 1;
  // Numbers run along each column first. With the default 1 by 10 cells at 1100 m, "Test #1"
  // stands at z = 0 and "Test #10" at z = 9900.
  for (int c = 0; c < width; ++c) {
    for (int r = 0; r < height; ++r) {
      const std::string title = fmt::format("Test #{}", n);
      const auto row = Instantiate(TestUIItemPrefab, TestUIItemParent);
      if (row->title) row->title->SetText(title);
      const Vec3 place{distance * static_cast<float>(c), 0, distance * static_cast<float>(r)};
      const auto cell = Instantiate(TestUnitPrefab, place, {}, TestUnitParent);
      cell->Node().SetName(title);
      cell->aircraftPrefab = aircraft;
      // Has to follow the choice of aircraftPrefab, which it spawns from, and precede AddTarget,
      // which needs the aircraft to exist.
      cell->SpawnMissingUnits();
      cell->ui = row;
      if (freeCamera && cell->Aircraft) freeCamera->AddTarget(cell->Aircraft->Node(), title);
      ++n;
    }
  }
}

// Looks at testSuccess and not at testDone: a cell whose units are both still alive when time runs
// out has passed. Children without a TestUnit are ignored.
bool TestScene::AllCellsPassed() const {
  if (!TestUnitParent) return true;
  for (const auto& child : TestUnitParent->Children()) {
    const auto cell = child->GetComponent<TestUnit>();
    if (cell && !cell->testSuccess) return false;
  }
  return true;
}

void TestScene::Update() {
  _time += Time::Delta();
  if (progress) progress->SetValue(_time / test1CrashOnGroundCheckTime, Notify::No);
  if (_time <= test1CrashOnGroundCheckTime) return;

  const bool passed = AllCellsPassed();
  if (result) {
    result->SetText(passed ? "<color=green>Test 1 aircraft crash on ground : ok</color>"
                           : "<color=red>Test 1 aircraft crash on ground : failed</color>");
  }
  // The result text above goes on following the cells after the end, but the log and the verdict
  // are given once.
  if (IsDone()) return;
  LogCells();
  Finish(passed);
}

void TestScene::LogCells() const {
  if (!TestUnitParent) return;
  for (const auto& child : TestUnitParent->Children()) {
    const auto cell = child->GetComponent<TestUnit>();
    // The log repeats what the rows show, so a cell without a row has nothing to report.
    if (!cell || !cell->ui) continue;
    const auto text = [](Ref<Text> label) { return label ? label->GetText() : std::string(); };
    Log::Info("[TestScene] {} {} {} {}", text(cell->ui->title), text(cell->ui->aircraftState),
              text(cell->ui->attackResult), text(cell->ui->result));
    std::string kinds;
    // Only kinds that occurred are in the map. An entry such as "Bombing 2/3" means that two of
    // three bombing runs succeeded.
    for (const auto& [run, tally] : cell->runsByKind)
      kinds += fmt::format(" {} {}/{}", EnumName(run), tally.reached, tally.flown);
    Log::Info("[TestScene] {} runs by kind:{}", text(cell->ui->title), kinds);
  }
  Log::Info("[TestScene] Test 1 aircraft crash on ground : {}", AllCellsPassed() ? "ok" : "failed");
}

}  // namespace velkor
