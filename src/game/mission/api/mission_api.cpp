/*
 * Takes an operation's name and JSON arguments, runs the function behind it and turns the result
 * or the exception into a JSON reply. Handles, waiting events, the script world and the log count
 * share one Round, which Reset clears as a whole, while the mission context is kept apart and
 * outlives it. Events queue up until the next game.frame takes them all.
 */
#include "game/mission/api/mission_api.h"

#include "engine/base/log.h"
#include "engine/physics/collider.h"
#include "engine/scene/clock.h"
#include "engine/scene/world_local.h"
#include "game/core/runtime/unit.h"
#include "game/core/stage/stage.h"
#include "game/mission/api/script_operations.h"
#include "game/mission/mission_context.h"
#include "game/mission/mission_sandbox.h"
#include "game/mission/mission_world.h"
#include "game/mission/tessarel_js_converter.h"

namespace velkor::MissionApi {
namespace {

constexpr std::size_t MAX_PENDING_EVENTS = 4096;  // they pile up once no script is there to take them

/// All that belongs to one run of one script.
struct Round {
  HandleTable handles;
  std::vector<Json> pendingEvents;
  Ref<MissionWorld> world;
  int loggedLines = 0;
};

WorldLocal<Round> round;
WorldLocal<std::shared_ptr<MissionContext>> context;

// Call returns this text as it is, so it must have the members of TakeFrame's reply, already
// wrapped in "v": a delta of 0.5 at time 3.5 gives {"v":{"dt":0.5,"time":3.5,"events":[]}}.
std::string QuietFrameReply() {
  return fmt::format(R"({{"v":{{"dt":{},"time":{},"events":[]}}}})", Time::Delta(), Time::Now());
}

Json TakeFrame() {
  // The exchange empties the queue in the same step, so no event is delivered twice.
  return Json::Object(
      {{"dt", Time::Delta()}, {"time", Time::Now()}, {"events", Json::Array(std::exchange(round->pendingEvents, {}))}});
}

Json CallMission(std::string_view name, const ScriptArgs& args) {
  // This copy shares ownership for the length of the call, so a method that leads to SetContext
  // cannot destroy the object it runs on.
  const std::shared_ptr<MissionContext> mission = *context;
  if (!mission) throw MissionApiException("no mission is running");
  if (name == "isGameplay") return mission->isGameplay;
  return FindFunction(MissionMethods(), name).call(*mission, args);
}

Json Dispatch(std::string_view op, const ScriptArgs& args) {
  if (op == "game.frame") return TakeFrame();
  // The name splits at its first dot: "world.create" is "create" in the group "world".
  const std::size_t dot = op.find('.');
  if (dot == op.npos) throw MissionApiException("unknown function");
  const std::string_view group = op.substr(0, dot), name = op.substr(dot + 1);
  if (group == "mission") return CallMission(name, args);
  return FindFunction(FindFunction(OperationGroups(), group).operations, name).call(args);
}

std::string ErrorReply(std::string_view op, const std::exception& error) {
  return Json::Object({{"e", EncodeUtf8(DecodeUtf8(fmt::format("{}: {}", op, error.what())))}}).Dump();
}

}  // namespace

std::string Call(std::string_view op, std::string_view argsJson) {
  if (op == "game.frame" && round->pendingEvents.empty()) return QuietFrameReply();
  try {
    return Json::Object({{"v", Dispatch(op, ScriptArgs(argsJson, round->handles))}}).Dump();
  } catch (const MissionApiException& error) {
    return ErrorReply(op, error);
  } catch (const JsonError& error) {
    return ErrorReply(op, error);
  } catch (const std::exception& error) {
    // Only unexpected exceptions reach this handler and are logged; the two kinds above go back to
    // the script alone.
    LogLine(fmt::format("[MissionApi] {} failed: {}", op, error.what()));
    return ErrorReply(op, error);
  }
}

// Lists what the tables hold, so game.frame and mission.isGameplay, which are answered before any
// table is searched, do not appear.
std::string Ops() {
  Json groups = Json::Object({{"mission", NamesOf(MissionMethods())}});
  for (const OperationGroup& group : OperationGroups()) groups.Set(group.name, NamesOf(group.operations));
  return groups.Dump();
}

void Reset() {
  // This must come before the round is cleared, which drops the reference to the world.
  if (round->world) DestroyImmediate(round->world->Node());
  *round = {};
}

void SetContext(std::shared_ptr<MissionContext> mission) { *context = std::move(mission); }

HandleTable& Handles() { return round->handles; }

void QueueEvent(Json event) {
  // When the queue is full the new event is dropped and the waiting ones stay.
  if (round->pendingEvents.size() < MAX_PENDING_EVENTS) round->pendingEvents.push_back(std::move(event));
}

Json Partner(Ref<Collider> other) {
  const Ref<IUnit> unit = other ? IUnit::Of(*other) : nullptr;
  // An object without a handle is reported as null and is not given one here.
  const bool isKnown = other && Handles().TryHandleOf(other->Node());
  return Json::Object({{"object", isKnown ? Handles().HandleToken(other->Node()) : Json()},
                       {"unit", Handles().HandleToken(unit)},
                       {"player", unit && unit->IsPlayerUnit()}});
}

MissionWorld& EnsureWorld() {
  // A world that exists is returned at once; the conditions below apply only to making one.
  if (round->world) return *round->world;
  if (!*context || !(*context)->isGameplay || TessarelJSConverter::PresentationMode()) {
    throw MissionApiException("only while the mission is being played");
  }
  round->world = SceneObject::Create("MissionWorld", Stage::Root())->AddComponent<MissionWorld>();
  return *round->world;
}

Ref<MissionWorld> CurrentWorld() { return round->world; }

void LogLine(std::string_view line, bool warning) {
  if (round->loggedLines >= MAX_LOG_LINES) return;
  ++round->loggedLines;
  Log::Write(warning ? LogLevel::Warning : LogLevel::Info, ScriptValue::ToLabel(line));
}

void RequireRoom(std::size_t count, int limit, std::string_view what) {
  // The count is taken before the new item is added: with a limit of 4, counts 0 to 3 pass and 4
  // is refused.
  if (std::cmp_less(count, limit)) return;
  const std::string reason = fmt::format("the script made more than {} {}", limit, what);
  // The sandbox is stopped before the throw, so catching the error does not let the script carry
  // on.
  if (const auto sandbox = MissionSandbox::Current()) sandbox->Stop(reason);
  throw MissionApiException(reason);
}

}  // namespace velkor::MissionApi

namespace velkor::MissionApi {

// Draws the line where RequireRoom does, but leaves the sandbox running.
void RefuseBeyond(std::size_t count, int limit, std::string_view what) {
  if (std::cmp_greater_equal(count, limit))
    throw MissionApiException(fmt::format("there are {} {} already", limit, what));
}

}  // namespace velkor::MissionApi
