#pragma once

#include <string>
#include <string_view>

#include "engine/base/vector.h"
#include "game/units/rotor/drone_flight_assist.h"

namespace velkor {

/// All that the characters of the on-screen display tell.
struct OsdReadings {
  float time = 0;         ///< of the game, by which warnings blink
  float signalNoise = 0;  ///< -2..2
  int satellites = 0;
  float flyTime = 0;
  float heading = 0;
  Vec3 velocity;
  Vec3 fromHome;
  DroneBattery battery;
  float throttle01 = 0;
  std::string_view mode;
  std::string_view message;  ///< the drone's own word, under the compass
  int homeShift = 0;         ///< cells to the right of its place that the distance home stands, as the arrow over it
};

/// The characters that a flight controller lays over its video, in fixed cells.
class OsdGrid {
 public:
  // In units of the canvas, for B612 Mono.
  static constexpr float FONT_SIZE = 40;
  static constexpr Vec2 CELL{26, 48.6f};
  static constexpr int COLUMNS = 72;
  static constexpr int ROWS = 21;
  static constexpr int TOP_ROW = 3;                      ///< the first below the match's status strip
  static constexpr int HOME_ROW = 14;                    ///< of the distance home, under the arrow
  static constexpr int HOME_COLUMN = (COLUMNS - 5) / 2;  ///< where that distance starts, but for its shift

  void Write(const OsdReadings& readings);
  std::string_view Row(int row) const { return std::string_view(_cells).substr(row * COLUMNS, COLUMNS); }

 private:
  /// What does not fit the row is cut off.
  template <class... Args>
  void Put(int row, int column, std::string_view format, const Args&... args);
  void PutCentered(int row, std::string_view text);
  void PutCompass(float heading);
  void PutPower(const OsdReadings& readings);

  std::string _cells = std::string(ROWS * COLUMNS, ' ');
};

}  // namespace velkor
