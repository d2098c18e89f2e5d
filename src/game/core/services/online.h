#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/signal.h"
#include "engine/scene/ref.h"
#include "game/core/services/service.h"

// What the game asks of servers and of other players. As they stand, nobody is logged in and there is no room.

namespace velkor {

// The offline answers here call back at once; a provided service keeps the callback for when its answer comes.
// NOLINTBEGIN(performance-unnecessary-value-param)

class IUnit;
class Json;
class Texture;
class UiRect;

class OnlineMatch : public Service<OnlineMatch> {
 public:
  virtual bool IsAvailable() const { return false; }
  virtual bool IsInRoom() const { return false; }
  /// Opens the list of rooms.
  virtual void ShowScreen() {}
  /// The string that says why online play is not there.
  virtual std::string_view OfflineReasonKey() const { return "Modes-Offline"; }

  /// True when the room's rules bring the player back, so that the death ends nothing.
  virtual bool HandlePlayerDeath() { return false; }
};

class CloudSave : public Service<CloudSave> {
 public:
  virtual bool IsLoggedIn() const { return false; }

  /// Uploads the progress; without `force`, only if the last upload is some minutes old.
  virtual void Save(bool /*force*/) {}

  /// The logged-in account's id; empty without one.
  virtual std::string AccountId() const { return {}; }

  /// What the account made of a change of a currency: the server may take less than was asked, or refuse it.
  struct CurrencyChange {
    bool refused = false;  ///< the server answered and changed nothing
    int balance = 0;
    int change = 0;
  };

  // The balance of a currency in the account, by its code, read or changed. Each calls back once; with nothing when
  // the read failed, or when no answer came to the change, which the server may or may not have made.
  virtual void GetCurrency(std::string_view /*code*/, std::function<void(std::optional<int>)> done) { done({}); }
  virtual void ChangeCurrency(std::string_view /*code*/, int /*delta*/,
                              std::function<void(std::optional<CurrencyChange>)> done) {
    done({});
  }

  /// Sets what other players see under that key. Calls back with the error, which is empty on success.
  virtual void SaveProfileData(std::string_view /*key*/, std::string_view /*value*/,
                               std::function<void(std::string)> done) {
    done("not logged in");
  }

  /// Runs a function on the server. Calls back with its result, or with null when it failed or gave none.
  virtual void ExecuteFunction(std::string_view /*name*/, const Json& /*argument*/,
                               std::function<void(const Json*)> done) {
    done(nullptr);
  }

  /// While it is on, an upload carries the replay folder as one bundle, and a download merges it; no version of the
  /// game turns it on, so saved replays stay on the device.
  virtual bool IsReplaySyncEnabled() const { return false; }

  Signal<> loggedIn;
};

struct ProfileLeaderboardEntry {
  std::string profileID;
  std::string displayName;
  int statisticPosition = 0;  ///< 0 is the first place
  int statisticValue = 0;
  std::map<std::string, std::string> profileData;
};

struct LeaderboardResult {
  std::string error;  ///< empty on success
  std::vector<ProfileLeaderboardEntry> entries;
  std::optional<std::chrono::system_clock::time_point> nextReset;
};

class Leaderboards : public Service<Leaderboards> {
 public:
  /// Calls back with the error, which is empty on success.
  virtual void UpdateStatisticPoint(std::string_view /*name*/, int /*value*/, std::function<void(std::string)> done) {
    done("not logged in");
  }

  // The best players, and those around the player's own place.
  using Answer = std::function<void(const LeaderboardResult&)>;
  virtual void GetLeaderboard(std::string_view /*name*/, int /*maxEntries*/, Answer done) { done({"not logged in"}); }
  virtual void GetLeaderboardAround(std::string_view /*name*/, int /*maxEntries*/, Answer done) {
    done({"not logged in"});
  }
};

/// A shared livery file as the community hub sees it. Its format is the livery module's, which reads and writes it;
/// the livery itself travels as its JSON text.
struct SharedLivery {
  std::string vehicleID;
  std::string vehicleName;
  std::string name;
  std::string author;
  std::string authorEntityId;  ///< the author's own word, which no right rests on
  std::string country;         ///< flag key; empty for none
  std::string livery;          ///< the livery's JSON, its country filled in from the file's when it had none
};

class Liveries : public Service<Liveries> {
 public:
  virtual bool IsAvailable() const { return false; }

  /// Reads a shared file: none for one that holds no livery that can be drawn. Throws a `std::runtime_error` for one
  /// that does not decipher or parse.
  virtual std::optional<SharedLivery> ReadSharedFile(std::string_view /*text*/) { return {}; }
  /// The enciphered file that shares the livery, and the content hash by which an upload is later recognised.
  struct PackedLivery {
    std::string file;
    std::string contentHash;
  };
  virtual std::optional<PackedLivery> PackSharedFile(const SharedLivery& /*livery*/) { return {}; }

  /// Paints the unit with the livery that the player has saved for that vehicle, if any.
  virtual void TryApplySaved(IUnit&, std::string_view /*vehicleId*/) {}

  // The cloud save's file of liveries: every stored livery as one text, and a downloaded text merged into the store,
  // which throws for one that does not read and then merges nothing. True if anything changed.
  virtual std::string ExportBundle() { return {}; }
  virtual bool HasBundleContent() { return false; }
  virtual bool MergeBundle(std::string_view /*text*/) { return false; }
};

/// Somebody else's mission, which the player has fetched from the hub.
struct InstalledMission {
  std::string id;
  std::string name;
  std::string authorLabel;
  std::string summary;
  std::string file;  ///< an absolute path
  bool isFormatCompatible = true;
};

class Hub : public Service<Hub> {
 public:
  virtual bool IsAvailable() const { return false; }

  virtual std::vector<InstalledMission> GetInstalledMissions() const { return {}; }
  virtual void RemoveItem(std::string_view /*id*/) {}
  virtual void LoadThumb(std::string_view /*id*/, std::function<void(Ref<Texture>)> /*done*/) {}

  // The community liveries the player owns, as the cloud save carries them: ids joined with ",". A merge adds the
  // saved ones and fetches those this device has never had.
  virtual std::string SerializeOwnedLiveries() const { return {}; }
  virtual void MergeOwnedLiveries(std::string_view /*csv*/) {}

  // Its browser, as a screen of its own or within a part of another.
  virtual void OpenBrowse() {}
  virtual void ShowHubEmbedded(UiRect& /*area*/) {}
  Signal<> browseClosed;
};

/// Where progression events would go. Nothing is sent.
class Analytics : public Service<Analytics> {
 public:
  enum class Progression { Start, Complete, Fail };

  virtual void Start() {}
  virtual void Report(Progression, std::string_view /*category*/, std::string_view /*name*/) {}

  struct AdEvent {
    enum class Action { Shown, FailedToShow, RewardReceived } action;
    enum class Type { RewardedVideo, Interstitial } type;
    std::string sdkName;
    std::string placement;
    int milliseconds = 0;  ///< since it was asked for
  };
  virtual void ReportAd(const AdEvent&) {}
};

// NOLINTEND(performance-unnecessary-value-param)

}  // namespace velkor
