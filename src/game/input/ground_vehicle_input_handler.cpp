/*
 * Passes the driver's four axes to the simple and the geared drive model, each only if present,
 * and tells the geared one when a player is at the wheel.
 */
#include "game/input/ground_vehicle_input_handler.h"

#include "engine/scene/register.h"
#include "game/units/ground/geared_vehicle_physics.h"
#include "game/units/ground/simple_vehicle_physics.h"

namespace velkor {
namespace {
const RegisterTypes<GroundVehicleInputHandler> registered;
}  // namespace

void GroundVehicleInputHandler::Awake() {
  _simpleVehicle = GetComponent<SimpleVehiclePhysics>();
  _gearedVehicle = GetComponent<GearedVehiclePhysics>();
}

void GroundVehicleInputHandler::OnEnable() {
  InputHandlerInterface::OnEnable();
  if (_gearedVehicle) _gearedVehicle->playerDriving = true;
}

void GroundVehicleInputHandler::OnDisable() {
  // The base class centres the controls through ResetControls first, while the geared model still
  // counts as player-driven.
  InputHandlerInterface::OnDisable();
  if (_gearedVehicle) _gearedVehicle->playerDriving = false;
}

void GroundVehicleInputHandler::CreateInput() {
  BindCommonActions();
  // A change of one axis reads all four again, since the simple model needs throttle and brake
  // together: throttle 1 with brake 0.4 gives 0.6, and releasing the brake gives 1 again.
  const auto drive = [this] {
    Drive(Action("Steering").Axis(), Action("Throttle").Axis(), Action("Brake").Axis(), Action("Handbrake").Axis());
  };
  for (const auto* action : {"Steering", "Throttle", "Brake", "Handbrake"}) Follow(action, drive);
}

void GroundVehicleInputHandler::Drive(float steering, float throttle, float brake, float handbrake) const {
  if (_simpleVehicle) {
    _simpleVehicle->steerInput = steering;
    _simpleVehicle->throttleInput = throttle - brake;
  }
  if (_gearedVehicle) {
    _gearedVehicle->steerInput = steering;
    _gearedVehicle->throttleInput = throttle;
    _gearedVehicle->brakeInput = brake;
    _gearedVehicle->handbrakeInput = handbrake;
  }
}

}  // namespace velkor
