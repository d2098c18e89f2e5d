#pragma once

#include "engine/camera/pov_aim.h"
#include "engine/render/camera.h"
#include "game/core/runtime/seat_system.h"
#include "game/hud/camera/camera_manager.h"
#include "tests/game/support/test_game.h"

namespace velkor {

/// Opens the arena in `game`, with the game's cameras.
inline void OpenCameraArena(TestGame& game) {
  game.OpenArena();
  game.Spawn("game/cameras");
}

/// The ships that a player sails.
inline constexpr std::string_view PLAYER_SHIPS[] = {"frigate", "destroyer-class"};

/// Opens the arena with the game's cameras in `game` and puts the player aboard `ship`, on the water at its middle.
inline Ref<IUnit> BoardShip(TestGame& game, std::string_view ship) {
  OpenCameraArena(game);
  return game.SpawnUnit(ship, {0, 1, 0}, Team::Blue, SeatUser::Player);
}

/// The arena with the game's cameras.
class CameraTest : public testing::Test {
 protected:
  using enum GameCameraType;

  CameraTest() {
    OpenCameraArena(game);
    cameras = CameraManager::Instance;
  }

  /// Spawns a unit and follows its first seat.
  Ref<IUnit> Watch(std::string_view id, Vec3 position, float heading = 0) {
    const auto unit = game.SpawnUnit(id, position, Team::Blue, SeatUser::None, heading);
    cameras->SetCamera(unit->seatSystem->GetAnySeat());
    return unit;
  }

  GameCameraType Type() const { return cameras->currentGameCameraType; }
  const Camera& Eye() const { return *cameras->mainCamera; }

  static constexpr Vec3 ALOFT{0, 1500, 0};

  TestGame game;
  Ref<CameraManager> cameras;
};

}  // namespace velkor
