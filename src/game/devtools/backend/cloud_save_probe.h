#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/task.h"

namespace velkor {

/// Plays one start of one device of the cloud save against the server that the game was started with (`--server`),
/// in the data folder of that device, and prints what the device and the account hold at the end.
///
/// It loads `playerScene` (which holds the player's progress) and keeps itself across it. Then it changes the local
/// progress as its fields say, logs in (`login`: "manual" registers the account if need be and logs in by user name,
/// as the login panel does; "auto" is the start-up login from the saved credential) and does `then`: "load" is the
/// panel's load from the cloud, "save" the main controller's save, "force-save" a forced one, "none" nothing more.
/// A load that takes the account's progress starts `playerScene` again, as the game starts its main scene again.
/// Lines: "[CloudSaveProbe] local xp=.. gold=.. bag=.. insignia=.. loadouts=..", "[CloudSaveProbe] cloud xp=..
/// gold=.. GD=.. insignia=..", and "[CloudSaveProbe] done" or "FAILED".
///
/// A file "cloud-save-probe.json" in the data folder, with members named as the fields, sets them for that device.
class CloudSaveProbe final : public Component {
 public:
  static constexpr std::string_view ORDERS_FILE = "cloud-save-probe.json";

  std::string playerScene = "scenes/dev/cloud-save-player";
  std::string user = "cloudpilot";
  std::string mail = "cloudpilot@example.org";
  std::string password = "cloud-pilot-password";
  std::string login = "manual";
  std::string then = "load";
  bool pushAgain = false;  ///< after all, a push of the unchanged files, which must send nothing
  bool saveAgain = false;  ///< after all, a save that is not forced, which must send nothing within 5 minutes

  // Local changes before the login.
  int addExp = 0;
  int spendGold = 0;
  std::vector<std::string> addItems;
  std::string unlockInsignia;
  std::string loadoutVehicle;  ///< stores a loadout for this vehicle
  int reports = 0;             ///< match reports of one kill each, queued before the login

  void Describe(Fields& fields);

 private:
  void Start() override;
  void ReadOrders();
  Task<> Run();
  Task<bool> Settle();
  Task<bool> Steps();
  Task<> PrintCloud();
};

}  // namespace velkor
