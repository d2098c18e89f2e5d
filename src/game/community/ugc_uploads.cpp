// Publishing: what refuses an upload, a mission's and a livery's upload, taking an own upload off the hub, and the
// device's records of the player's own livery uploads, from which the livery editor learns whether a stored livery
// is on the hub as it stands.

#include <filesystem>

#include "engine/base/encoding.h"
#include "engine/base/preferences.h"
#include "engine/base/text.h"
#include "game/community/ugc_service.h"
#include "game/community/ugc_transfer.h"
#include "game/mission/text/mission_text.h"
#include "protocol/hub.h"

namespace velkor::community {

namespace hub = protocol::hub;

namespace {

/// The item of an upload's reply; a success without one is a reply this client cannot read.
UgcResult<std::optional<UgcItem>> UploadedItem(UgcService& service, const Json& reply) {
  const Json* item = reply.Find("item");
  if (!item || !item->IsObject()) return {std::string(UNREADABLE_REPLY), std::nullopt};
  // ReadItem throws on a value it cannot read. Caught here, that becomes an error text like any
  // other failure, and the upload's task ends normally.
  try {
    return {std::nullopt, service.ReadItem(*item)};
  } catch (const UnreadableReply&) {
    return {std::string(UNREADABLE_REPLY), std::nullopt};
  }
}

}  // namespace

// Gives the reason why an upload may not start, or no value if it may. The checks run from cheap
// to costly: the local switch first, then the sign-up, then the initialization, whose own error is
// passed on.
Task<UgcError> UgcService::UploadRefusal() {
  if (!UploadsOpen) co_return std::string(UPLOADS_CLOSED);
  const Ref<UgcService> self(this);
  const bool signedUpNow = co_await IsSignedUp();
  // The service can go away while the task is suspended. The reference then tests false, and the
  // task must end before it touches a member.
  if (!self) co_return std::string(CONNECTION_NOTICE);
  if (!signedUpNow) co_return std::string(SIGN_UP_TO_UPLOAD);
  co_return co_await EnsureInitialized();
}

// Replaces each control byte with a space, so the length stays the same: "a", tab, "b" becomes "a
// b". Working on bytes does no harm to UTF-8, since every byte of a multi-byte character is 0x80
// or above.
std::string UgcService::WithoutControls(std::string_view text) {
  std::string clean(text);
  for (char& c : clean) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f) c = ' ';
  }
  return clean;
}

// The length counts code points, not bytes, so a cut never falls inside a character: "Łódź"
// clipped to 2 gives "Łó", which is four bytes. A text that fits comes back unchanged, and a
// negative length counts as 0.
std::string UgcService::Clip(std::string_view text, int length) {
  const std::u32string characters = DecodeUtf8(text);
  if (length < 0) length = 0;
  if (std::ssize(characters) <= length) return std::string(text);
  return EncodeUtf8(std::u32string_view(characters).substr(0, static_cast<std::size_t>(length)));
}

// The comparison respects case: "raid" becomes "raid.js" and "raid.js.txt" stays, but "raid.JS"
// becomes "raid.JS.js".
std::string UgcService::EnsureJsExtension(std::string fileName) {
  if (fileName.ends_with(".js") || fileName.ends_with(".js.txt")) return fileName;
  return fileName + ".js";
}

// A script that already holds the prefix anywhere is returned as it is, so uploading a downloaded
// or earlier stamped script again does not stack author lines.
std::string UgcService::InjectAuthorLine(std::string script) const {
  if (script.find(AUTHOR_LINE_PREFIX) != std::string::npos) return script;
  // A line feed in the name would end the comment and make the rest of it script.
  const std::string line = std::string(AUTHOR_LINE_PREFIX) + WithoutControls(CurrentUsername().value_or("")) + " (#" +
                           WithoutControls(MyTag()) + ")";
  const auto firstBreak = script.find('\n');
  // A format version line stays the first line of the script, and the author line becomes the
  // second. Any other script gets the author line on top.
  if (script.starts_with("// MissionFormatVersion:") && firstBreak != std::string::npos) {
    script.insert(firstBreak + 1, line + "\n");
    return script;
  }
  return line + "\n" + script;
}

// Sends the script as a new item: check for a refusal, stamp the author, build the body, identify
// it, post it. The parameters are taken by value because the task outlives the call that starts
// it. The result holds either an error or the uploaded item.
Task<UgcResult<std::optional<UgcItem>>> UgcService::UploadMission(std::string fileName, std::string script,
                                                                  std::string summary,
                                                                  std::optional<std::vector<std::string>> genreTags) {
  const Ref<UgcService> self(this);
  if (auto refusal = co_await UploadRefusal()) co_return {std::move(refusal), std::nullopt};
  if (!self) co_return {std::string(CONNECTION_NOTICE), std::nullopt};

  const std::string lined = InjectAuthorLine(std::move(script));
  const std::string file = EnsureJsExtension(std::move(fileName));
  const int version = MissionText::ParseFormatVersion(lined);
  if (summary.empty()) summary = std::string(DEFAULT_MISSION_SUMMARY);
  std::vector<Json> tags;
  for (const auto& tag : genreTags.value_or(std::vector<std::string>{})) tags.emplace_back(tag);

  const std::filesystem::path path(file);
  // The hub gets both names: "raid" is sent with the file name "raid.js" and the item name "raid",
  // the latter clipped to the hub's limit. A format version below 1 is sent as 1. Script and
  // picture travel as Base64, since JSON cannot carry raw bytes.
  auto body = Json::Object({
      {"type", hub::MISSION_TYPE},
      {"name", Clip(path.stem().string(), hub::ITEM_NAME_MAX)},
      {"summary", summary},
      {"fileName", file},
      {"file", EncodeBase64(lined)},
      {"thumb", EncodeBase64(GetPlaceholderLogo())},
      {"tags", Json::Array(std::move(tags))},
      {"props", Json::Object({{std::string(PROP_FORMAT_VERSION), version > 1 ? version : 1}})},
      {"author", CurrentUsername().value_or("")},
  });
  body = co_await Identified(std::move(body));
  const auto reply = co_await Post(std::string(hub::ACTION_UPLOAD), std::move(body));
  if (reply.error) co_return {reply.error, std::nullopt};
  // The hub has accepted the upload by now, but reading the item needs the service, so without it
  // the caller gets the connection notice instead.
  if (!self) co_return {std::string(CONNECTION_NOTICE), std::nullopt};
  co_return UploadedItem(*self, reply.value);
}

// Publishes a livery as a new item, or as an update if `existing` is given. It follows the same
// steps as UploadMission, and in the end also records the upload on this device.
Task<UgcResult<std::optional<UgcItem>>> UgcService::UploadLivery(std::string liveryName, std::string vehicleId,
                                                                 std::string vehicleName, std::string file,
                                                                 std::string contentHash, std::string summary,
                                                                 std::optional<std::string> logoJpg,
                                                                 std::optional<std::string> country,
                                                                 std::optional<UgcItem> existing) {
  const Ref<UgcService> self(this);
  if (auto refusal = co_await UploadRefusal()) co_return {std::move(refusal), std::nullopt};
  if (!self) co_return {std::string(CONNECTION_NOTICE), std::nullopt};

  // A missing logo and an empty one are treated alike: both give the placeholder.
  const std::string logo = logoJpg && !logoJpg->empty() ? *logoJpg : GetPlaceholderLogo();
  const std::string flag = country.value_or("");
  // Only a new item gets a made-up summary, such as "Leopard livery". An update sends its empty
  // summary as it is.
  if (summary.empty() && !existing) summary = vehicleName + " livery";
  auto body = Json::Object({
      {"type", hub::LIVERY_TYPE},
      {"name", Clip(liveryName, hub::ITEM_NAME_MAX)},
      {"summary", summary},
      {"file", EncodeBase64(file)},
      {"thumb", EncodeBase64(logo)},
      {"props", Json::Object({{std::string(PROP_VEHICLE), vehicleId},
                              {std::string(PROP_VEHICLE_NAME), vehicleName},
                              {std::string(PROP_COUNTRY), flag},
                              {std::string(PROP_LIVERY_FORMAT), 1}})},
      {"author", CurrentUsername().value_or("")},
  });
  // The id marks the upload as one for an item already on the hub. Without it the body names no
  // earlier item.
  if (existing) body.Set("existing", existing->Id);
  body = co_await Identified(std::move(body));
  const auto reply = co_await Post(std::string(hub::ACTION_UPLOAD), std::move(body));
  if (reply.error) co_return {reply.error, std::nullopt};
  if (!self) co_return {std::string(CONNECTION_NOTICE), std::nullopt};
  auto uploaded = UploadedItem(*self, reply.value);
  // The record takes the full livery name, not the clipped one sent to the hub, because
  // UploadStateOf is asked with a livery's name and compares it whole. Without a readable item
  // there is no id to record.
  if (uploaded.value) RememberOwnLivery(uploaded.value->Id, vehicleId, liveryName, contentHash);
  co_return uploaded;
}

Task<UgcError> UgcService::DeleteOwnUpload(UgcItem item) {
  // Only a shortcut: the hub refuses anybody's delete of an item that is not theirs.
  if (!IsOwnUpload(item)) co_return std::string(NOT_YOUR_UPLOAD);
  auto body = co_await Identified(Json::Object({{"id", item.Id}}));
  const auto reply = co_await Post(std::string(hub::ACTION_DELETE), std::move(body));
  if (reply.error) co_return reply.error;
  // The record goes only once the delete has succeeded. After a failed one the livery still counts
  // as uploaded.
  ForgetOwnLivery(item.Id);
  co_return std::nullopt;
}

// --- The own-upload records ---------------------------------------------------------------------------------------

std::vector<std::vector<std::string>> UgcService::ReadOwnLiveries() {
  // The preference holds one record a line, with four fields parted by tabs: item id, vehicle id,
  // livery name and content hash, in this order.
  std::vector<std::vector<std::string>> records;
  const std::string text = Preferences::GetString(OwnLiveriesKey);
  for (const auto line : Split(text, '\n')) {
    if (line.empty()) continue;
    std::vector<std::string> fields;
    for (const auto field : Split(line, '\t')) fields.emplace_back(field);
    // The other methods index the fields 0 to 3 without a check and rely on this filter. A line
    // with another number of fields is skipped, and is gone for good at the next write.
    if (fields.size() == 4) records.push_back(std::move(fields));
  }
  return records;
}

// Replaces the whole stored list, so callers read all records, change them and hand all of them
// back. Fields must be free of tabs and line feeds. Saving at once keeps the change even if the
// game ends abruptly.
void UgcService::WriteOwnLiveries(const std::vector<std::vector<std::string>>& records) {
  std::vector<std::string> lines;
  lines.reserve(records.size());
  for (const auto& record : records) lines.push_back(Join(record, "\t"));
  Preferences::SetString(OwnLiveriesKey, Join(lines, "\n"));
  Preferences::Save();
}

void UgcService::RememberOwnLivery(std::string_view itemId, std::string_view vehicleId, std::string_view liveryName,
                                   std::string_view contentHash) {
  auto records = ReadOwnLiveries();
  // An item has one record: after an update the old one, with its outdated hash, must go before
  // the new one is added.
  std::erase_if(records, [&](const auto& record) { return record[0] == itemId; });
  // A tab or a line feed would split the record and lose it; the same cleaning meets the name in `UploadStateOf`.
  records.push_back(
      {WithoutControls(itemId), WithoutControls(vehicleId), WithoutControls(liveryName), WithoutControls(contentHash)});
  WriteOwnLiveries(records);
}

void UgcService::ForgetOwnLivery(std::string_view itemId) {
  auto records = ReadOwnLiveries();
  std::erase_if(records, [&](const auto& record) { return record[0] == itemId; });
  WriteOwnLiveries(records);
}

// Finds a record by vehicle and livery name, then lets the content hash decide. If "Desert" was
// uploaded with hash "a1" and now has "b2", the answer is ChangedSinceUpload. A livery renamed
// since its upload matches no record and counts as NotUploaded.
LiveryUploadState UgcService::UploadStateOf(std::string_view vehicleId, std::string_view liveryName,
                                            std::string_view contentHash) {
  const std::string vehicle = WithoutControls(vehicleId);
  const std::string name = WithoutControls(liveryName);
  for (const auto& record : ReadOwnLiveries()) {
    if (record[1] != vehicle || record[2] != name) continue;
    return record[3] == contentHash ? LiveryUploadState::Published : LiveryUploadState::ChangedSinceUpload;
  }
  return LiveryUploadState::NotUploaded;
}

// The records name no account, so an item uploaded from this device is known as the player's own
// even when IsOwnUpload says no.
bool UgcService::IsKnownOwnLivery(const UgcItem& item) const {
  if (IsOwnUpload(item)) return true;
  const auto records = ReadOwnLiveries();
  return std::ranges::any_of(records, [&](const auto& record) { return record[0] == item.Id; });
}

bool UgcService::IsOwnLivery(const UgcItem& item, std::string_view fileAuthorEntityId) const {
  if (IsKnownOwnLivery(item)) return true;
  // The author id in the livery's file is the last resort, and counts only while signed in to the
  // cloud. The check for an empty id keeps a file without an author from matching an empty tag.
  return CloudSignedIn() && !fileAuthorEntityId.empty() && fileAuthorEntityId == MyTag();
}

}  // namespace velkor::community
