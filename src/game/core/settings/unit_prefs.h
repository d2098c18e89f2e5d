#pragma once

#include <string>
#include <string_view>

namespace velkor {

/// The camera that the player last chose for a seat of a type of unit.
struct UnitTypePreference {
  std::string unitType;
  int seatIndex = 0;
  int cameraIndex = 0;
};

/// The tactical displays that the player last chose for a seat of one unit.
struct UnitPreference {
  std::string unitName;
  int seatIndex = 0;
  int miniDisplayIndex = 0;
  int miniDisplayRightIndexPlus1 = 0;  ///< 0: none chosen
};

/// Changed in memory, and written only by `SavePrefs`. What was never set reads as all zeros.
namespace UnitPrefs {

void LoadPrefs();
void SavePrefs();

void SetType(const UnitTypePreference& preference);
UnitTypePreference GetType(std::string_view unitType, int seatIndex);

void SetName(const UnitPreference& preference);
bool HasName(std::string_view unitName, int seatIndex);
UnitPreference GetName(std::string_view unitName, int seatIndex);

}  // namespace UnitPrefs
}  // namespace velkor
