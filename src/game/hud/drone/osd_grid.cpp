/*
 * Turns one set of readings into rows of text in fixed cells. `Write` blanks the whole grid and
 * then places each readout through `Put`, directly or by way of the helpers, so where two overlap
 * the later one stays. The cells are a single string, row after row from the top, from which `Row`
 * cuts its views.
 */
#include "game/hud/drone/osd_grid.h"

#include <fmt/format.h>

#include <algorithm>

namespace velkor {
namespace {

constexpr int CENTER = OsdGrid::COLUMNS / 2;
constexpr int MIDDLE_ROW = OsdGrid::ROWS / 2;
constexpr int MESSAGE_ROW = OsdGrid::TOP_ROW + 3;  // clear of the compass and the horizon

constexpr float ARMED_SPLASH_TIME = 2.5f;  // seconds
constexpr float LAND_NOW_VOLT = 3.3f, LOW_BATTERY_VOLT = 3.5f;
constexpr int LOW_RSSI = 39;
constexpr float WARNING_HZ = 2, WARNING_LIT_SHARE = 0.7f;

constexpr std::string_view COMPASS_ROSE = "N..+..E..+..S..+..W..+..";
constexpr float DEGREES_PER_CELL = 15;
constexpr int COMPASS_REACH = 6;  // cells to each side

std::string_view Warning(const OsdReadings& readings, int rssi) {
  // At 2 Hz a cycle lasts half a second, lit for 0.35 s and dark for 0.15 s. The order below is
  // the priority: "ARMED" hides the rest during the first 2.5 seconds, and 3.2 V a cell gives
  // "LAND NOW" although it is also under the limit for "LOW BATTERY".
  if (Repeat(readings.time * WARNING_HZ, 1) >= WARNING_LIT_SHARE) return {};
  if (readings.flyTime < ARMED_SPLASH_TIME) return "ARMED";
  if (readings.battery.cellVolt < LAND_NOW_VOLT) return "LAND NOW";
  if (readings.battery.cellVolt < LOW_BATTERY_VOLT) return "LOW BATTERY";
  return rssi <= LOW_RSSI ? "RSSI LOW" : "";
}

}  // namespace

template <class... Args>
void OsdGrid::Put(int row, int column, std::string_view format, const Args&... args) {
  // The limit stops long text at the end of its row instead of letting it run into the next. Row
  // and column must lie inside the grid. The format is parsed at run time, so a placeholder that
  // doesn't fit its argument throws instead of failing to compile.
  fmt::format_to_n(&_cells[row * COLUMNS + column], COLUMNS - column, fmt::runtime(format), args...);
}

void OsdGrid::PutCentered(int row, std::string_view text) {
  // "LAND NOW" has 8 characters and starts at column (72 - 8) / 2 = 32. Text longer than a row
  // starts at column 0 and loses its end.
  Put(row, std::max(0, (COLUMNS - static_cast<int>(text.size())) / 2), "{}", text);
}

void OsdGrid::Write(const OsdReadings& readings) {
  // `Put` touches only the cells it fills, so without this a shorter number would leave the tail
  // of a longer one behind it.
  std::ranges::fill(_cells, ' ');
  const float distance = readings.fromHome.Length();
  // At 1000 m without noise this gives 104 - 45 = 59, and the link quality below 102 - 20 = 82.
  // Close to home both are held at their upper limits, 99 and 100.
  const int rssi = std::clamp(RoundToInt(104 - 0.045f * distance + readings.signalNoise), 8, 99);
  const int linkQuality = std::clamp(RoundToInt(102 - 0.02f * distance + readings.signalNoise), 35, 100);
  const int seconds = FloorToInt(readings.flyTime);

  Put(TOP_ROW, 4, "RSSI {}", rssi);
  Put(TOP_ROW + 1, 4, "LQ {}", linkQuality);
  Put(TOP_ROW, COLUMNS - 8, "SAT {}", readings.satellites);
  // 125 seconds read "02:05"; the minutes stop at 99 to stay two digits wide.
  Put(TOP_ROW + 1, COLUMNS - 10, "FLY {:02}:{:02}", std::min(seconds / 60, 99), seconds % 60);
  PutCompass(readings.heading);
  PutCentered(MESSAGE_ROW, readings.message);

  Put(MIDDLE_ROW, 7, "{} KMH", RoundToInt(readings.velocity.Length() * 3.6f));
  Put(MIDDLE_ROW - 1, COLUMNS - 13, "ALT {}", RoundToInt(readings.fromHome.y));
  Put(MIDDLE_ROW, COLUMNS - 13, "VS {:+.1f}", readings.velocity.y);
  Put(HOME_ROW, HOME_COLUMN + readings.homeShift, "{} M", RoundToInt(distance));
  PutCentered(HOME_ROW + 2, Warning(readings, rssi));
  PutPower(readings);
  PutCentered(ROWS - 3, "KAMIKAZE 10IN");
}

void OsdGrid::PutCompass(float heading) {
  Put(TOP_ROW, CENTER, "v");
  // The rose has 24 characters of 15 degrees each. A heading of 90 gives 6, the "E", under the
  // centre mark; at heading 0 the leftmost cell asks for -6, which has to wrap to 18, the "W".
  const int ahead = RoundToInt(heading / DEGREES_PER_CELL);
  for (int cell = -COMPASS_REACH; cell <= COMPASS_REACH; ++cell) {
    Put(TOP_ROW + 1, CENTER + cell, "{}", COMPASS_ROSE[Modulo(ahead + cell, static_cast<int>(COMPASS_ROSE.size()))]);
  }
}

void OsdGrid::PutPower(const OsdReadings& readings) {
  constexpr int LEFT = CENTER - 13, RIGHT = CENTER + 7;
  Put(ROWS - 7, LEFT, "{} A", RoundToInt(readings.battery.amps));
  Put(ROWS - 6, LEFT, "{:.1f}V", readings.battery.PackVolt());
  Put(ROWS - 5, LEFT, "{:.2f}V", readings.battery.cellVolt);
  Put(ROWS - 4, LEFT, "{} MAH", RoundToInt(readings.battery.mahDrawn));
  Put(ROWS - 6, RIGHT, "{}", readings.mode);
  Put(ROWS - 5, RIGHT, "THR {}", RoundToInt(readings.throttle01 * 100));
}

}  // namespace velkor
