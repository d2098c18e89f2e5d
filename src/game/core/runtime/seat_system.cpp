/*
 * Gathers a unit's seats, links them to it and answers who sits where. Awake links unit and seats
 * both ways, and collects the seats if none were listed. The lookups walk `vehicleSeats` in its
 * order, and entering a seat or switching to the next one builds on them.
 */
#include "game/core/runtime/seat_system.h"

#include "engine/scene/register.h"
#include "game/core/runtime/camera_rig.h"
#include "game/core/runtime/unit.h"

namespace velkor {
namespace {

const RegisterTypes<SeatSystem> registered;

template <class Seat>
Ref<Seat> First(const std::vector<Ref<VehicleSeat>>& seats) {
  for (const auto seat : seats) {
    if (seat.Is<Seat>()) return seat.As<Seat>();
  }
  return {};
}

template <class Seat>
Ref<Seat> Enter(Ref<Seat> seat, SeatUser user) {
  if (seat) seat->EnterSeat(user);
  return seat;
}

}  // namespace

void SeatSystem::Describe(Fields& fields) { VELKOR_FIELDS(fields, vehicleSeats); }

Ref<VehicleSeat> SeatSystem::GetPlayerSeat() const {
  for (const auto seat : vehicleSeats) {
    if (seat && seat->CurrentUser() == SeatUser::Player) return seat;
  }
  return {};
}

int SeatSystem::GetSeatIndex(Ref<VehicleSeat> seat) const {
  const auto found = std::ranges::find(vehicleSeats, seat);
  // An empty `seat` could match an empty entry in the list, so it is ruled out and gives -1.
  return seat && found != vehicleSeats.end() ? static_cast<int>(found - vehicleSeats.begin()) : -1;
}

Ref<VehicleSeat> SeatSystem::GetAnySeat() const { return First<VehicleSeat>(vehicleSeats); }
Ref<VehicleSeatDriver> SeatSystem::GetFirstDriverSeat() const {
  // The cached seat holds only for a list with the same storage and length; a unit with no
  // driver's seat searches at each call.
  const bool sameList = _firstDriverAmong == vehicleSeats.data() && _firstDriverListSize == vehicleSeats.size();
  if (!sameList || !_firstDriver) {
    _firstDriver = First<VehicleSeatDriver>(vehicleSeats);
    _firstDriverAmong = vehicleSeats.data();
    _firstDriverListSize = vehicleSeats.size();
  }
  return _firstDriver;
}
Ref<VehicleSeatGunner> SeatSystem::GetFirstGunnerSeat() const { return First<VehicleSeatGunner>(vehicleSeats); }
Ref<VehicleSeatDriver> SeatSystem::EnterFirstDriVehicleSeat(SeatUser user) { return Enter(GetFirstDriverSeat(), user); }
Ref<VehicleSeatGunner> SeatSystem::EnterFirstGunnerVehicleSeat(SeatUser user) {
  return Enter(GetFirstGunnerSeat(), user);
}

Ref<VehicleSeat> SeatSystem::PlayerSwitchToNextSeat() {
  const auto current = GetPlayerSeat();
  if (!current) return {};
  // Wraps round: of three seats, index 2 leads to (2 + 1) % 3 = 0. Just this one seat is tried, so
  // one without controls ends the switch instead of being skipped.
  const auto next = vehicleSeats[(GetSeatIndex(current) + 1) % vehicleSeats.size()];
  if (!next || next == current || !next->HasInputHandler()) return current;
  // The old seat is given up before the new one is taken, so that GetPlayerSeat does not find the
  // player in two.
  current->EnterSeat(SeatUser::AI);
  next->EnterSeat(SeatUser::Player);
  if (CameraRig::Instance) CameraRig::Instance->SetCamera(next);
  return next;
}

void SeatSystem::Awake() {
  parent = Node().GetComponentInParent<IUnit>();
  if (parent) parent->seatSystem = this;
  if (vehicleSeats.empty()) {
    vehicleSeats = Node().GetComponents<VehicleSeat>();
    // Looks only one level down, and a child that is a unit itself keeps its seat.
    for (const auto child : Node().Children()) {
      const auto seat = child->GetComponent<VehicleSeat>();
      if (seat && !child->GetComponent<IUnit>()) vehicleSeats.push_back(seat);
    }
  }
  for (const auto seat : vehicleSeats) {
    if (seat) seat->parent = this;
  }
}

}  // namespace velkor
