/*
 * Plays one session of cloud saving from a set of orders, prints the local and the cloud values,
 * and ends the program. Start lays the orders over the component's fields and launches Run, which
 * loads the player scene and goes through Steps. Steps changes the local progress first and only
 * then handles the login and the chosen transfer, waiting in Settle where calls lead on to further
 * calls. The values are printed for comparison, not judged: the exit code tells only whether the
 * steps could be carried through.
 */
#include "game/devtools/backend/cloud_save_probe.h"

#include <ctime>
#include <memory>
#include <optional>

#include "engine/base/files.h"
#include "engine/base/log.h"
#include "engine/base/preferences.h"
#include "engine/base/text.h"
#include "engine/scene/register.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"
#include "game/backend/core/auth/qrv_auth_module.h"
#include "game/backend/core/cloud_save/cloud_save_load_manager.h"
#include "game/backend/core/profile/qrv_profile_module.h"
#include "game/backend/core/service/backend_service.h"
#include "game/backend/economy/currency/qrv_currency_module.h"
#include "game/loadout/loadout_bundle.h"
#include "game/menus/quests/achievement_reports.h"
#include "game/progress/insignia_unlocks.h"
#include "game/progress/inventory_wrapper.h"
#include "game/progress/item.h"
#include "game/progress/player_progress.h"

namespace velkor {
namespace {

const RegisterTypes<CloudSaveProbe> registered;

using Clock = std::chrono::steady_clock;
using namespace backend;

// Applies to each wait on its own, so a whole run can last several times as long.
constexpr auto PATIENCE = std::chrono::seconds(45);
// A chain may pause for some frames between one answer and its next request, so a single quiet
// frame does not prove that it has ended.
constexpr int QUIET_FRAMES = 20;  ///< with nothing in flight, after which a chain of calls has ended

template <class... Args>
void Print(fmt::format_string<Args...> format, Args&&... args) {
  Log::Info("[CloudSaveProbe] {}", fmt::vformat(format, fmt::make_format_args(args...)));
}

/// Makes one call and waits, frame by frame, for its answer.
template <class Result>
Task<std::optional<Result>> Ask(std::function<void(std::function<void(const Result&)>)> call) {
  // Shared with the callback, so that an answer later than the deadline still has a place to go.
  // The caller gets an empty optional if none came in time.
  auto answer = std::make_shared<std::optional<Result>>();
  call([answer](const Result& result) {
    if (!*answer) *answer = result;
  });
  const Clock::time_point giveUp = Clock::now() + PATIENCE;
  co_await Until([answer, giveUp] { return answer->has_value() || Clock::now() > giveUp; });
  co_return *answer;
}

// Needs the instance to exist. Steps waits for it, and leaves if it does not come, before the
// first use.
CloudSaveLoadManager& Manager() { return *CloudSaveLoadManager::Instance; }

void PrintLocal() {
  const auto progress = PlayerProgress::Instance;
  std::vector<std::string> vehicles;
  for (const auto& record : ExportBundle().records) vehicles.push_back(record.vehicleID);
  // A bag printed as "none" means that there is no player progress at all, while an empty bag
  // prints nothing after the sign.
  Print("local xp={} gold={} bag={} insignia={} loadouts={}", StatsWrapper::GetExp(), InventoryWrapper::GetCurrency(),
        progress ? Join(progress->bag, ",") : std::string("none"), InsigniaUnlocks::Serialize(), Join(vehicles, ","));
}

}  // namespace

void CloudSaveProbe::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, playerScene, user, mail, password, login, then, pushAgain, saveAgain, addExp, spendGold,
                addItems, unlockInsignia, loadoutVehicle, reports);
}

void CloudSaveProbe::Start() {
  // Comes before Run is started, since Run and Steps take their orders from the fields.
  ReadOrders();
  // Run loads another scene. Without this the node, and the probe with it, would go away with the
  // scene that it started in.
  Node().KeepAcrossScenes();
  StartTask(Run());
}

void CloudSaveProbe::ReadOrders() {
  const auto text = Files::Read(Files::DataFolder() / ORDERS_FILE);
  // With no orders file, the fields keep the values they were given in the scene.
  if (!text) return;
  const Json orders = Json::TryParse(*text).value_or(Json());
  const auto read = [&orders](std::string_view key, auto& field) {
    const Json& value = orders[key];
    // The branch is picked at compile time by the type of the field. For a string, bool or int, a
    // value of another kind in the file leaves the field untouched.
    if constexpr (std::is_same_v<std::decay_t<decltype(field)>, std::string>) {
      if (value.IsString()) field = value.AsString();
    } else if constexpr (std::is_same_v<std::decay_t<decltype(field)>, bool>) {
      if (value.IsBool()) field = value.AsBool();
    } else if constexpr (std::is_same_v<std::decay_t<decltype(field)>, int>) {
      if (value.IsNumber()) field = value.IntOr(0);
    } else {
      // Items are appended to those that the field already has: a field holding one id and an
      // order naming two end up as three.
      for (const Json& item : value.Items()) field.push_back(item.StringOr());
    }
  };
  read("user", user);
  read("mail", mail);
  read("password", password);
  read("login", login);
  read("then", then);
  read("pushAgain", pushAgain);
  read("saveAgain", saveAgain);
  read("addExp", addExp);
  read("spendGold", spendGold);
  read("addItems", addItems);
  read("unlockInsignia", unlockInsignia);
  read("loadoutVehicle", loadoutVehicle);
  read("reports", reports);
}

Task<> CloudSaveProbe::Run() {
  co_await Frames(1);
  // Set ahead of the load, so that the name is in place by the time the scene's objects start.
  CloudSaveLoadManager::MainScene = playerScene;
  Scenes::Load(playerScene);
  const bool good = co_await Steps();
  Print("{}", good ? "done" : "FAILED");
  World::RequestQuit(good ? 0 : 1);
}

/// Until nothing has been in flight for a while: a chain of calls, and the scene it may start again, has ended.
Task<bool> CloudSaveProbe::Settle() {
  const Clock::time_point giveUp = Clock::now() + PATIENCE;
  int quiet = 0;
  co_await Until([&] {
    // Any call in flight sets the count back to 0: after 19 quiet frames and one new request,
    // another 20 are needed.
    quiet = BackendService::Instance().InFlight() == 0 ? quiet + 1 : 0;
    return quiet >= QUIET_FRAMES || Clock::now() > giveUp;
  });
  // False means that the time ran out before the calls had come to rest.
  co_return quiet >= QUIET_FRAMES;
}

Task<bool> CloudSaveProbe::Steps() {
  const Clock::time_point giveUp = Clock::now() + PATIENCE;
  co_await Until([giveUp] { return CloudSaveLoadManager::Instance || Clock::now() > giveUp; });
  if (!CloudSaveLoadManager::Instance) {
    Print("the game has no server: start it with --server URL");
    co_return false;
  }
  if (!co_await Settle()) co_return false;  // the start-up login, and what follows it

  // Zero or empty orders are skipped here and below, so an order that is not given changes
  // nothing.
  if (addExp) StatsWrapper::AddExp(static_cast<float>(addExp));
  // Spending is adding a negative amount: an order of 300 adds -300.
  if (spendGold) InventoryWrapper::AddCurrency(-spendGold);
  for (const auto& id : addItems) {
    // An id that names no item is passed over, and the rest are still added.
    if (const auto item = Item::Find(id)) InventoryWrapper::AddItem(item);
  }
  if (!unlockInsignia.empty()) InsigniaUnlocks::Unlock(unlockInsignia);
  if (!loadoutVehicle.empty()) {
    LoadoutRecord record = ReadRecord(loadoutVehicle);
    // The vehicle's id and the present time are set on whatever record was read, before the
    // probe's own entry is added and the record written back.
    record.vehicleID = loadoutVehicle;
    record.modified = std::time(nullptr);
    record.customs.push_back({"probe", {"probe-weapon"}});
    WriteRecord(record);
    Preferences::Save();
  }
  // A failed save is reported but does not end the run, as the steps after it can still show
  // something.
  if (PlayerProgress::Instance && !PlayerProgress::Instance->Save()) Print("the slot was not saved");
  PrintLocal();

  // Match reports made offline, sent when the login comes, as the quest manager sends them.
  AchievementReports& queue = AchievementReports::Get();
  std::vector<std::string> reached;
  // Has to be connected before the manual login below, or the queue would not hear of that login
  // and the reports would stay where they are.
  const Connection flushing = CloudSave::Get().loggedIn.Connect([&queue] { queue.Flush(); });
  const Connection tiers = queue.tiersReached.Connect([&reached](const Json& list) {
    for (const Json& tier : list.Items())
      reached.push_back(fmt::format("{}:{}", tier["id"].StringOr(), tier["threshold"].IntOr(0)));
  });
  if (reports > 0) {
    queue.enabled = true;
    for (int report = 0; report < reports; ++report)
      queue.Enqueue(Json::Object({{"kills", 1}, {"won", false}, {"mode", "Dogfight"}}));
    Print("reports queued offline: {}", AchievementReports::PendingCount());
  }

  IAuth& auth = QRVModule::Get<QRVAuthModule>();
  if (login == "manual") {
    // A refusal is only printed, because the user may exist from an earlier run. The login that
    // follows decides whether the run goes on.
    const auto made = co_await Ask<BaseAuthResult>(
        [&](auto done) { auth.RegisterWithMailAndPassword({mail, user, password, "Pilot " + user}, done); });
    Print("register {}: {}", user, made && made->IsSuccess ? "ok" : "refused");
    // Raised before the login is asked for, so that it is already set when the answer comes.
    Manager().manualLoginPending = true;
    const auto logged =
        co_await Ask<QRVLoginResult>([&](auto done) { auth.LoginWithUsernameAndPassword({user, password}, done); });
    if (!logged) co_return false;
    // The manager is handed the answer whether it succeeded or not. Only after that does a refusal
    // end the steps.
    Manager().OnLogined(*logged);
    Print("manual login: {}", logged->IsSuccess ? "ok" : logged->Error.Message);
    if (!logged->IsSuccess) co_return false;
  } else {
    Print("automatic login: {}", Manager().loggedIn ? "ok" : "offline");
  }
  // At most one of these three matches, and any other word starts no transfer. The wait after them
  // is needed even then, for the calls that the login itself has set going.
  if (then == "load") Manager().LoadProcess1();
  if (then == "save") Manager().SaveProcess1(false);
  if (then == "force-save") Manager().SaveProcess1(true);
  if (!co_await Settle()) co_return false;

  if (saveAgain) {
    // Requests are counted as the rise in calls in flight, with no frame passing between the two
    // readings: 0 before and 1 after prints 1. Settling beforehand keeps older calls out of it.
    const int before = BackendService::Instance().InFlight();
    Manager().SaveProcess1(false);
    Print("save again within 5 minutes: {} requests", BackendService::Instance().InFlight() - before);
    co_await Settle();
  }
  if (pushAgain) {
    const int before = BackendService::Instance().InFlight();
    Manager().SyncEntityFiles(false);
    Print("push of unchanged files: {} requests", BackendService::Instance().InFlight() - before);
    co_await Settle();
  }
  if (reports > 0) {
    // Running out of time here does not fail the run. It shows as a number of reports left above
    // 0.
    const Clock::time_point drained = Clock::now() + PATIENCE;
    co_await Until([drained] { return AchievementReports::PendingCount() == 0 || Clock::now() > drained; });
    Print("reports left: {}; tiers reached in turn: {}", AchievementReports::PendingCount(), Join(reached, ","));
  }
  PrintLocal();
  co_await PrintCloud();
  co_return true;
}

Task<> CloudSaveProbe::PrintCloud() {
  IProfile& profile = QRVModule::Get<QRVProfileModule>();
  const auto data = co_await Ask<QRVGetProfileDataResult>([&](auto done) {
    profile.GetProfileData(std::vector<std::string>{"xp", "gold", "insignia", "SaveDatas"}, done);
  });
  const auto currencies = co_await Ask<QRVGetCurrenciesResult>(
      [](auto done) { QRVModule::Get<QRVCurrencyModule>().GetProfileCurrencies(done); });
  // A call that failed or went unanswered and a key that the profile lacks all read as "none".
  const auto value = [&](const std::string& key) {
    if (!data || !data->IsSuccess || !data->Data.contains(key)) return std::string("none");
    return data->Data.at(key).Value;
  };
  // Stays at -1 when no balance could be read, which keeps that apart from a balance of 0.
  int gd = -1;
  if (currencies && currencies->IsSuccess && currencies->Currencies.contains("GD"))
    gd = currencies->Currencies.at("GD").Value;
  std::string slot = "none";
  if (const std::string blob = value("SaveDatas"); blob != "none") {
    // Unpacking or parsing may throw on a damaged slot. Caught here, the error becomes part of the
    // printed line and the other values are still shown.
    try {
      const Json save = Json::Parse(CloudSaveLoadManager::Decompress(blob));
      std::vector<std::string> bag;
      for (const Json& id : save["bag"].Items()) bag.push_back(id.StringOr());
      slot = fmt::format("xp {} gold {} bag {}", save["xp"].IntOr(0), save["gold"].IntOr(0), Join(bag, ","));
    } catch (const std::exception& error) {
      slot = fmt::format("unreadable: {}", error.what());
    }
  }
  Print("cloud xp={} gold={} GD={} insignia={} slot=[{}]", value("xp"), value("gold"), gd, value("insignia"), slot);
}

}  // namespace velkor
