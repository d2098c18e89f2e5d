/*
 * Builds live actions from an asset and feeds them the device snapshots for as long as the map is
 * enabled. The connection to the devices is also the record of being enabled.
 */
#include "engine/input/action_map.h"

#include "engine/input/devices.h"
#include "engine/scene/fields.h"

namespace velkor {
namespace {

const ActionMapAsset& Require(std::string_view path) {
  const auto asset = Assets::Load<ActionMapAsset>(path);
  if (!asset) throw ContentError(fmt::format("{}: no such action map", path));
  return *asset;
}

}  // namespace

ActionMap::ActionMap(const ActionMapAsset& asset) : _path(asset.Path()) {
  // The list does not change after this, so references to its actions last as long as the map.
  for (const auto& [name, definition] : asset.actions) _actions.emplace_back(name, definition);
}

ActionMap::ActionMap(std::string_view assetPath) : ActionMap(Require(assetPath)) {}

InputAction& ActionMap::operator[](std::string_view name) {
  if (InputAction* action = Find(name)) return *action;
  throw ContentError(fmt::format("{}: no action is named \"{}\"", _path, name));
}

InputAction* ActionMap::Find(std::string_view name) {
  const auto found = std::ranges::find(_actions, name, &InputAction::Name);
  return found == _actions.end() ? nullptr : &*found;
}

void ActionMap::Enable(Held held) {
  if (IsEnabled()) return;
  Devices& devices = Devices::Get();
  // Each action first takes in what is held now, before any change is heard.
  for (InputAction& action : _actions) action.Enable(devices.Controls(), held == Held::WaitForRelease);
  _listening = devices.controlsChanged.Connect([this](const ControlSnapshot& controls) {
    for (InputAction& action : _actions) action.Evaluate(controls);
  });
}

void ActionMap::Disable() {
  // Stops listening first, so no snapshot reaches an action that is being disabled.
  _listening = {};
  for (InputAction& action : _actions) action.Disable();
}

}  // namespace velkor
