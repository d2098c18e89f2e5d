#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/signal.h"
#include "engine/scene/component.h"
#include "game/backend/core/auth/auth_records.h"
#include "game/core/services/online.h"
#include "protocol/files.h"

namespace velkor {
class Sprite;
class UiImage;
}  // namespace velkor

namespace velkor::backend {

class IProfile;
class LoginForm;
struct QRVGetProfileDataResult;
struct QRVBaseResult;

/// One cloud file that follows a local store: what it is called, how the store is exported and merged, and where the
/// last state known to be in step with the cloud is kept.
struct EntityFileSync {
  std::string fileName;
  std::string prefPrefix;
  int maxBytes = 0;
  std::function<std::string()> export_;
  std::function<bool()> hasContent;
  std::function<void(const std::string&)> merge;  ///< throws when the cloud copy cannot be merged
  bool inFlight = false;
  std::function<void()> finished;
};

/// Keeps the player's local progress and the backend profile in step. It lives on an object of its own for the whole
/// run; when it starts it logs in from the saved credential, and without one (or without a server) the game plays
/// offline. A save writes experience, level, gold and the enciphered save slot in one request, and only when the
/// device is not behind the account; a load takes the account's slot when the account is ahead, or when the device
/// last held another account's progress. Insignia and owned liveries are always united, never taken away.
class CloudSaveLoadManager final : public Component {
 public:
  static inline Ref<CloudSaveLoadManager> Instance;

  // NOLINTBEGIN(readability-identifier-naming): the names the cloud save's callers know these by
  static constexpr std::string_view UgcLiveriesKey = "ugc_liveries";
  /// The preference with the display name of the account last read on this device.
  static constexpr std::string_view DeviceDisplayNameKey = "DeviceDisplayName";
  /// The preference with the profile id of the account whose progress the device holds.
  static constexpr std::string_view DeviceProfileIdKey = "DeviceProfileID";
  static constexpr std::string_view LastSavedTimeKey = "LastSavedTime";
  static constexpr std::chrono::minutes SaveInterval{5};
  // NOLINTEND(readability-identifier-naming)
  /// The key of the save blob's cipher: the same on every installation, so that a blob reads on any device.
  static std::string EncryptionKey;

  std::vector<Ref<UiImage>> ButtonIcons;
  Ref<Sprite> ConnectedIcon;
  Ref<Sprite> DisconnectedIcon;

  /// The login form whose logins the manager hears before anyone else: the menus' form, once it wakes.
  Ref<backend::LoginForm> LoginForm;

  bool loggedIn = false;  ///< true after a successful login, false after a failed one or a logout
  /// Counts logins and logouts: a save's later stages belong to the session it began in, and a sign-out between
  /// them ends the save instead of sending it without a session or into the next account.
  int sessionCount = 0;
  float lastManualLoginTime = -10;  ///< s of engine time, when the player last sent the login form
  /// Set by the login form when the player sends it, cleared by the next login's outcome: that login is the player's
  /// own, and the panel loads from the cloud after it, however long it took.
  bool manualLoginPending = false;
  static inline bool ReplayCloudSyncEnabled = false;
  /// The scene that a load from the cloud starts again, so that the game starts from the slot it wrote.
  static inline std::string MainScene = "scenes/game";

  void Describe(Fields& fields);

  /// Logs in from the saved credential; `OnLogined` hears the outcome.
  void AutoLogin();
  void OnLogined(const QRVLoginResult& result);
  /// Hears the logins of `form` from now on, in place of the previous form's.
  void SetLoginForm(Ref<backend::LoginForm> form);
  void SyncProfileAndGUID();
  void Logout();

  // ---- save stages ----
  void SaveProcess1(bool forceSave);
  void SaveProcess2(const QRVGetProfileDataResult& result);
  void SaveProcess3();
  void SaveProcess4(const QRVBaseResult& result);
  void SaveAdditiveData();
  static void MergeAdditiveData(const QRVGetProfileDataResult& result);

  // ---- load stages ----
  void LoadProcess1();
  void LoadProcess2(const QRVGetProfileDataResult& result);
  void ProcessDataLoad(const QRVGetProfileDataResult& result);
  void ProcessDataLoadWithOverwrite(const QRVGetProfileDataResult& result);
  void LoadProcess3(const std::string& blobText);

  // ---- the save blob ----
  static std::string Compress(std::string_view text);
  /// Throws `std::runtime_error` for a blob that cannot be read.
  static std::string Decompress(std::string_view blob);
  static std::string Encrypt(std::string_view bytes, std::string_view key);
  static std::optional<std::string> Decrypt(std::string_view bytes, std::string_view key);

  static std::chrono::system_clock::time_point LastSavedTime();
  static void SetLastSavedTime(std::chrono::system_clock::time_point when);
  static std::string GetDeviceLoginID();

  // ---- cloud files ----
  void SyncEntityFiles(bool pull);
  void BuildFileSyncs();
  void SyncOneFile(EntityFileSync& sync, const std::optional<protocol::FileMetadata>& meta, const std::string& local,
                   const std::string& localHash);
  void UploadFile(EntityFileSync& sync, const std::string& raw, const std::string& hash);
  void InitiateFileUpload(EntityFileSync& sync, std::string packed, const std::string& hash, bool retryAfterAbort);
  void AbortFileUpload(EntityFileSync& sync, const std::function<void()>& then);
  void DownloadFile(EntityFileSync& sync, const std::string& url,
                    const std::function<void(std::optional<std::string>)>& done);
  void PutFile(EntityFileSync& sync, const std::string& url, std::string bytes, const std::function<void(bool)>& done);
  static void RecordFileSync(const EntityFileSync& sync, std::string_view cloudChecksum, std::string_view localHash);
  static void Finish(EntityFileSync& sync);
  std::vector<EntityFileSync>& FileSyncs() { return _fileSyncs; }

 private:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  void ShowLoginState(bool connected);
  /// The device now holds the progress of the logged-in account.
  void TieDeviceToAccount();
  void SyncPending(const std::shared_ptr<std::vector<EntityFileSync*>>& pending, std::size_t next,
                   const std::shared_ptr<std::vector<protocol::FileMetadata>>& files,
                   const std::shared_ptr<std::vector<std::pair<std::string, std::string>>>& exports);

  IProfile* ProfileModule = nullptr;  // NOLINT(readability-identifier-naming): the stages' own name for it
  std::vector<EntityFileSync> _fileSyncs;
  bool _fileSyncsBuilt = false;
  Connection _currencyUpdated;
  Connection _rewardCollected;
  Connection _itemPurchased;
  Connection _levelRewarded;
  Connection _craftCharged;
  Connection _lootboxOpened;
  std::vector<Connection> _rewardsFollowed;
  Connection _loginFormLogined;
};

/// The cloud save as the rest of the game sees it.
class CloudSaveService final : public CloudSave {
 public:
  bool IsLoggedIn() const override;
  void Save(bool force) override;
  void GetCurrency(std::string_view code, std::function<void(std::optional<int>)> done) override;
  std::string AccountId() const override;
  void ChangeCurrency(std::string_view code, int delta,
                      std::function<void(std::optional<CurrencyChange>)> done) override;
  void SaveProfileData(std::string_view key, std::string_view value, std::function<void(std::string)> done) override;
  void ExecuteFunction(std::string_view name, const Json& argument, std::function<void(const Json*)> done) override;
  bool IsReplaySyncEnabled() const override { return CloudSaveLoadManager::ReplayCloudSyncEnabled; }
};

}  // namespace velkor::backend
