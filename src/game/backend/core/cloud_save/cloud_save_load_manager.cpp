/*
 * Keeps the player's progress in step with the account. A login leads either to a save, which
 * reads the account's experience first and writes the slot only if the device is not behind, or to
 * a load, which replaces the local slot and starts the main scene again. Both are chains of
 * numbered steps joined by service answers; the save steps drop an answer when `sessionCount` has
 * moved on. The profile id stored on the device tells whether its progress belongs to the account
 * logged in. `CloudSaveService` at the end offers saves, currencies and functions to the game
 * through the one living manager.
 */
#include "game/backend/core/cloud_save/cloud_save_load_manager.h"

#include <charconv>
#include <ctime>

#include "engine/base/log.h"
#include "engine/base/preferences.h"
#include "engine/base/text.h"
#include "engine/net/codecs.h"
#include "engine/scene/register.h"
#include "engine/scene/scene.h"
#include "engine/ui/localization.h"
#include "engine/ui/ui_image.h"
#include "game/backend/core/auth/qrv_auth_module.h"
#include "game/backend/core/format/compressor.h"
#include "game/backend/core/format/function_utils.h"
#include "game/backend/core/modules/svc_executer.h"
#include "game/backend/core/notifications/qrv_notification_module.h"
#include "game/backend/core/profile/qrv_profile_module.h"
#include "game/backend/core/service/backend_service.h"
#include "game/backend/core/utils/device.h"
#include "game/backend/economy/battle_pass/qrv_battle_pass_module.h"
#include "game/backend/economy/calendar/qrv_calendar_module.h"
#include "game/backend/economy/crafting/qrv_crafting_module.h"
#include "game/backend/economy/currency/qrv_currency_module.h"
#include "game/backend/economy/inventory/qrv_inventory_module.h"
#include "game/backend/economy/roulette/qrv_roulette_module.h"
#include "game/backend/economy/store/qrv_store_module.h"
#include "game/backend/ui/auth/auth_forms.h"
#include "game/backend/ui/popup_viewer.h"
#include "game/core/runtime/floating_origin.h"
#include "game/core/services/online.h"
#include "game/core/settings/game_settings.h"
#include "game/core/velkor.h"
#include "game/menus/screens/profile_ui.h"
#include "game/progress/gold_sync.h"
#include "game/progress/insignia_unlocks.h"
#include "game/progress/inventory_wrapper.h"
#include "game/progress/player_progress.h"

namespace velkor::backend {
namespace {

const RegisterTypes<CloudSaveLoadManager> registered;

constexpr Color CONNECTED_TINT{0, 1, 0, 1};
constexpr Color DISCONNECTED_TINT{1, 0.2705882f, 0, 1};
// Bounds what `Decompress` unpacks, 64 MiB, because the size of a gzip stream tells little about
// the size of its content.
constexpr std::size_t MAX_SAVE_BYTES = 64 << 20;

/// The account's gold changed by `delta` on the server: the local gold, its master, follows and is kept at once, or
/// the next start would mirror the old amount back and undo the charge or the gift.
void FollowAccountGold(int delta) {
  if (delta == 0) return;
  GoldSync::FollowAccount(delta);
  // Before the game scene exists there is no instance to save; the change has then only been
  // passed to `GoldSync`.
  if (Velkor::Instance) Velkor::Instance->Save(false);
}

/// A key that a read does not return counts as the empty text.
std::string ValueOf(const QRVGetProfileDataResult& result, const std::string& key) {
  const auto found = result.Data.find(key);
  return found == result.Data.end() ? std::string() : found->second.Value;
}

/// -1 without "xp", 0 for a value that is no whole number.
int CloudExperience(const QRVGetProfileDataResult& result) {
  // The two fallbacks differ on purpose in comparisons: with -1 even a local experience of 0 is
  // ahead, so an account without "xp" receives its first save.
  const auto found = result.Data.find("xp");
  if (found == result.Data.end()) return -1;
  const std::string& text = found->second.Value;
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text has to be consumed. "120" gives 120, while "12.5" stops at the point and gives
  // 0, as does an empty text.
  return error == std::errc() && end == text.data() + text.size() ? value : 0;
}

// Empty as long as the device was never tied to an account. Callers treat that as belonging to
// whoever logs in.
std::string DeviceProfileId() { return Preferences::GetString(CloudSaveLoadManager::DeviceProfileIdKey); }

IProfile& Profile() { return QRVModule::Get<QRVProfileModule>(); }

/// "o": seven digits of the second's fraction and the offset, here always that of UTC.
std::string RoundTripText(std::chrono::system_clock::time_point when) {
  // One tick is 100 nanoseconds. A time 1.5 s after the epoch has 15,000,000 ticks: second 1 and a
  // remainder of 5,000,000, written as "1970-01-01T00:00:01.5000000+00:00".
  const auto ticks = std::chrono::duration_cast<std::chrono::nanoseconds>(when.time_since_epoch()).count() / 100;
  const std::time_t seconds = static_cast<std::time_t>(ticks / 10'000'000);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:07}+00:00", utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday,
                     utc.tm_hour, utc.tm_min, utc.tm_sec, ticks % 10'000'000);
}

std::optional<std::chrono::system_clock::time_point> ParseRoundTrip(std::string_view text) {
  std::tm utc{};
  long fraction = 0;
  int offsetHours = 0, offsetMinutes = 0;
  char sign = '+';
  const std::string copy(text);
  // All ten parts must be there. A text that ends in "Z" instead of a numeric offset fills only
  // eight and is refused.
  if (std::sscanf(copy.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d.%7ld%c%2d:%2d", &utc.tm_year, &utc.tm_mon, &utc.tm_mday,
                  &utc.tm_hour, &utc.tm_min, &utc.tm_sec, &fraction, &sign, &offsetHours, &offsetMinutes) != 10) {
    return std::nullopt;
  }
  // `std::tm` counts years from 1900 and months from 0.
  utc.tm_year -= 1900;
  utc.tm_mon -= 1;
  // `timegm` reads the fields as UTC, whereas `mktime` would apply the device's time zone.
  const std::time_t seconds = timegm(&utc);
  // The offset is taken off to reach UTC: 12:00 at +02:00 gives 7200 seconds, hence 10:00.
  const int offset = (sign == '-' ? -1 : 1) * (offsetHours * 3600 + offsetMinutes * 60);
  return std::chrono::system_clock::from_time_t(seconds - offset) +
         std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::nanoseconds(fraction * 100));
}

}  // namespace

// `Compress` and `Decompress` must use the same key, also across releases: blobs already stored in
// accounts cannot be read with another one.
std::string CloudSaveLoadManager::EncryptionKey = VELKOR_CLOUD_SAVE_KEY;

void CloudSaveLoadManager::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, ButtonIcons, ConnectedIcon, DisconnectedIcon, loggedIn, lastManualLoginTime);
}

// Publishes the instance and subscribes to the modules that can change the account's currencies.
// The handlers pass on differences in gold, not balances, so each event must be followed exactly
// once.
void CloudSaveLoadManager::Awake() {
  Instance = Ref(this);
  ShowLoginState(false);
  _currencyUpdated = QRVModule::Get<QRVCurrencyModule>().OnCurrencyUpdated.Connect(
      [](const QRVCurrency& currency) { DiamondWallet::OnCurrencyUpdated(currency.Code, currency.Value); });
  // Gold claimed from the inbox is the server's already: the local wallet follows, so that the next mirror of the
  // wallet neither undoes the gift nor pays it twice.
  _rewardCollected =
      QRVModule::Get<QRVNotificationModule>().OnRewardCollected.Connect([](const GrantRewardResult& reward) {
        if (const auto gold = reward.GrantedCurrencies.Get("GD"); gold > 0)
          GoldSync::FollowAccount(static_cast<int>(gold));
      });
  _itemPurchased =
      QRVModule::Get<QRVStoreModule>().OnItemPurchased.Connect([](const QRVPurchaseStoreItemResult& purchase) {
        // The server spent, and may have granted, gold of the account: the local gold, its master, follows.
        int delta = purchase.PriceCode == "GD" ? -purchase.PriceValue : 0;
        if (purchase.PurchasedCurrencies && purchase.PurchasedCurrencies->contains("GD")) {
          delta += static_cast<int>(purchase.PurchasedCurrencies->at("GD"));
        }
        // Price and contents are settled in one step. A bundle that costs 500 "GD" and contains
        // 200 gives -300; one paid in another currency and without gold gives 0, which is ignored.
        FollowAccountGold(delta);
      });
  // So is the gold that a new level pays, that a craft or an upgrade charges and that a crate drops, or the next mirror
  // of the wallet would undo it.
  _levelRewarded =
      QRVModule::Get<QRVProfileModule>().OnPlayerExperienceUpdated.Connect([](const QRVLevelDataResult& level) {
        // The event also reports experience that brought no new level, and a new level may come
        // without a reward.
        if (!level.IsNewLevel || !level.NewLevelReward) return;
        if (const auto gold = level.NewLevelReward->GrantedCurrencies.Get("GD"); gold > 0) {
          FollowAccountGold(static_cast<int>(gold));
        }
      });
  _craftCharged = QRVModule::Get<QRVCraftingModule>().OnCurrenciesSpent.Connect(
      [](const std::map<std::string, std::uint32_t>& spent) {
        if (const auto gold = spent.find("GD"); gold != spent.end() && gold->second > 0) {
          // The cast comes before the minus sign because the amount is unsigned and negating it
          // directly would wrap around.
          FollowAccountGold(-static_cast<int>(gold->second));
        }
      });
  // And so is the gold that the wheel, a calendar's day, a pass's level or task pays, and that a ticket or a calendar
  // costs.
  const auto followGrant = [](const GrantRewardResult& reward) {
    if (const auto gold = reward.GrantedCurrencies.Get("GD"); gold > 0) FollowAccountGold(static_cast<int>(gold));
  };
  const auto followPrice = [](const QRVPrice& price) {
    // The values in the event are prices, hence the negative sign; a price in another currency or
    // of zero leaves the gold alone.
    if (price.CurrencyID == "GD" && price.CurrencyValue > 0) FollowAccountGold(-price.CurrencyValue);
  };
  auto& pass = QRVModule::Get<QRVBattlePassModule>();
  auto& calendar = QRVModule::Get<QRVCalendarModule>();
  _rewardsFollowed.push_back(QRVModule::Get<QRVRouletteModule>().OnRewardGranted.Connect(followGrant));
  _rewardsFollowed.push_back(calendar.OnRewardCollected.Connect(followGrant));
  _rewardsFollowed.push_back(pass.OnRewardRecived.Connect(followGrant));
  _rewardsFollowed.push_back(pass.OnTaskRewardRecived.Connect(followGrant));
  _rewardsFollowed.push_back(
      pass.OnTicketPurchased.Connect([followPrice](const BattlePassTicket& ticket) { followPrice(ticket.Price); }));
  _rewardsFollowed.push_back(calendar.OnCalendarPurchased.Connect([followPrice](const CalendarInstance& bought) {
    // A calendar may carry no price, and then no gold was charged.
    if (bought.Price) followPrice(*bought.Price);
  }));
  _lootboxOpened = QRVModule::Get<QRVInventoryModule>().OnLootboxOpen.Connect([](const LootboxBundle& drop) {
    if (const auto gold = drop.Currencies.find("GD"); gold != drop.Currencies.end() && gold->second > 0) {
      FollowAccountGold(static_cast<int>(gold->second));
    }
  });
}

void CloudSaveLoadManager::OnDestroy() {
  // A newer manager may already have put itself here; only its own entry is removed.
  if (Instance.Get() == this) Instance = {};
}

// The menus' login form lives in their scene and this manager across scenes, so the form hands itself over when it
// wakes (`SetLoginForm`); a form wired here before the start is heard from the start.
void CloudSaveLoadManager::Start() {
  if (LoginForm) SetLoginForm(LoginForm);
  AutoLogin();
}

void CloudSaveLoadManager::SetLoginForm(Ref<backend::LoginForm> form) {
  LoginForm = form;
  // A null form leaves an empty connection in place of the previous one.
  _loginFormLogined = LoginForm ? LoginForm->OnLogined.Connect(this, &CloudSaveLoadManager::OnLogined) : Connection();
}

void CloudSaveLoadManager::ShowLoginState(bool connected) {
  for (const auto& image : ButtonIcons) {
    // The references are tested one by one, since an image may be gone while the manager lives on.
    if (!image) continue;
    image->sprite = connected ? ConnectedIcon : DisconnectedIcon;
    image->color = connected ? CONNECTED_TINT : DISCONNECTED_TINT;
  }
}

void CloudSaveLoadManager::AutoLogin() {
  // The answer may come after the manager was destroyed, so the handler holds a reference that it
  // can test.
  QRVModule::Get<QRVAuthModule>().AutoLogin([self = Ref(this)](const QRVLoginResult& result) {
    if (self) self->OnLogined(result);
  });
}

// The player's own login is followed by the panel's load, which decides what to take; every other login saves what
// the device holds, unless the device holds another account's progress, which the account's then replaces.
void CloudSaveLoadManager::OnLogined(const QRVLoginResult& result) {
  // The mark is used up by the first result that arrives, success or failure, so that a later
  // automatic login is not mistaken for the player's own.
  const bool manual = std::exchange(manualLoginPending, false);
  loggedIn = result.IsSuccess;
  // Answers to saves begun before this login carry the old number and are dropped, so progress
  // read for one account is not written under the next.
  ++sessionCount;
  ShowLoginState(loggedIn);
  if (result.IsSuccess) {
    Log::Info("[CloudSaveLoadManager] logged in as {}", result.ProfileID);
    const std::string device = DeviceProfileId();
    // A device tied to A that logs in as B holds another account's progress. An untied device does
    // not, and its progress goes to the account.
    const bool otherAccount = !device.empty() && device != result.ProfileID;
    // Left out for another account's progress, because it would fill empty fields of this account
    // with the name and flag left on the device.
    if (!manual && !otherAccount) SyncProfileAndGUID();
    SyncEntityFiles(true);
    GoldSync::Sync();
    CloudSave::Get().loggedIn();
    if (manual) return;
    // The load finds the same mismatch in `LoadProcess2` and overwrites the slot without comparing
    // experience.
    if (otherAccount) return LoadProcess1();
  } else {
    Log::Info("[CloudSaveLoadManager] playing offline: {}", result.Error.Message);
    if (manual) return;
  }
  // Before the game scene is there, what was saved last goes as it is.
  if (Velkor::Instance) return Velkor::Instance->Save(false);
  // After a failed login this returns at once, since `loggedIn` is false.
  SaveProcess1(false);
}

// Brings the name and the flag in step in either direction, merges the unlocks, and keeps the
// account's display name on the device.
void CloudSaveLoadManager::SyncProfileAndGUID() {
  Profile().GetProfileData(
      std::vector<std::string>{"flag", "name", "insignia", std::string(UgcLiveriesKey)},
      [](const QRVGetProfileDataResult& result) {
        if (!result.IsSuccess) {
          return Log::Warning("[CloudSaveLoadManager] GetProfileData failed: {}", result.Error.Message);
        }
        MergeAdditiveData(result);
        auto& settings = GameSettings::Instance();
        const auto both = [&](Setting<std::string>& local, const std::string& key) {
          const std::string cloud = ValueOf(result, key);
          // Only an empty side is filled. Local "Fox" with an empty cloud value is sent to the
          // account, an empty local value takes the cloud's, and "Fox" against "Wolf" leaves both
          // as they are.
          if (!local.Get().empty() && cloud.empty()) {
            Profile().SaveProfileData(key, local.Get(), [key](const QRVBaseResult& saved) {
              if (!saved.IsSuccess)
                Log::Warning("[CloudSaveLoadManager] SaveProfileData({}) failed: {}", key, saved.Error.Message);
            });
          } else if (local.Get().empty() && !cloud.empty()) {
            local.Set(cloud);
          }
        };
        both(settings.profilePlayerName, "name");
        both(settings.profileFlagString, "flag");
        // The screen may be closed; if it is open, it has to redraw after the settings above were
        // changed.
        if (const auto screen = FindComponent<ProfileUI>()) screen->RefreshUI();
      });
  Profile().GetAccountInfo([](const QRVGetAccountInfoResult& result) {
    // An account without a display name does not erase the one stored before.
    if (!result.IsSuccess || result.DisplayName.empty()) return;
    Preferences::SetString(DeviceDisplayNameKey, result.DisplayName);
    Preferences::Save();
  });
}

// These sets are united, never replaced. Saving calls this before `SaveAdditiveData`, so that
// unlocks made on another device are part of what is written back.
void CloudSaveLoadManager::MergeAdditiveData(const QRVGetProfileDataResult& result) {
  if (const auto insignia = result.Data.find("insignia"); insignia != result.Data.end())
    InsigniaUnlocks::MergeFrom(insignia->second.Value);
  if (const auto liveries = result.Data.find(std::string(UgcLiveriesKey)); liveries != result.Data.end())
    Hub::Get().MergeOwnedLiveries(liveries->second.Value);
}

// Called once the device and the account are known to agree: after a confirmed save, after a load
// that wrote the slot, or when the load found nothing to take. Tying earlier would make foreign
// progress look like this account's.
void CloudSaveLoadManager::TieDeviceToAccount() {
  const std::string& profileId = Profile().ProfileID();
  if (profileId.empty() || DeviceProfileId() == profileId) return;
  Preferences::SetString(DeviceProfileIdKey, profileId);
  Preferences::Save();
}

void CloudSaveLoadManager::Logout() {
  // Cleared before the module is called, so that a save triggered during the logout already
  // returns at its first test.
  loggedIn = false;
  ++sessionCount;
  ShowLoginState(false);
  QRVModule::Get<QRVAuthModule>().Logout({});
  // Cleared again, so that the flag ends as false whatever a handler run by the logout did to it.
  loggedIn = false;
}

// ---- save ----

void CloudSaveLoadManager::SaveProcess1(bool forceSave) {
  if (!loggedIn) return;
  ProfileModule = &Profile();
  // Without a stored time `LastSavedTime` gives the earliest possible one, so the first save is
  // due at once.
  if (!forceSave && std::chrono::system_clock::now() < LastSavedTime() + SaveInterval) return;
  // A device that holds another account's progress writes nothing of it into this one.
  if (const std::string device = DeviceProfileId(); !device.empty() && device != ProfileModule->ProfileID()) return;
  ProfileModule->GetProfileData(std::vector<std::string>{"xp", "insignia", std::string(UgcLiveriesKey)},
                                [self = Ref(this), session = sessionCount](const QRVGetProfileDataResult& result) {
                                  // The answer counts only within the session that asked; a login
                                  // or logout in between makes it stale.
                                  if (self && self->sessionCount == session) self->SaveProcess2(result);
                                });
  // Files go their own way and do not wait for the comparison of experience, because they are
  // merged instead of replaced.
  SyncEntityFiles(false);
}

void CloudSaveLoadManager::SaveProcess2(const QRVGetProfileDataResult& result) {
  if (!result.IsSuccess) return;
  MergeAdditiveData(result);
  // Without the player's progress (-1) there is nothing to write but what only ever grows.
  const int local = StatsWrapper::GetExp();
  // With 900 here and 1000 in the account only the unlocks are written. Equal values go on to the
  // full save, since gold or other progress may have changed without new experience.
  if (local < 0 || local < CloudExperience(result)) return SaveAdditiveData();
  SaveProcess3();
}

// Experience, level, gold and the blob are one write: the account never shows the experience of a save whose slot it
// does not hold.
void CloudSaveLoadManager::SaveProcess3() {
  const std::map<std::string, std::string> values{
      {"xp", std::to_string(StatsWrapper::GetExp())},
      {"level", std::to_string(StatsWrapper::GetLevel())},
      {"gold", std::to_string(InventoryWrapper::GetCurrency())},
      {"SaveDatas", Compress(PlayerProgress::ReadSlotText())},
  };
  // The time and the tie to the account wait for this answer in `SaveProcess4`.
  ProfileModule->SaveProfileData(values, [self = Ref(this), session = sessionCount](const QRVBaseResult& saved) {
    if (self && self->sessionCount == session) self->SaveProcess4(saved);
  });
  SaveAdditiveData();
}

// Empty sets are not sent, so a device without unlocks cannot blank those of the account. The
// answers are not looked at: the next save sends the complete sets again.
void CloudSaveLoadManager::SaveAdditiveData() {
  IProfile& profile = Profile();
  if (const auto insignia = InsigniaUnlocks::Serialize(); !insignia.empty())
    profile.SaveProfileData("insignia", insignia, {});
  if (const auto liveries = Hub::Get().SerializeOwnedLiveries(); !liveries.empty())
    profile.SaveProfileData(std::string(UgcLiveriesKey), liveries, {});
}

void CloudSaveLoadManager::SaveProcess4(const QRVBaseResult& result) {
  if (!result.IsSuccess) return Log::Error("[CloudSaveLoadManager] {}", result.Error.Message);
  // Noted only after success. A failed save therefore does not hold back the next one for the
  // length of `SaveInterval`.
  SetLastSavedTime(std::chrono::system_clock::now());
  TieDeviceToAccount();
}

// ---- load ----

void CloudSaveLoadManager::LoadProcess1() {
  if (!loggedIn) {
    return PopupViewer::ShowSimplePopup(
        {Localization::Get("Account-Error"), Localization::Get("Account-LoginRequired"), {}});
  }
  ProfileModule = &Profile();
  ProfileModule->GetProfileData(std::vector<std::string>{"SaveDatas", "xp", "insignia", std::string(UgcLiveriesKey)},
                                [self = Ref(this)](const QRVGetProfileDataResult& result) {
                                  if (self) self->LoadProcess2(result);
                                });
}

// The device last held another account's progress when the account it was tied to is not this one: a profile id,
// which no rename changes.
void CloudSaveLoadManager::LoadProcess2(const QRVGetProfileDataResult& result) {
  // After a failed read the slot and the tie stay as they were.
  if (!result.IsSuccess) return;
  SyncEntityFiles(true);
  const std::string device = DeviceProfileId();
  // Experience is not compared here: an amount earned in another account says nothing about which
  // save is newer.
  if (!device.empty() && device != ProfileModule->ProfileID()) return ProcessDataLoadWithOverwrite(result);
  ProcessDataLoad(result);
}

// The higher experience wins. With 500 here and 800 in the account the blob is loaded, or the
// local slot kept if there is none; with 800 here and 500 there the local progress is saved; equal
// values only confirm the tie.
void CloudSaveLoadManager::ProcessDataLoad(const QRVGetProfileDataResult& result) {
  MergeAdditiveData(result);
  const int local = StatsWrapper::GetExp();
  const int cloud = CloudExperience(result);
  const std::string blob = ValueOf(result, "SaveDatas");
  if (local < cloud && !blob.empty()) return LoadProcess3(blob);
  if (local < cloud) {
    Log::Warning("[CloudSaveLoadManager] the account tells of more experience but holds no save; keeping this one");
  } else if (cloud < local) {
    // The account check of the save passes, since this branch is reached only with an untied
    // device or one tied to this account. The waiting time still applies.
    SaveProcess1(false);
  }
  TieDeviceToAccount();
  Log::Info("[CloudSaveLoadManager] the data is already up to date");
  PopupViewer::ShowSimplePopup(
      {Localization::Get("Account-UpToDate-Title"), Localization::Get("Account-UpToDate"), {}});
}

// Unlocks are united even here; only the progress slot is replaced. An account without a save
// yields an empty text, which takes the same way into the slot.
void CloudSaveLoadManager::ProcessDataLoadWithOverwrite(const QRVGetProfileDataResult& result) {
  MergeAdditiveData(result);
  LoadProcess3(ValueOf(result, "SaveDatas"));
}

void CloudSaveLoadManager::LoadProcess3(const std::string& blobText) {
  try {
    // The blob is fully unpacked before the slot is touched, so an unreadable one throws while the
    // local progress is still whole.
    if (!PlayerProgress::WriteSlotText(Decompress(blobText))) throw std::runtime_error("the save slot was not written");
    // Follows the write, so that a failure leaves the device tied to the account whose progress it
    // still holds.
    TieDeviceToAccount();
    Log::Info("[CloudSaveLoadManager] took the account's progress; starting again");
    // What the old scene would save on its way out belongs to the slot just replaced.
    SetLastSavedTime(std::chrono::system_clock::now());
  } catch (const std::exception& error) {
    Log::Error("[CloudSaveLoadManager] LoadProcess3 failed: {}", error.what());
  }
  // Reached after a failure as well: the scene starts again with whatever the slot holds.
  FloatingOrigin::ResetToZero();
  Scenes::Load(MainScene);
}

// ---- the blob ----

std::string CloudSaveLoadManager::Compress(std::string_view text) {
  if (text.empty()) return {};
  return EncodeBase64(Encrypt(Gzip(text), EncryptionKey));
}

// Undoes the steps of `Compress` in reverse order and throws at the first that fails, so a caller
// has to catch, as `LoadProcess3` does.
std::string CloudSaveLoadManager::Decompress(std::string_view blob) {
  if (blob.empty()) return {};
  const auto bytes = DecodeBase64(blob);
  if (!bytes) throw std::runtime_error("the blob is not Base64");
  const auto packed = Decrypt(*bytes, EncryptionKey);
  if (!packed) throw std::runtime_error("the blob does not decipher");
  const auto text = Gunzip(*packed, MAX_SAVE_BYTES);
  if (!text) throw std::runtime_error("the blob does not unpack");
  return *text;
}

namespace {

// Brings a key of any length to the 32 bytes of AES-256: of 40 characters the first 32 count, and
// 20 are followed by 12 zero bytes. Stored blobs depend on this rule as much as on the key itself.
std::string CipherKey(std::string_view key) {
  std::string bytes(key.substr(0, AES256_KEY_BYTES));
  bytes.resize(AES256_KEY_BYTES, '\0');
  return bytes;
}

}  // namespace

std::string CloudSaveLoadManager::Encrypt(std::string_view bytes, std::string_view key) {
  // A fresh vector for each call makes equal saves give different blobs. It is no secret and
  // travels as the first 16 bytes, where `Decrypt` looks for it.
  const std::string iv = RandomBytes(AES_BLOCK_BYTES);
  return iv + EncryptAes256Cbc(bytes, CipherKey(key), iv);
}

std::optional<std::string> CloudSaveLoadManager::Decrypt(std::string_view bytes, std::string_view key) {
  // Too short to hold the vector; `substr` below would throw for such a length.
  if (bytes.size() < AES_BLOCK_BYTES) return std::nullopt;
  return DecryptAes256Cbc(bytes.substr(AES_BLOCK_BYTES), CipherKey(key), bytes.substr(0, AES_BLOCK_BYTES));
}

std::chrono::system_clock::time_point CloudSaveLoadManager::LastSavedTime() {
  // A missing or unreadable time counts as the earliest one, which makes a save due instead of
  // blocking it.
  return ParseRoundTrip(Preferences::GetString(LastSavedTimeKey))
      .value_or(std::chrono::system_clock::time_point::min());
}

void CloudSaveLoadManager::SetLastSavedTime(std::chrono::system_clock::time_point when) {
  Preferences::SetString(LastSavedTimeKey, RoundTripText(when));
  Preferences::Save();
}

std::string CloudSaveLoadManager::GetDeviceLoginID() { return Device::DEVICE_ID(); }

// ---- the service ----

namespace {

// Null before the manager wakes and after it is destroyed, so each use is tested.
CloudSaveLoadManager* Manager() { return CloudSaveLoadManager::Instance.Get(); }

}  // namespace

bool CloudSaveService::IsLoggedIn() const { return Manager() && Manager()->loggedIn; }

void CloudSaveService::Save(bool force) {
  if (Manager()) Manager()->SaveProcess1(force);
}

// An empty answer stands for no login, a failed request or an unknown code alike. A balance of
// zero is a real value and arrives as 0.
void CloudSaveService::GetCurrency(std::string_view code, std::function<void(std::optional<int>)> done) {
  if (!IsLoggedIn()) return done({});
  QRVModule::Get<QRVCurrencyModule>().GetProfileCurrencies(
      [code = std::string(code), done = std::move(done)](const QRVGetCurrenciesResult& result) {
        const auto found = result.Currencies.find(code);
        if (!result.IsSuccess || found == result.Currencies.end()) return done({});
        done(found->second.Value);
      });
}

// The profile module learns the id from the login event, which may reach it after the first caller.
std::string CloudSaveService::AccountId() const {
  if (!IsLoggedIn()) return {};
  if (const std::string& id = Profile().ProfileID(); !id.empty()) return id;
  // The session of the service client stands in until the module knows the id.
  return BackendService::Instance().Session().profileId;
}

// The answer has three forms: the new balance with the change made, `refused` when the service
// turned the request down, and empty when nothing was asked or the outcome is unknown. A caller
// must not take empty for refused.
void CloudSaveService::ChangeCurrency(std::string_view code, int delta,
                                      std::function<void(std::optional<CurrencyChange>)> done) {
  if (!IsLoggedIn() || delta == 0) return done({});
  auto& currencies = QRVModule::Get<QRVCurrencyModule>();
  auto answer = [done = std::move(done)](const QRVUpdateCurrencyResult& result) {
    if (result.IsSuccess) return done(CurrencyChange{false, result.UpdatedCurrency.Value, result.BalanceChange});
    // A request that went unanswered, or that the service could not take, may have been made all the same.
    if (result.Error.SvcCode == static_cast<int>(protocol::ServiceError::ServiceUnavailable)) return done({});
    done(CurrencyChange{.refused = true});
  };
  // The sign picks the request and the amount is sent as a positive number: -30 becomes a
  // subtraction of 30.
  if (delta > 0) return currencies.AddCurrencyToProfile(std::string(code), delta, std::move(answer));
  currencies.SubtractCurrencyFromProfile(std::string(code), -delta, std::move(answer));
}

void CloudSaveService::SaveProfileData(std::string_view key, std::string_view value,
                                       std::function<void(std::string)> done) {
  if (!IsLoggedIn()) return done("not logged in");
  Profile().SaveProfileData(std::string(key), std::string(value), [done = std::move(done)](const QRVBaseResult& saved) {
    // An empty text means success to the caller, so an error without a message of its own has to
    // be given one.
    done(saved.IsSuccess ? std::string() : saved.Error.Message.empty() ? "failed" : saved.Error.Message);
  });
}

// Gives `done` the parsed result, or null for no login, a failed call, an error in the reply, an
// unreadable answer or a JSON null.
void CloudSaveService::ExecuteFunction(std::string_view name, const Json& argument,
                                       std::function<void(const Json*)> done) {
  if (!IsLoggedIn()) return done(nullptr);
  // Both handlers need the callback, but it can be moved only once, so they share it.
  auto shared = std::make_shared<std::function<void(const Json*)>>(std::move(done));
  SvcExecuter::ExecuteJson(name, argument,
                           {[shared](const protocol::ExecuteFunctionResult& reply) {
                              if (FunctionUtils::GetQRVError(reply)) return (*shared)(nullptr);
                              // The callback receives a pointer to this local value. It is valid
                              // only during the call, and a receiver that needs the data longer
                              // has to copy it.
                              std::optional<Json> result;
                              try {
                                // Unpacking may throw, while a text that does not parse gives an
                                // empty result; both end in the null answer below.
                                result = Json::TryParse(Compressor::Decompress(FunctionUtils::ResultText(reply)));
                              } catch (const std::exception& error) {
                                Log::Warning("[CloudSaveLoadManager] {} answered unreadably: {}", reply.functionName,
                                             error.what());
                              }
                              (*shared)(result && !result->IsNull() ? &*result : nullptr);
                            },
                            [shared](const QRVError&) { (*shared)(nullptr); }});
}

}  // namespace velkor::backend
