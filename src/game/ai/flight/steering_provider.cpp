/*
 * Derives an aircraft's turn, roll and yaw limits from its present state and relates speed, radius
 * and bank in a level turn. UpdateDynamic must run first, as the bank and radius queries read the
 * speed it stores.
 */
#include "game/ai/flight/steering_provider.h"

#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "game/units/air/aircraft.h"

namespace velkor {
namespace {

constexpr float ANGULAR_DAMPING = 1.5f;

float Gravity() { return Physics::Gravity().Length(); }
float TurnRadius(float speed, float acceleration) { return acceleration > 0.001f ? Square(speed) / acceleration : 1; }

}  // namespace

void AircraftCapabilities::UpdateDynamic(const Aircraft& aircraft) {
  currentSpeed = aircraft.rigidBody->Velocity().Length();
  // One g of the load carries the weight, and the root is what is left to turn with: a maxG of 5
  // leaves about 4.9 g.
  minTurnRadius = TurnRadius(currentSpeed, Gravity() * std::sqrt(Max(Square(aircraft.maxG) - 1, 0)));
  steadyRollRate = aircraft.rollFactor / ANGULAR_DAMPING;
  maxYawRate = aircraft.yawFactor / ANGULAR_DAMPING;
}

float AircraftCapabilities::MaxSpeedForRadius(float radius) {
  // The inverse of RadiusAtBankLimit: with gravity at 9.81, a radius of 1000 m allows about 236
  // m/s.
  return radius < 1 ? 0 : std::sqrt(Gravity() * radius * AI_TAN_BANK);
}

float AircraftCapabilities::RadiusAtBankLimit(float speed) { return TurnRadius(speed, Gravity() * AI_TAN_BANK); }

float AircraftCapabilities::BankAngleForRadius(float radius) const {
  return radius < 1 ? AI_BANK_LIMIT : Atan2Deg(Square(currentSpeed), Gravity() * radius);
}

}  // namespace velkor
