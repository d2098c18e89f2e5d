/*
 * Defines the operations that scripts call outside the mission group, and gathers them, with the
 * input ones, into named groups. Each reads its arguments by position from ScriptArgs, acts on the
 * live game and returns a value, a handle or nothing; what it throws becomes an error reply in
 * MissionApi::Call. Objects are known to scripts only by handles from the table in the arguments,
 * so whatever destroys an object must also forget its handles. Making or changing world and HUD
 * objects goes through EnsureWorld, which may refuse.
 */
#include "game/mission/api/script_operations.h"

#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/scene/clock.h"
#include "engine/ui/localization.h"
#include "game/core/catalog/game_asset_catalog.h"
#include "game/core/runtime/floating_origin.h"
#include "game/core/stage/stage.h"
#include "game/mission/api/mission_api.h"
#include "game/mission/cinematic_manager.h"
#include "game/mission/mission_world.h"
#include "game/mission/unit_orders.h"
#include "game/units/air/aircraft.h"
#include "game/units/air/aircraft_kel.h"
#include "game/weapons/player.h"

namespace velkor {
namespace {

using namespace ScriptValue;
using Args = const ScriptArgs&;
using MissionApi::EnsureWorld;

Json MainCamera(Args) {
  const Ref<Camera> camera = Camera::Main();
  // Without a main camera the reply is null, not an error.
  return camera ? Json::Object({{"position", Vec(camera->Position())}, {"forward", Direction(camera->Forward())}})
                : Json();
}

/// A string table's text in the player's language, with {0}, {1}, ... from the arguments after the key.
Json LocalText(Args args) {
  std::vector<std::string> arguments;
  // Argument 0 is the key, so the placeholders are one behind: argument 1 fills {0} and argument 2
  // fills {1}.
  for (int index = 1; index < args.Count(); ++index) arguments.push_back(args.Label(index));
  return ToLabel(Localization::Format(Localization::Get(args.Label(0)), arguments));
}

std::vector<Operation> GameOperations() {
  return {{"time", [](Args) { return Time::Now(); }},
          {"text", LocalText},
          {"log", [](Args args) { MissionApi::LogLine("[Mission] " + args.Label(0), /*warning=*/false); }},
          {"camera", MainCamera}};
}

SceneObject& Subject(Args args) { return *args.Resolve<SceneObject>(0); }

Json CreateObject(Args args) {
  // This comes first, so when no world may be made the call fails before its arguments are looked
  // at.
  MissionWorld& world = EnsureWorld();
  const Json& options = args.Options(1);
  const Json& parent = options["parent"];
  return args.handles.HandleToken(world.Create(args.Label(0, "cube"), options,
                                               parent.IsNull() ? nullptr : args.handles.Resolve<SceneObject>(parent)));
}

Json DescribeObject(Args args) {
  const SceneObject& object = Subject(args);
  return Json::Object({{"position", Vec(object.Position())},
                       {"rotation", Euler(object.Rotation())},
                       {"scale", Direction(object.LocalScale())},
                       {"visible", object.IsActiveSelf()}});
}

// Goes through the whole subtree, because destroying an object takes its children along and a
// script may hold handles to them.
void ForgetTree(SceneObject& object, HandleTable& handles) {
  handles.Forget(object);
  for (const auto child : object.Children()) ForgetTree(*child, handles);
}

void DestroyObject(Args args) {
  SceneObject& object = Subject(args);
  // The handles must go first: once the object is destroyed there are no children left to walk.
  ForgetTree(object, args.handles);
  DestroyImmediate(object);
}

std::vector<Operation> WorldOperations() {
  // Every operation here but create takes the object's handle as argument 0. Reading with get and
  // destroying do not ask for the script world, so neither depends on whether one may be made.
  return {{"create", CreateObject},
          {"set", [](Args args) { EnsureWorld().Apply(Subject(args), args.Options(1)); }},
          {"get", DescribeObject},
          {"destroy", DestroyObject},
          {"watch", [](Args args) { EnsureWorld().Watch(Subject(args), HandleTable::HandleNumber(args[0])); }},
          {"setVelocity", [](Args args) { EnsureWorld().BodyOf(Subject(args)).SetVelocity(args.Velocity(1)); }},
          {"velocity", [](Args args) { return Direction(EnsureWorld().BodyOf(Subject(args)).Velocity()); }}};
}

std::vector<Operation> HudOperations() {
  // HUD elements are scene objects with handles like any other, so DestroyObject serves them too.
  return {{"text", [](Args args) { return args.handles.HandleToken(EnsureWorld().HudText(args.Options(0))); }},
          {"panel", [](Args args) { return args.handles.HandleToken(EnsureWorld().HudPanel(args.Options(0))); }},
          {"button", [](Args args) { return args.handles.HandleToken(EnsureWorld().HudButton(args.Options(0))); }},
          {"set", [](Args args) { EnsureWorld().HudApply(Subject(args), args.Options(1)); }},
          {"destroy", DestroyObject}};
}

// The unit is looked up on each call and not kept, so a change of unit takes effect with the next
// operation.
IUnit& RequirePlayerUnit() {
  if (const Ref<IUnit> unit = Player::CurrentUnit()) return *unit;
  throw MissionApiException("there is no player unit");
}

void SetPlayerPosition(Args args) {
  IUnit& unit = RequirePlayerUnit();
  // All three coordinates are read before the unit moves, and they stay in double precision until
  // ToScene has brought them into the scene's shifted space.
  const Vec3d point{ToMeasure(args.Required(0)), ToMeasure(args.Required(1)), ToMeasure(args.Required(2))};
  unit.PlaceAt(FloatingOrigin::ToScene(point), unit.Rotation());
}

void SetPlayerVelocity(Args args) {
  const Ref<Rigidbody> body = RequirePlayerUnit().rigidbody;
  // While puppet keeps the body kinematic, or if there is no body, the call does nothing and
  // reports no error.
  if (body && !body->IsKinematic()) body->SetVelocity(args.Velocity(0));
}

void SetPlayerRotation(Args args) {
  IUnit& unit = RequirePlayerUnit();
  // The unit is placed where it already stands, so only its rotation changes.
  unit.PlaceAt(unit.Position(), Quat::Euler(args.Vector(0)));
}

void Puppet(Args args) {
  IUnit& unit = RequirePlayerUnit();
  // Calling without an argument counts as false and gives control back to the game.
  const bool scripted = args[0].BoolOr(false);
  const auto jet = Ref(unit).As<AircraftKel>();
  // The aircraft component is switched together with the body below, so that it does not go on
  // flying a unit the script is moving.
  if (jet && jet->aircraft) jet->aircraft->SetEnabled(!scripted);
  if (unit.rigidbody) unit.rigidbody->SetKinematic(scripted);
}

std::vector<Operation> PlayerOperations() {
  // Only unit goes without RequirePlayerUnit, so a script can use it to ask whether there is a
  // player unit at all.
  return {{"unit", [](Args args) { return args.handles.HandleToken(Player::CurrentUnit()); }},
          {"position", [](Args) { return Vec(RequirePlayerUnit().Position()); }},
          {"rotation", [](Args) { return Euler(RequirePlayerUnit().Rotation()); }},
          {"forward", [](Args) { return Direction(RequirePlayerUnit().Forward()); }},
          {"velocity", [](Args) { return Direction(RequirePlayerUnit().Velocity()); }},
          {"setPosition", SetPlayerPosition},
          {"setVelocity", SetPlayerVelocity},
          {"setRotation", SetPlayerRotation},
          {"puppet", Puppet}};
}

Json UnitInfo(IUnit& unit, HandleTable& handles) {
  const bool isPlayer = unit.IsPlayerUnit();
  // Asking for the handle here means that listing units is enough to act on them later.
  return Json::Object({{"h", handles.Handle(unit)},
                       {"id", UnitAddressCatalog::ResolvePrefabName(unit.Node().Name())},
                       {"name", unit.unitName},
                       {"team", static_cast<int>(unit.team)},
                       {"type", EnumName(unit.GetUnitType())},
                       {"alive", unit.IsAlive()},
                       {"player", isPlayer},
                       {"hp", unit.currentHp},
                       {"maxHp", isPlayer ? unit.playerMaxHp : unit.maxHp},
                       {"position", Vec(unit.Position())}});
}

Json ListUnits(Args args) {
  Json records = Json::Array();
  // No stage gives an empty list, so a script can loop over the result without a check.
  if (!Stage::Instance) return records;
  for (const auto unit : Stage::Instance->AllUnits()) {
    if (unit) records.Push(UnitInfo(*unit, args.handles));
  }
  return records;
}

Json GetUnit(Args args) {
  const int handle = HandleTable::HandleNumber(args.Required(0));
  const auto unit = args.handles.Find(handle).As<IUnit>();
  // A unit that is gone gets a record and not an error: handle 7 then gives h 7, alive false and
  // gone true. Scripts can so keep polling a unit after its end.
  return unit ? UnitInfo(*unit, args.handles) : Json::Object({{"h", handle}, {"alive", false}, {"gone", true}});
}

void KillUnit(Args args) {
  const auto unit = args.Resolve<IUnit>(0);
  // Killing a dead unit does nothing, so Dead is not run a second time.
  if (!unit->IsAlive()) return;
  // The points go to zero before Dead runs, so that whatever it reads there already matches. The
  // player's unit is passed along and may be null.
  unit->currentHp = 0;
  unit->Dead(Player::CurrentUnit());
}

std::vector<Operation> UnitOperations() {
  // In formation, arguments 0 and 1 are units, and the vector starts at argument 2.
  return {{"list", ListUnits},
          {"get", GetUnit},
          {"dogfight", [](Args args) { return UnitOrders::Dogfight(*args.Resolve<IUnit>(0)); }},
          {"formation",
           [](Args args) {
             return UnitOrders::Formation(*args.Resolve<IUnit>(0), *args.Resolve<IUnit>(1), args.Vector(2));
           }},
          {"kill", KillUnit}};
}

// Every cine operation gets the manager through here, so without one they all fail with the same
// error.
CinematicManager& Cinematic() {
  if (const auto manager = CinematicManager::Instance()) return *manager;
  throw MissionApiException("no cinematic camera in this scene");
}

std::vector<Operation> CineOperations() {
  // A vector takes up three arguments from its index on: moveCamera reads one from 0 to 2, another
  // from 3 to 5 and a single number at 6. A change to one operation's arguments shifts the indices
  // after it.
  return {
      {"begin", [](Args) { Cinematic().Begin(); }},
      {"end", [](Args) { Cinematic().End(); }},
      {"setCamera", [](Args args) { Cinematic().SetCamera(args.Vector(0), args.Vector(3)); }},
      {"moveCamera", [](Args args) { Cinematic().MoveCamera(args.Vector(0), args.Vector(3), args.Number(6)); }},
      {"followUnit", [](Args args) { Cinematic().FollowTransform(args.Resolve<IUnit>(0)->Node(), args.Vector(1)); }},
      {"setFov", [](Args args) { Cinematic().SetFov(UsableFieldOfView(args.Number(0))); }},
      {"showSubtitle", [](Args args) { Cinematic().ShowSubtitle(args.Label(0), args.Number(1)); }},
      {"hideSubtitle", [](Args) { Cinematic().HideSubtitle(); }}};
}

}  // namespace

std::span<const OperationGroup> OperationGroups() {
  // The group's name is the part of an operation before the dot. The mission group is not here
  // because its methods need a context object, and MissionApi handles it before searching these.
  // The array is static, so the span and the entries found in it stay valid after the call.
  static const OperationGroup GROUPS[] = {{"game", GameOperations()},     {"world", WorldOperations()},
                                          {"hud", HudOperations()},       {"input", InputOperations()},
                                          {"player", PlayerOperations()}, {"units", UnitOperations()},
                                          {"cine", CineOperations()}};
  return GROUPS;
}

}  // namespace velkor
