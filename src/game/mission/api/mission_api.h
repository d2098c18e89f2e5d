#pragma once

#include <memory>

#include "game/mission/api/script_values.h"

namespace velkor {

class Collider;
class MissionContext;
class MissionWorld;

/// The one door between a mission script and the game: an operation's name and its arguments go in as text, and
/// {"v": result} or {"e": error} comes out. Names, argument orders and error texts are a contract with every script
/// that players have written (docs/MissionScripting.md).
namespace MissionApi {

// What one script may have in being at a time.
inline constexpr int MAX_UNITS = 1000;  ///< what a match holds
inline constexpr int MAX_SALVOS = 100;  ///< of a missile spawner's scenery
inline constexpr int MAX_OBJECTS = 2000;
inline constexpr int MAX_OBJECTS_A_FRAME =
    2 * MAX_OBJECTS;                             ///< made, destroyed or not: what is destroyed is freed at its end
inline constexpr int MAX_CAMERAS = 4;            ///< each draws the whole scene again
inline constexpr float MAX_COLLIDER_SIZE = 200;  ///< metres across: contacts with the ground cost by the triangle
inline constexpr int MAX_MISSILE_SPAWNERS = 16;
inline constexpr int MAX_LOG_LINES = 2000;  ///< in its whole run
inline constexpr int MAX_HUD_TEXT = 20000;  ///< bytes in all its labels: each letter on screen costs the renderer

std::string Call(std::string_view op, std::string_view argsJson);

/// The operations' names by group, as JSON.
std::string Ops();

/// Forgets every handle and event, and destroys the script world. The context stays.
void Reset();

/// The object behind the group `mission`.
void SetContext(std::shared_ptr<MissionContext> context);

HandleTable& Handles();

/// For the script's handlers, in its next frame.
void QueueEvent(Json event);

/// Who the other side of a contact is.
Json Partner(Ref<Collider> other);

/// Makes the script world if there is none. Throws unless the mission is being played here.
MissionWorld& EnsureWorld();
Ref<MissionWorld> CurrentWorld();

/// A line that a script has caused. It is never an error of the game's, and surplus lines are dropped.
void LogLine(std::string_view line, bool warning = true);

/// Stops the script, and throws, if it has as many of `what` as it may.
void RequireRoom(std::size_t count, int limit, std::string_view what);

/// Throws an error that the script sees, and may catch, if it has as many of `what` as it may: a bound that a mission
/// may reach in earnest.
void RefuseBeyond(std::size_t count, int limit, std::string_view what);

}  // namespace MissionApi
}  // namespace velkor
