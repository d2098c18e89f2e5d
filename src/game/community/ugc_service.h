#pragma once

// The game's one client of the community hub, which is a part of velkor-server: JSON posts to "/api/ugc/" + action,
// and plain GETs of content files and thumbnails. Every operation runs on the main thread; the async ones are tasks
// that resume there. A failure comes back as a text for the player, never as an exception (a network failure never
// raises), and success as no text.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/base/json.h"
#include "engine/scene/component.h"
#include "engine/scene/task.h"
#include "game/community/ugc_item.h"
#include "game/core/services/online.h"

namespace velkor {
class Texture;
}

namespace velkor::community {

namespace detail {
struct ConfigLoad;
}

/// What a failed hub operation tells the player; none on success.
using UgcError = std::optional<std::string>;

/// An outcome with a value: on error the value is its default (none, or an empty list).
template <class T>
struct UgcResult {
  UgcError error;
  T value{};
};

/// An installed mission: its snapshot and its script.
struct InstalledUgcMission {
  UgcItem item;
  std::filesystem::path script;
};

/// An installed livery: its snapshot and what its file holds.
struct InstalledUgcLivery {
  UgcItem item;
  SharedLivery file;
};

class UgcService final : public Component {
 public:
  // NOLINTBEGIN(readability-identifier-naming): the names the hub's callers know these by
  /// Below the game's server: the hub's path, to which each call adds its action's name.
  static constexpr std::string_view SERVER_URL = "/api/ugc/";
  static constexpr std::string_view CONNECTION_NOTICE =
      "Can't reach the community hub. Check your connection and try again.";
  static constexpr std::string_view SIGN_UP_TO_UPLOAD =
      "Sign up with an email account to upload (Profile > Cloud). Device sign-in can't keep your uploads if the "
      "phone changes.";
  static constexpr std::string_view UPLOADS_CLOSED = "Uploads are not open yet";
  static constexpr std::string_view HUB_ERROR = "Community hub error";
  static constexpr std::string_view NO_FILE = "This item has no file";
  static constexpr std::string_view BAD_ITEM_ID = "This item's id is not valid";
  static constexpr std::string_view BAD_ADDRESS = "This item's address is not valid";

  static constexpr float POST_TIMEOUT_SECONDS = 30;
  static constexpr double BOOT_LOGIN_WAIT_SECONDS = 6;
  static constexpr double BOOT_LOGIN_POLL_SECONDS = 0.25;

  static constexpr std::string_view ITEM_FILE = "item.json";
  static constexpr std::string_view UGC_FOLDER = "Ugc";

  static constexpr int THUMBNAIL_WIDTH = 256;
  static constexpr int THUMBNAIL_HEIGHT = 144;
  static constexpr int THUMBNAIL_JPG_QUALITY = 85;

  static constexpr std::string_view AUTHOR_LINE_PREFIX = "// Author: ";
  static constexpr std::string_view NOT_YOUR_UPLOAD = "Not your upload";
  static constexpr std::string_view DEFAULT_MISSION_SUMMARY = "Mission uploaded from the map editor";

  static constexpr std::string_view OwnLiveriesKey = "ugc_own_liveries";
  static constexpr std::string_view OwnedLiveriesKey = "ugc_owned_liveries";
  static constexpr std::string_view SeenLiveriesKey = "ugc_seen_liveries";
  static constexpr std::string_view LiveryGetDateKey = "ugc_livery_get_date";
  static constexpr std::string_view LiveryGetCountKey = "ugc_livery_get_count";
  static constexpr int LiveryGetDailyLimit = 10;
  static constexpr int ITEM_ID_LENGTH = 32;
  static constexpr int IDS_PER_REQUEST = 100;
  // NOLINTEND(readability-identifier-naming)

  static inline Ref<UgcService> Instance;
  /// Whether uploads are offered and taken; `Bootstrap` opens them.
  static inline bool UploadsOpen = false;
  /// A base address that replaces the game server's hub path when it is not empty.
  static inline std::string ServerOverride;
  /// A content file or a thumbnail that has not come whole in this many seconds has failed, so that no stalled
  /// transfer holds up what waits for it.
  static inline float fileTimeoutSeconds = 60;
  static inline float thumbTimeoutSeconds = 30;

  // --- Lifetime, posting, identity, configuration --------------------------------------------------------------

  /// Opens uploads and makes the one service, on an object "UgcService" that outlives every scene. Once, at start.
  static void Bootstrap();

  /// `ServerOverride`, or the game server's address followed by SERVER_URL; empty while the game is offline.
  static std::string ServerUrl();

  /// Posts one call; exactly one of the error and the reply is set. The reply is an object whose "ok" is true.
  static Task<UgcResult<Json>> Post(std::string action, Json body);

  /// The body with "ticket" (while signed in) and "device" added after the caller's own keys.
  Task<Json> Identified(Json body);

  static bool CloudSignedIn();
  static std::string CurrentPlayerId();
  /// `CurrentPlayerId`, "|" and the device's id.
  static std::string VoterKey();
  /// None while signed out; else the profile's player name, trimmed, or "Player".
  static std::optional<std::string> CurrentUsername();

  /// The start-up login's one wait: later calls share it, finished or not.
  static Task<> WaitForCloudLogin();
  /// Ends at once without a saved credential; else when signed in, or after six seconds of real time.
  static Task<> WaitForBootLogin();

  /// Signed up with a user name or an e-mail address: what uploads need. Cached per player.
  Task<bool> IsSignedUp();

  /// The player's creator tag, or empty while signed out or before it has loaded.
  std::string MyTag() const;
  Task<> LoadMyTag();

  /// Loads the configuration once (and again after a failure), then the creator tag.
  Task<UgcError> EnsureInitialized();
  Task<UgcError> LoadConfig();

  std::string signedUpCheckedFor;  ///< the player whose sign-up state `signedUp` holds
  bool signedUp = false;
  bool configLoaded = false;                       ///< a "config" reply has been applied
  std::shared_ptr<detail::ConfigLoad> configTask;  ///< the current or last configuration load
  std::string myTag;
  std::string myTagFor;  ///< the player whose creator tag `myTag` is

  std::vector<std::string> Genres;
  std::set<std::string> FeaturedIds;
  std::set<std::string> SensitiveIds;

  // --- Items ----------------------------------------------------------------------------------------------------

  /// An item object of a reply, whose counts it stores. Throws UnreadableReply for a count or time that is no
  /// number; the operations turn that into their error text.
  UgcItem ReadItem(const Json& object);
  /// The items of the reply's "items" array, in order; elements that are not objects are passed over.
  std::vector<UgcItem> ReadItems(const Json& reply);
  static std::string_view SortName(UgcSort sort);

  static bool IsLiveryItem(const UgcItem& item);
  static std::string LiveryVehicleOf(const UgcItem& item);
  static std::string LiveryVehicleNameOf(const UgcItem& item);
  static std::string LiveryCountryOf(const UgcItem& item);
  /// The property as a number, cut toward zero; 0 when it is missing or no number.
  static int PropInt(const UgcItem& item, std::string_view key);
  static bool IsLiveryFormatCompatible(const UgcItem& item);
  static bool IsMissionFormatCompatible(const UgcItem& item);
  bool IsSensitive(const UgcItem& item) const;
  int LikesOf(const UgcItem& item) const;
  int DownloadsOf(const UgcItem& item) const;

  std::map<std::string, int> likeCounts;
  std::map<std::string, int> downloadCounts;

  // --- Search, featured, own uploads, likes, downloads ------------------------------------------------------------

  /// One page; pass the last page's continuation token for the next. The page size is held to 1 to PAGE_SIZE_MAX.
  Task<UgcResult<UgcPage>> Search(UgcQuery query, std::optional<std::string> continuationToken, int pageSize);
  Task<UgcResult<std::vector<UgcItem>>> GetFeaturedMissions(bool excludeSensitive);
  Task<UgcResult<std::vector<UgcItem>>> GetMyUploads();
  /// The first own upload of a livery of that vehicle and name.
  Task<UgcResult<std::optional<UgcItem>>> FindOwnLivery(std::string liveryName, std::string vehicleId);
  bool IsOwnUpload(const UgcItem& item) const;

  Task<> LoadMyLikes();
  bool IsLikedByMe(const UgcItem& item) const;
  Task<UgcError> SetLiked(UgcItem item, bool like);
  /// Started and not waited for; a failure is passed over.
  void CountDownload(const UgcItem& item);

  std::set<std::string> likedByMe;
  std::string likedLoadedFor;

  // --- The local install store: "Ugc"/<id>/ with the content file and "item.json" ---------------------------------

  /// Downloads the item's content and installs it over an earlier install, which a failure leaves as it was.
  Task<UgcError> GetItem(UgcItem item);
  Task<UgcError> UpdateItem(UgcItem item);

  static std::filesystem::path UgcDir();
  static std::filesystem::path ItemDir(std::string_view itemId);
  static std::filesystem::path SnapshotPath(std::string_view itemId);
  /// One plain folder name: not empty, no separator, not "." or "..".
  static bool IsUsableId(std::string_view itemId);
  static std::optional<UgcItem> ReadSnapshot(std::string_view itemId);
  static std::optional<std::filesystem::path> ContentPath(const UgcItem& snapshot);
  /// The last component of the item's file name, or the default name when that is empty, "item.json", "." or "..".
  static std::string ContentFileName(const UgcItem& item);
  static std::string DefaultFileName(const UgcItem& item);

  static bool IsGotten(const UgcItem& item);
  static bool IsInstalled(const UgcItem& item);
  static bool IsUpdateAvailable(const UgcItem& item);
  static std::string InstalledFileId(const UgcItem& item);

  static void RemoveItem(const UgcItem& item);
  static std::vector<UgcItem> ReadAllSnapshots();
  static std::vector<InstalledUgcMission> GetInstalledMissions();
  /// The installed liveries whose file reads, only those of that vehicle when one is named.
  static std::vector<InstalledUgcLivery> GetInstalledLiveries(std::optional<std::string_view> vehicleId = {});
  /// The livery file read; none for one that holds no livery, and for one that does not read, which is logged.
  static std::optional<SharedLivery> ParseLiveryFile(const std::filesystem::path& path);

  // --- Uploads, deletion and the records of the player's own livery uploads ---------------------------------------

  /// Why an upload is refused: uploads closed, not signed up, or the configuration not loaded. None when it may go.
  Task<UgcError> UploadRefusal();
  /// Publishes an editor mission; publishing the same file name again updates the earlier upload.
  Task<UgcResult<std::optional<UgcItem>>> UploadMission(std::string fileName, std::string script, std::string summary,
                                                        std::optional<std::vector<std::string>> genreTags);
  /// Publishes a livery, or replaces the own upload `existing`. The livery itself comes ready: `file` is its shared
  /// (enciphered) file and `contentHash` what `UploadStateOf` compares later, both made by the livery module.
  Task<UgcResult<std::optional<UgcItem>>> UploadLivery(std::string liveryName, std::string vehicleId,
                                                       std::string vehicleName, std::string file,
                                                       std::string contentHash, std::string summary,
                                                       std::optional<std::string> logoJpg,
                                                       std::optional<std::string> country,
                                                       std::optional<UgcItem> existing);
  Task<UgcError> DeleteOwnUpload(UgcItem item);

  /// The script with "// Author: " and the player's name and tag as its first line, or its second after a format
  /// header; unchanged when it names an author already.
  std::string InjectAuthorLine(std::string script) const;
  static std::string EnsureJsExtension(std::string fileName);
  /// The first `length` characters (not bytes) of the text.
  static std::string Clip(std::string_view text, int length);
  /// Tabs, line feeds and every other control character become spaces, so that a name cannot end a record or a
  /// script comment.
  static std::string WithoutControls(std::string_view text);

  /// Each record: item id, vehicle id, livery name, content hash.
  static std::vector<std::vector<std::string>> ReadOwnLiveries();
  static void WriteOwnLiveries(const std::vector<std::vector<std::string>>& records);
  static void RememberOwnLivery(std::string_view itemId, std::string_view vehicleId, std::string_view liveryName,
                                std::string_view contentHash);
  static void ForgetOwnLivery(std::string_view itemId);
  static LiveryUploadState UploadStateOf(std::string_view vehicleId, std::string_view liveryName,
                                         std::string_view contentHash);
  bool IsKnownOwnLivery(const UgcItem& item) const;
  /// `IsKnownOwnLivery`, or a file whose self-declared tag is the player's. For telling the player's own liveries
  /// apart in the editor only: no right rests on it, since the hub decides who owns an item.
  bool IsOwnLivery(const UgcItem& item, std::string_view fileAuthorEntityId) const;

  // --- Owned community liveries and the daily livery count --------------------------------------------------------

  static std::string Today();
  static int LiveryGetsToday();
  static void RecordLiveryGet();
  static void LoadLiveryLists();
  static void SaveLiveryLists();
  /// Marks a livery as owned and present on this device.
  static void RecordGottenLivery(std::string_view itemId);
  static std::string SerializeOwnedLiveries();
  /// Adds the owned ids of a cloud save and starts a restore of what this device lacks.
  static void MergeOwnedLiveries(std::string_view csv);
  /// Started and not waited for: downloads the owned liveries this device has never had.
  Task<> RestoreOwnedLiveries();

  static inline std::set<std::string> ownedLiveries;
  static inline std::set<std::string> seenLiveries;
  static inline bool liveryListsLoaded = false;  ///< both lists are read, once a run
  bool restoringLiveries = false;

  // --- Thumbnails -------------------------------------------------------------------------------------------------

  /// Calls back once with the item's thumbnail when it can be had: at once from the cache, or when it has come.
  static void LoadThumb(const UgcItem& item, std::function<void(Ref<Texture>)> loaded);
  /// The JPEG of a plain dark 256 x 144 picture, the same bytes on every call.
  static const std::string& GetPlaceholderLogo();

 private:
  void Awake() override;
  void OnDestroy() override;
};

}  // namespace velkor::community
