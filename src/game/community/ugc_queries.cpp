// The hub's reading operations: a page of search results, the featured missions, the player's own uploads, likes
// and the counting of downloads.

#include <algorithm>

#include "engine/base/log.h"
#include "game/community/ugc_service.h"
#include "game/community/ugc_transfer.h"
#include "protocol/hub.h"

namespace velkor::community {

namespace hub = protocol::hub;

// The arguments are taken by value because the task outlives the call that made it. Filters that
// are not set go to the hub as empty texts.
Task<UgcResult<UgcPage>> UgcService::Search(UgcQuery query, std::optional<std::string> continuationToken,
                                            int pageSize) {
  const Ref<UgcService> self(this);
  hub::ListRequest request;
  request.type = query.contentType;
  request.sort = std::string(SortName(query.sort));
  // A page size of 0 or less asks for one item.
  request.count = std::clamp(pageSize, 1, PAGE_SIZE_MAX);
  request.excludeSensitive = query.excludeSensitive;
  // Without a token the offset is empty, which asks for the first page.
  request.offset = continuationToken.value_or("");
  request.vehicle = query.vehicleID.value_or("");
  request.country = query.country.value_or("");
  request.genre = query.genre.value_or("");
  request.phrase = query.phrase.value_or("");
  auto reply = co_await Post(std::string(hub::ACTION_LIST), hub::ToJson(request));
  if (reply.error) co_return {reply.error, {}};
  // The service may have been destroyed during the wait, and ReadItems stores counts in it, so
  // this check has to come before the reading.
  if (!self) co_return {std::string(CONNECTION_NOTICE), {}};
  try {
    UgcPage page;
    page.Items = ReadItems(reply.value);
    // A null "next" leaves the token unset, which tells the caller that no page follows.
    if (const Json& next = reply.value["next"]; !next.IsNull()) page.ContinuationToken = ReadText(next);
    co_return {std::nullopt, std::move(page)};
  } catch (const UnreadableReply&) {
    co_return {std::string(UNREADABLE_REPLY), {}};
  }
}

// The ids come from the configuration, so that is loaded first; its failure is returned as this
// call's own error.
Task<UgcResult<std::vector<UgcItem>>> UgcService::GetFeaturedMissions(bool excludeSensitive) {
  const Ref<UgcService> self(this);
  if (auto error = co_await EnsureInitialized()) co_return {std::move(error), {}};
  // With no featured missions the result is a success with an empty list, and the hub is not
  // asked.
  if (!self || FeaturedIds.empty()) co_return {};
  auto ids = Json::Array();
  for (const auto& id : FeaturedIds) ids.Push(id);
  auto reply = co_await Post(std::string(hub::ACTION_ITEMS), Json::Object({{"ids", std::move(ids)}}));
  if (reply.error) co_return {reply.error, {}};
  if (!self) co_return {std::string(CONNECTION_NOTICE), {}};
  try {
    std::vector<UgcItem> kept;
    for (auto& item : ReadItems(reply.value)) {
      // The request names ids and carries no type or sensitivity filter, unlike a search, so both
      // are applied here.
      if (item.ContentType != MISSION_TYPE || (excludeSensitive && IsSensitive(item))) continue;
      kept.push_back(std::move(item));
    }
    co_return {std::nullopt, std::move(kept)};
  } catch (const UnreadableReply&) {
    co_return {std::string(UNREADABLE_REPLY), {}};
  }
}

Task<UgcResult<std::vector<UgcItem>>> UgcService::GetMyUploads() {
  const Ref<UgcService> self(this);
  if (auto error = co_await EnsureInitialized()) co_return {std::move(error), {}};
  if (!self) co_return {std::string(CONNECTION_NOTICE), {}};
  // The ticket and the device id added here are what tells the hub whose uploads to list.
  auto body = co_await Identified(Json::Object());
  auto reply = co_await Post(std::string(hub::ACTION_MINE), std::move(body));
  if (reply.error) co_return {reply.error, {}};
  if (!self) co_return {std::string(CONNECTION_NOTICE), {}};
  try {
    co_return {std::nullopt, ReadItems(reply.value)};
  } catch (const UnreadableReply&) {
    co_return {std::string(UNREADABLE_REPLY), {}};
  }
}

Task<UgcResult<std::optional<UgcItem>>> UgcService::FindOwnLivery(std::string liveryName, std::string vehicleId) {
  auto uploads = co_await GetMyUploads();
  if (uploads.error) co_return {uploads.error, std::nullopt};
  // The hub keeps a name cut to ITEM_NAME_MAX characters, so a long name compares by its cut.
  const std::string cut = Clip(liveryName, hub::ITEM_NAME_MAX);
  for (auto& item : uploads.value) {
    // Both names are cut, so with a limit of 5 "Redstripe" would match a stored "Redst". Two long
    // names with the same beginning count as one, and the first in the hub's order wins.
    if (IsLiveryItem(item) && LiveryVehicleOf(item) == vehicleId && Clip(item.Name, hub::ITEM_NAME_MAX) == cut) {
      co_return {std::nullopt, std::move(item)};
    }
  }
  // No match is a success without a value, which callers must tell apart from an error.
  co_return {};
}

bool UgcService::IsOwnUpload(const UgcItem& item) const {
  const std::string tag = MyTag();
  // The tag is empty while signed out or not yet loaded. Without the first test, an item with no
  // creator id would then pass as the player's own.
  return !tag.empty() && tag == item.CreatorId;
}

Task<> UgcService::LoadMyLikes() {
  const Ref<UgcService> self(this);
  // Taken before the wait for the login. If the player is signed in meanwhile, the likes are filed
  // under the signed-out key, and the next call sees another key and loads again.
  const std::string key = VoterKey();
  if (key == likedLoadedFor) co_return;
  auto body = co_await Identified(Json::Object());
  auto reply = co_await Post(std::string(hub::ACTION_LIKED), std::move(body));
  if (reply.error || !self) co_return;
  // Cleared once a good reply is here; a failed call keeps the earlier likes and their key, so the
  // next call tries again.
  likedByMe.clear();
  for (auto& id : ReadTexts(reply.value["ids"])) likedByMe.insert(std::move(id));
  likedLoadedFor = key;
}

bool UgcService::IsLikedByMe(const UgcItem& item) const { return likedByMe.contains(item.Id); }

// The local like and count change after the hub has accepted the call, so a failure leaves both as
// they were.
Task<UgcError> UgcService::SetLiked(UgcItem item, bool like) {
  const Ref<UgcService> self(this);
  auto body = co_await Identified(Json::Object({{"id", item.Id}, {"like", like}}));
  auto reply = co_await Post(std::string(hub::ACTION_LIKE), std::move(body));
  if (reply.error) co_return reply.error;
  if (!self) co_return std::string(CONNECTION_NOTICE);
  std::int64_t likes = 0;
  try {
    likes = ReadNumber(reply.value["likes"]);
  } catch (const UnreadableReply&) {
    co_return std::string(UNREADABLE_REPLY);
  }
  // Held to the range of int while still 64 bits wide: 3000000000 becomes 2147483647 and -5
  // becomes 0. Narrowing first could give a wrong number.
  likeCounts[item.Id] = static_cast<int>(std::clamp<std::int64_t>(likes, 0, std::numeric_limits<int>::max()));
  if (like) {
    likedByMe.insert(item.Id);
  } else {
    likedByMe.erase(item.Id);
  }
  co_return std::nullopt;
}

namespace {

// Nobody waits for this task, so it holds its own reference and id; the caller's item may be gone
// before the reply comes.
Task<> RunCountDownload(Ref<UgcService> service, std::string id) {
  auto body = co_await service->Identified(Json::Object({{"id", id}}));
  auto reply = co_await UgcService::Post(std::string(hub::ACTION_DOWNLOAD), std::move(body));
  // The count is written into the service, which may have been destroyed while the call ran.
  if (reply.error || !service) co_return;
  // A count that cannot be read is passed over, as a failed one is.
  std::optional<std::int64_t> downloads;
  try {
    downloads = ReadNumber(reply.value["downloads"]);
  } catch (const UnreadableReply&) {
    co_return;
  }
  service->downloadCounts[id] =
      static_cast<int>(std::clamp<std::int64_t>(*downloads, 0, std::numeric_limits<int>::max()));
}

}  // namespace

void UgcService::CountDownload(const UgcItem& item) { StartDetachedTask(RunCountDownload(Ref(this), item.Id)); }

}  // namespace velkor::community
