#pragma once

#include <chrono>

/// Every clock of the game, in seconds. Without a window they are all virtual, so nothing else may be asked the time.
namespace velkor::Time {

inline constexpr float FIXED_DELTA = 0.02f;

/// A frame longer than this slows the game down instead of piling up physics steps.
inline constexpr float MAX_DELTA = 0.1f;

// Scaled time. Inside a physics step these are the step's.
float Now();
double NowPrecise();
float Delta();

float UnscaledNow();
float UnscaledDelta();

/// Monotonic time since the start, pauses and long frames included.
double RealNow();

/// The calendar, and how far the player's time zone is ahead of it.
std::chrono::system_clock::time_point UtcNow();
std::chrono::seconds LocalOffset();

float Scale();
void SetScale(float scale);

int FrameCount();
bool InPhysicsStep();

/// How far the frame is between the last physics step and the next, 0..1.
float StepFraction();

}  // namespace velkor::Time
