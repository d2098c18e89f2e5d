#pragma once

#include <vector>

#include "game/core/runtime/vehicle_seat.h"

namespace velkor {

/// A unit's crew positions, in the order by which camera and display choices are remembered. It lies on the unit's
/// object or below it, and wakes before the rest so that unit, seats and weapons can find one another in their `Awake`.
class SeatSystem final : public Component {
 public:
  static constexpr int EXECUTION_ORDER = -200;

  std::vector<Ref<VehicleSeat>> vehicleSeats;  ///< unless set, the seats on its object and on its children

  void Describe(Fields& fields);

  Ref<IUnit> parent;

  Ref<VehicleSeat> GetPlayerSeat() const;
  int GetPlayerSeatIndex() const { return GetSeatIndex(GetPlayerSeat()); }
  int GetSeatIndex(Ref<VehicleSeat> seat) const;  ///< -1 for a stranger
  Ref<VehicleSeat> GetAnySeat() const;
  Ref<VehicleSeatDriver> GetFirstDriverSeat() const;
  Ref<VehicleSeatGunner> GetFirstGunnerSeat() const;

  // These return the seat, or none if the unit has no such seat.
  Ref<VehicleSeatDriver> EnterFirstDriVehicleSeat(SeatUser user);
  Ref<VehicleSeatGunner> EnterFirstGunnerVehicleSeat(SeatUser user);

  /// Moves the player one seat on, if that one has controls, and leaves an AI behind. Returns the player's seat.
  Ref<VehicleSeat> PlayerSwitchToNextSeat();

 private:
  void Awake() override;

  // The first driver's seat stays the first while it lives: those before it were gone, or other seats, and stay so.
  // Asked in every frame by the units that drive.
  mutable Ref<VehicleSeatDriver> _firstDriver;
  mutable const Ref<VehicleSeat>* _firstDriverAmong = nullptr;  ///< the list it was found in, while it is the same
  mutable std::size_t _firstDriverListSize = 0;
};

}  // namespace velkor
