#pragma once

// The community hub's storage: items with their metadata, content file and thumbnail, the words they are found by,
// one like per account and item, and one counted download per account and item. Blobs are rows, so that every
// server of one database serves them; a list reads no blob.
//
// The four sorts besides "newest" each read one stored rank, kept up to date by every like and counted download:
//   likes      the like count, newer first among equals;
//   downloads  the counted downloads, newer first among equals;
//   popular    3 x likes + downloads: a like weighs three downloads, newer first among equals;
//   hot        log10(max(popular, 1)) + (created - 2025-01-01) / 45,000 s: popularity against age, where every
//              12.5 hours of newness weigh as much as ten times the popularity, so that new items with a few likes
//              rise above old ones that everybody has.
// A page ends with a continuation token: the last item's rank and id as text, from which the next page goes on.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/json.h"
#include "protocol/hub.h"

namespace velkor::server {

class Transaction;

namespace hub {

/// A refusal of a hub call, in words for the player, with the HTTP status it goes with. Thrown from a write's work,
/// it undoes what the work wrote.
struct HubRefused : std::runtime_error {
  HubRefused(int status, const std::string& message) : std::runtime_error(message), status(status) {}
  int status;
};

inline constexpr int MAX_ITEMS_PER_CREATOR = 200;
inline constexpr int MAX_LIKED_LISTED = 1000;
/// A search weighs at most this many of its words, and counts the items of each word up to the next bound.
inline constexpr std::size_t MAX_SEARCH_WORDS = 5;
inline constexpr int COUNTED_WORDS = 5000;
/// What a search costs, in microseconds as measured on PostgreSQL: an entry of a sort's index tested, an entry of
/// the words' index read, an item looked up by its id.
inline constexpr double SCAN_COST = 0.5;
inline constexpr double WORD_COST = 0.3;
inline constexpr double LOOKUP_COST = 9;
inline constexpr std::int64_t HOT_EPOCH = 1735689600;  ///< 2025-01-01, s
inline constexpr double HOT_SECONDS_PER_DECADE = 45000;

/// The stable creator tag of an account: 16 hexadecimal digits, the same on every server.
std::string CreatorTag(std::string_view profileId);
/// 32 lower-case hexadecimal digits.
std::string NewItemId();

/// The lower-case words of a text that a search finds it by: runs of letters and digits.
std::vector<std::string> WordsOf(std::string_view text);

struct ItemFlags {
  bool featured = false;
  bool sensitive = false;
  bool hidden = false;
};

/// What an upload stores: the request after its checks.
struct NewItem {
  std::string type;
  std::string name;
  std::string summary;
  std::string fileName;
  std::string content;
  std::string thumb;  ///< JPEG or PNG bytes, or empty
  std::vector<std::string> tags;
  std::vector<protocol::hub::Prop> props;
  std::string creatorName;
};

/// The item of that id, for anyone (hidden ones only for `ownerProfile`), with its addresses on `publicUrl`.
std::optional<protocol::hub::Item> FindItem(Transaction& db, std::string_view id, std::string_view publicUrl,
                                            std::string_view ownerProfile = {});
/// The owner's profile id of an item, or nothing when there is no such item.
std::optional<std::string> OwnerOf(Transaction& db, std::string_view id);

/// Stores a new item, or replaces the file, thumbnail and texts of `replacing`, keeping its id and counts. Gives
/// the id.
std::string StoreItem(Transaction& db, std::string_view profileId, const NewItem& item,
                      std::optional<std::string> replacing);
/// The creator's own mission of that file name, which a new upload of it replaces.
std::optional<std::string> OwnMissionOfFile(Transaction& db, std::string_view profileId, std::string_view fileName);
int ItemsOfCreator(Transaction& db, std::string_view profileId);
void DeleteItem(Transaction& db, std::string_view id);

/// An item as a store is filled with many at once, with the counts it has gathered.
struct SeedItem {
  std::string profileId;
  NewItem item;
  std::int64_t created = 0;  ///< s since 1970
  std::int64_t likes = 0;
  std::int64_t downloads = 0;
};
/// Stores many items in few statements: for the load program's hub of 100,000 items. Gives their ids.
std::vector<std::string> SeedItems(Transaction& db, const std::vector<SeedItem>& items);

/// One page of the list, and the token of the next or empty. Throws HubRefused for a token it cannot read.
struct Page {
  std::vector<protocol::hub::Item> items;
  std::string next;
};
Page ListItems(Transaction& db, const protocol::hub::ListRequest& request, std::string_view publicUrl);

std::vector<protocol::hub::Item> ItemsById(Transaction& db, const std::vector<std::string>& ids,
                                           std::string_view publicUrl);
std::vector<protocol::hub::Item> ItemsOfOwner(Transaction& db, std::string_view profileId, std::string_view publicUrl);
std::vector<std::string> LikedBy(Transaction& db, std::string_view profileId);

/// Likes or takes the like back; gives the item's like count after. One like per account, held by the database.
std::int64_t SetLike(Transaction& db, std::string_view id, std::string_view profileId, bool like);
/// Counts the account's first download of the item; gives the item's count after.
std::int64_t CountDownload(Transaction& db, std::string_view id, std::string_view profileId);
std::int64_t DownloadsOf(Transaction& db, std::string_view id);

std::vector<std::string> FeaturedIds(Transaction& db);
std::vector<std::string> SensitiveIds(Transaction& db);
/// Sets an item's flags; false when there is no such item.
bool SetFlags(Transaction& db, std::string_view id, const ItemFlags& flags);
std::optional<ItemFlags> FlagsOf(Transaction& db, std::string_view id);

/// A content file's bytes by its file id, and an item's thumbnail by its file id.
std::optional<std::string> ContentOf(Transaction& db, std::string_view fileId);
std::optional<std::string> ThumbOf(Transaction& db, std::string_view fileId);

}  // namespace hub
}  // namespace velkor::server
