/*
 * Keeps the hub's items in SQL tables and answers lists, searches, likes, downloads and file reads
 * from them. An upload passes through StoreItem, which derives search words and filter columns,
 * writes the item, file, tag and word rows, and has Rerank compute the sort columns. Likes and
 * first downloads change an item's counts and go through Rerank too, so that ListItems can walk a
 * ready-made index. ListItems gathers SQL text and placeholder values in Conditions, lets
 * AddPhrase choose between two ways of searching, and pages by a token made from the last row
 * shown. Functions work inside the caller's Transaction; only the counts that steer a search
 * outlive it, in process-wide caches.
 */
#include "server/hub/hub_store.h"

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <charconv>
#include <cmath>
#include <mutex>
#include <unordered_map>

#include "engine/base/text.h"
#include "server/accounts/account_store.h"
#include "server/accounts/secrets.h"
#include "server/store/store.h"

namespace velkor::server::hub {
namespace {

namespace wire = protocol::hub;

// A list reads only its indexes until it has its page: each sort's index leads with the type and holds what lists
// filter by, and the lookup index holds the same for the items that a rare search word names. Words are compared
// byte by byte on both databases, so that a prefix is a range of the index.
const RegisterMigration hubTables{2900, "hub_items", R"(
CREATE TABLE hub_items (
  item_id TEXT PRIMARY KEY,
  type TEXT NOT NULL,
  name TEXT NOT NULL,
  summary TEXT NOT NULL,
  owner_profile TEXT NOT NULL,
  creator_tag TEXT NOT NULL,
  creator_name TEXT NOT NULL,
  created BIGINT NOT NULL,
  updated BIGINT NOT NULL,
  tags TEXT NOT NULL,
  props TEXT NOT NULL,
  vehicle TEXT NOT NULL,
  country TEXT NOT NULL,
  file_id TEXT NOT NULL,
  file_name TEXT NOT NULL,
  has_thumb BIGINT NOT NULL,
  featured BIGINT NOT NULL DEFAULT 0,
  sensitive BIGINT NOT NULL DEFAULT 0,
  hidden BIGINT NOT NULL DEFAULT 0,
  likes BIGINT NOT NULL DEFAULT 0,
  downloads BIGINT NOT NULL DEFAULT 0,
  rank_likes BIGINT NOT NULL DEFAULT 0,
  rank_downloads BIGINT NOT NULL DEFAULT 0,
  rank_popular BIGINT NOT NULL DEFAULT 0,
  rank_hot DOUBLE PRECISION NOT NULL DEFAULT 0,
  search_text TEXT NOT NULL
);
CREATE INDEX hub_items_newest ON hub_items (type, created, item_id, hidden, sensitive, vehicle, country, search_text);
CREATE INDEX hub_items_likes ON hub_items (type, rank_likes, item_id, hidden, sensitive, vehicle, country,
  search_text);
CREATE INDEX hub_items_downloads ON hub_items (type, rank_downloads, item_id, hidden, sensitive, vehicle, country,
  search_text);
CREATE INDEX hub_items_popular ON hub_items (type, rank_popular, item_id, hidden, sensitive, vehicle, country,
  search_text);
CREATE INDEX hub_items_hot ON hub_items (type, rank_hot, item_id, hidden, sensitive, vehicle, country, search_text);
CREATE INDEX hub_items_lookup ON hub_items (item_id, type, hidden, sensitive, vehicle, country, created, rank_likes,
  rank_downloads, rank_popular, rank_hot, search_text);
CREATE INDEX hub_items_owner ON hub_items (owner_profile, created);
CREATE INDEX hub_items_featured ON hub_items (featured, updated);
CREATE INDEX hub_items_sensitive ON hub_items (sensitive);
CREATE TABLE hub_files (
  file_id TEXT PRIMARY KEY,
  item_id TEXT NOT NULL,
  content BLOB NOT NULL,
  thumb BLOB
);
CREATE INDEX hub_files_item ON hub_files (item_id);
CREATE TABLE hub_tags (
  item_id TEXT NOT NULL,
  tag TEXT NOT NULL,
  PRIMARY KEY (item_id, tag)
);
CREATE TABLE hub_words (
  word TEXT NOT NULL,
  item_id TEXT NOT NULL,
  PRIMARY KEY (word, item_id)
);
CREATE INDEX hub_words_item ON hub_words (item_id);
CREATE TABLE hub_likes (
  item_id TEXT NOT NULL,
  profile_id TEXT NOT NULL,
  PRIMARY KEY (item_id, profile_id)
);
CREATE INDEX hub_likes_profile ON hub_likes (profile_id);
CREATE TABLE hub_downloads (
  item_id TEXT NOT NULL,
  profile_id TEXT NOT NULL,
  PRIMARY KEY (item_id, profile_id)
)
)"};

// SQLite compares text by bytes unless told otherwise, so its statement has nothing to change. A
// PostgreSQL column follows the database's collation, under which the range from a prefix to
// ABOVE_PREFIX could miss words; the "C" collation gives byte order.
const RegisterMigration hubWordsOrder{2901, "hub_words_bytewise", "SELECT 1",
                                      R"(ALTER TABLE hub_words ALTER COLUMN word TYPE TEXT COLLATE "C")"};

// The order is a contract with ItemOf, which reads these sixteen columns by position, 0 to 15.
// FindItem and ListItems append one column of their own at position 16, so a column added here
// shifts that one as well as RANK_COLUMN.
constexpr std::string_view ITEM_COLUMNS =
    "i.item_id, i.type, i.name, i.summary, i.creator_tag, i.creator_name, i.created, i.updated, i.tags, i.props, "
    "i.file_id, i.file_name, i.has_thumb, i.hidden, i.likes, i.downloads";
constexpr int RANK_COLUMN = 16;  ///< after the item's columns, the rank a list is sorted by
/// What a list filters and sorts by, which the lookup index holds: an item found by its id is read from it alone.
constexpr std::string_view LOOKUP_COLUMNS =
    "l.item_id, l.type, l.hidden, l.sensitive, l.vehicle, l.country, l.created, l.rank_likes, l.rank_downloads, "
    "l.rank_popular, l.rank_hot, l.search_text";

/// The largest code point: a prefix followed by it is above every word that starts with the prefix.
constexpr std::string_view ABOVE_PREFIX = "\xf4\x8f\xbf\xbf";
// A rank holds a count above the low 32 bits and the creation time in seconds within them, so
// equal counts sort newest first. Two likes give at least 2 * 4294967296 = 8589934592, while one
// like gives at most 4294967296 + 4294967295 = 8589934591, so time never outweighs a like. This
// holds while `created` is not negative and stays below 2^32.
constexpr std::int64_t RANK_SHIFT = std::int64_t{1} << 32;

// The row must start with ITEM_COLUMNS; further columns are ignored.
wire::Item ItemOf(const Row& row, std::string_view publicUrl) {
  wire::Item item;
  item.id = row.Text(0);
  item.type = row.Text(1);
  item.name = row.Text(2);
  item.summary = row.Text(3);
  item.creatorTag = row.Text(4);
  item.creatorName = row.Text(5);
  item.created = row.Int(6);
  item.updated = row.Int(7);
  // Tags or properties that do not parse as JSON leave their list empty, and the rest of the item
  // is still given.
  if (const auto tags = Json::TryParse(row.Text(8))) item.tags = wire::TextsOf(*tags);
  if (const auto props = Json::TryParse(row.Text(9))) {
    for (const auto& [key, value] : props->Members()) item.props.push_back({key, value});
  }
  item.fileId = row.Text(10);
  item.fileName = row.Text(11);
  // The three parts are joined with nothing between them, so the slashes must come from
  // `publicUrl` and the path constants.
  item.fileUrl = fmt::format("{}{}{}", publicUrl, wire::CONTENT_PATH, item.fileId);
  // The picture lives in the same hub_files row as the content, so both addresses carry the same
  // file id. Without a picture the address stays unset.
  if (row.Bool(12)) item.thumbUrl = fmt::format("{}{}{}", publicUrl, wire::THUMB_PATH, item.fileId);
  item.hidden = row.Bool(13);
  item.likes = row.Int(14);
  item.downloads = row.Int(15);
  return item;
}

// A like weighs as much as three downloads: 2 likes and 5 downloads give 3 * 2 + 5 = 11.
std::int64_t PopularOf(std::int64_t likes, std::int64_t downloads) { return 3 * likes + downloads; }

// Popularity counts by its logarithm and age linearly, so ten times the popularity is worth being
// HOT_SECONDS_PER_DECADE newer. Popularity 1000 gives 3 and 100 gives 2, a gap that exactly one
// such span closes. Because the value depends on the creation time and not on the current time,
// stored ranks need no refresh as time passes. The floor of 1 keeps the logarithm of an item
// nobody has liked or downloaded at 0.
double HotOf(std::int64_t popular, std::int64_t created) {
  return std::log10(static_cast<double>(std::max<std::int64_t>(popular, 1))) +
         static_cast<double>(created - HOT_EPOCH) / HOT_SECONDS_PER_DECADE;
}

/// Brings the ranks of an item in line with its counts.
void Rerank(Transaction& db, std::string_view id) {
  // Reads the counts back from the row, so a caller must have written its change to likes or
  // downloads before calling this.
  const auto row = db.QueryOne("SELECT likes, downloads, created FROM hub_items WHERE item_id = ?", {id});
  if (!row) return;
  const auto likes = row->Int(0);
  const auto downloads = row->Int(1);
  const auto created = row->Int(2);
  const auto popular = PopularOf(likes, downloads);
  // All four ranks are written together because a single like moves three of them: likes, popular
  // and hot.
  db.Execute(
      "UPDATE hub_items SET rank_likes = ?, rank_downloads = ?, rank_popular = ?, rank_hot = ? WHERE item_id = ?",
      {likes * RANK_SHIFT + created, downloads * RANK_SHIFT + created, popular * RANK_SHIFT + created,
       HotOf(popular, created), id});
}

// A sort's column and whether it holds a floating-point number, which decides how the page token
// is written and parsed.
struct SortColumn {
  std::string_view column;
  bool real = false;
};

// The column goes into the SQL as text, not as a placeholder, so it must come from these literals
// and never from the request itself. An unknown or empty sort falls back to newest first.
SortColumn SortOf(std::string_view sort) {
  if (sort == wire::SORT_POPULAR) return {"i.rank_popular"};
  if (sort == wire::SORT_HOT) return {"i.rank_hot", true};
  if (sort == wire::SORT_DOWNLOADS) return {"i.rank_downloads"};
  if (sort == wire::SORT_LIKES) return {"i.rank_likes"};
  return {"i.created"};
}

// Accepts exactly the form NewItemId gives: fixed length, digits and lowercase a to f.
bool IsItemId(std::string_view id) {
  return std::ssize(id) == wire::ITEM_ID_LENGTH &&
         std::ranges::all_of(id, [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

/// The rank and id of the last item of a page, read from its token.
std::pair<Value, std::string> ReadToken(std::string_view token, bool real) {
  // A token is `rank~id`. Without a '~' the id stays empty and the check below refuses the token.
  const auto cut = token.find('~');
  const std::string_view rank = token.substr(0, cut);
  const std::string_view id = cut == std::string_view::npos ? std::string_view() : token.substr(cut + 1);
  if (!IsItemId(id)) throw HubRefused(400, "This list has changed; pull it again");
  if (real) {
    const auto value = ParseDouble(rank);
    if (!value) throw HubRefused(400, "This list has changed; pull it again");
    return {Value(*value), std::string(id)};
  }
  std::int64_t whole = 0;
  // from_chars stops at the first character that is no digit and still reports success, so the end
  // is compared too: "12x" would otherwise pass as 12.
  const auto [end, error] = std::from_chars(rank.data(), rank.data() + rank.size(), whole);
  if (error != std::errc{} || end != rank.data() + rank.size()) {
    throw HubRefused(400, "This list has changed; pull it again");
  }
  return {Value(whole), std::string(id)};
}

// Writes what ReadToken parses. Seventeen significant digits bring a double back bit for bit; with
// fewer, the rank in the token could differ from the stored one, and the next page would repeat or
// skip items. The token does not name its sort, so the next request has to ask for the same one.
std::string TokenOf(const Row& row, bool real) {
  const std::string rank = real ? fmt::format("{:.17g}", row.Real(RANK_COLUMN)) : std::to_string(row.Int(RANK_COLUMN));
  return rank + "~" + row.Text(0);
}

/// The number of items, read again once a minute: what a search weighs its words' counts against.
std::int64_t ItemCount(Transaction& db) {
  // Shared by all threads and connections of the process; -1 means not read yet and forces the
  // first read.
  static std::atomic<std::int64_t> count = -1;
  static std::atomic<std::int64_t> readAt = 0;
  const std::int64_t now = NowMs();
  if (count < 0 || now - readAt > 60'000) {
    // Set before the query, so that other threads go on using the old count in the meantime and do
    // not all run the same query.
    readAt = now;
    const auto row = db.QueryOne("SELECT COUNT(*) FROM hub_items");
    count = row ? row->Int(0) : 0;
  }
  return count;
}

/// How many items carry a word that begins so, up to COUNTED_WORDS + 1: counted again once a minute, for the same
/// words are searched again and again, and a count only steers a search, never decides what it finds.
std::int64_t WordCount(Transaction& db, const std::string& prefix) {
  // A count and the time in milliseconds when it was taken.
  struct Counted {
    std::int64_t count;
    std::int64_t at;
  };
  static std::mutex mutex;
  static std::unordered_map<std::string, Counted> counts;
  constexpr std::size_t MOST_KEPT = 20'000;
  const std::int64_t now = NowMs();
  {
    // The lock covers only the map and is released before the query, so a slow count does not hold
    // up other searches. Two threads may then count the same prefix at once, and the later result
    // simply replaces the earlier.
    const std::lock_guard lock(mutex);
    if (const auto found = counts.find(prefix); found != counts.end() && now - found->second.at < 60'000) {
      return found->second.count;
    }
  }
  // Counts rows of hub_words, not distinct items: for the prefix "ra", an item with both "race"
  // and "rally" counts twice. The inner LIMIT ends the count just past COUNTED_WORDS, so a common
  // word costs no more than that, and a result of COUNTED_WORDS + 1 means "too many to be rare".
  const auto row =
      db.QueryOne("SELECT COUNT(*) FROM (SELECT 1 FROM hub_words WHERE word >= ? AND word < ? LIMIT ?) AS found",
                  {prefix, prefix + std::string(ABOVE_PREFIX), COUNTED_WORDS + 1});
  const std::int64_t count = row ? row->Int(0) : 0;
  const std::lock_guard lock(mutex);
  // Search text comes from users, so the map has to be bounded. Dropping everything costs only
  // fresh counts.
  if (counts.size() >= MOST_KEPT) counts.clear();
  counts[prefix] = {count, now};
  return count;
}

std::string JsonText(const std::vector<std::string>& texts) {
  auto list = Json::Array();
  for (const auto& text : texts) list.Push(text);
  return list.Dump();
}

}  // namespace

// Gives the same tag for the same profile each time, so a creator's items can be grouped without
// the profile id appearing in them. StoreItem writes the tag when an item is inserted and leaves
// it alone on replacement, so a change to this format would give a creator's old and new items
// different tags.
std::string CreatorTag(std::string_view profileId) {
  return Sha256Hex(fmt::format("hub-creator|{}", profileId)).substr(0, wire::CREATOR_TAG_LENGTH);
}

// Lowercase matters: IsItemId refuses capitals, so a page token ending in such an id would be
// turned down. File ids are made here as well.
std::string NewItemId() { return ToLower(NewId(128)); }

// Splits both item texts and search phrases, so the two always agree on what a word is. Each word
// is kept once, in order of first appearance: "Night-Raid 2, raid" gives night, raid, 2.
std::vector<std::string> WordsOf(std::string_view text) {
  std::vector<std::string> words;
  std::string word;
  const auto flush = [&] {
    if (!word.empty() && std::ranges::find(words, word) == words.end()) words.push_back(word);
    word.clear();
  };
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // Bytes from 0x80 up belong to multi-byte UTF-8 characters and count as letters, which keeps
    // accented and non-Latin words whole. Punctuation never gets into a word, including the LIKE
    // wildcards '%' and '_'.
    if (std::isalnum(byte) || byte >= 0x80) {
      word += static_cast<char>(std::tolower(byte));
    } else {
      flush();
    }
  }
  // The last word has no separator after it and would be lost without this call.
  flush();
  return words;
}

std::optional<wire::Item> FindItem(Transaction& db, std::string_view id, std::string_view publicUrl,
                                   std::string_view ownerProfile) {
  const auto row =
      db.QueryOne(fmt::format("SELECT {}, i.owner_profile FROM hub_items i WHERE i.item_id = ?", ITEM_COLUMNS), {id});
  if (!row) return std::nullopt;
  // Column 13 is `hidden`, column 16 the owner appended in the query. A hidden item looks missing
  // to everyone but its owner; an empty `ownerProfile` means that nobody in particular is asking,
  // and never matches.
  if (row->Bool(13) && (ownerProfile.empty() || row->Text(16) != ownerProfile)) return std::nullopt;
  return ItemOf(*row, publicUrl);
}

std::optional<std::string> OwnerOf(Transaction& db, std::string_view id) {
  const auto row = db.QueryOne("SELECT owner_profile FROM hub_items WHERE item_id = ?", {id});
  if (!row) return std::nullopt;
  return row->Text(0);
}

// Matches the file name exactly, among missions only. If several share the name, the oldest is
// given; hidden ones count as well.
std::optional<std::string> OwnMissionOfFile(Transaction& db, std::string_view profileId, std::string_view fileName) {
  const auto row = db.QueryOne(
      "SELECT item_id FROM hub_items WHERE owner_profile = ? AND type = ? AND file_name = ? ORDER BY created LIMIT 1",
      {profileId, wire::MISSION_TYPE, fileName});
  if (!row) return std::nullopt;
  return row->Text(0);
}

// Hidden items are included, so hiding an item does not lower its creator's count.
int ItemsOfCreator(Transaction& db, std::string_view profileId) {
  const auto row = db.QueryOne("SELECT COUNT(*) FROM hub_items WHERE owner_profile = ?", {profileId});
  return row ? static_cast<int>(row->Int(0)) : 0;
}

namespace {

/// What an item's texts give its row: its properties as stored, the two that lists filter by, and its words.
struct Derived {
  Json props = Json::Object();
  std::string vehicle;
  std::string country;
  std::vector<std::string> words;
  std::string searchText;  ///< the words, each with a space before it
};

// Only the name, the creator's name and the tags are searchable; the summary is left out.
// StoreItem and SeedItems both use this, so uploaded and seeded items are found by the same rules.
Derived DerivedOf(const NewItem& item) {
  Derived derived;
  for (const auto& prop : item.props) {
    derived.props.Set(prop.key, prop.value);
    // These two are copied out of the JSON into columns of their own, since lists compare them in
    // SQL and the indexes hold them. An item without them keeps empty strings.
    if (prop.key == "vehicle") derived.vehicle = wire::TextOf(prop.value);
    if (prop.key == "country") derived.country = wire::TextOf(prop.value);
  }
  std::string text = item.name + " " + item.creatorName;
  for (const auto& tag : item.tags) text += " " + tag;
  derived.words = WordsOf(text);
  // The name "Red Storm", creator "Ace" and tag "red" give " red storm ace ". The space before
  // each word lets AddPhrase look for " sto" and match only at the start of a word.
  derived.searchText = " ";
  for (const auto& word : derived.words) derived.searchText += word + " ";
  return derived;
}

/// Runs one INSERT of many rows: `head` names the columns, each row gives as many values.
void InsertRows(Transaction& db, std::string_view head, int columns, const std::vector<Value>& values) {
  constexpr int MOST_VALUES = 900;  // below what either database takes in one statement
  // With 23 columns this is 900 / 23 = 39 rows, so 100 items take statements of 39, 39 and 22
  // rows. The lower bound of 1 keeps the loop moving if a row were ever wider than the limit.
  const int rowsAtOnce = std::max(1, MOST_VALUES / columns);
  std::string row = "(?";
  for (int c = 1; c < columns; ++c) row += ", ?";
  row += ")";
  // `values` is flat, row after row, so its size must be a multiple of `columns`. An empty list
  // gives no rows and runs no statement.
  const int rows = static_cast<int>(values.size()) / columns;
  for (int first = 0; first < rows; first += rowsAtOnce) {
    const int count = std::min(rowsAtOnce, rows - first);
    std::string sql = fmt::format("{} VALUES {}", head, row);
    for (int r = 1; r < count; ++r) sql += ", " + row;
    db.Execute(sql, std::span<const Value>(values).subspan(static_cast<std::size_t>(first) * columns,
                                                           static_cast<std::size_t>(count) * columns));
  }
}

}  // namespace

// Gathers the rows of all seeds first and writes each table with a few large INSERTs, where
// StoreItem runs one statement per tag and word. The ids come back in the order of `seeds`.
std::vector<std::string> SeedItems(Transaction& db, const std::vector<SeedItem>& seeds) {
  std::vector<std::string> ids;
  std::vector<Value> items, files, tags, words;
  for (const auto& seed : seeds) {
    const std::string id = NewItemId();
    const std::string fileId = NewItemId();
    const Derived derived = DerivedOf(seed.item);
    const auto popular = PopularOf(seed.likes, seed.downloads);
    // The values must follow the column list given to InsertRows below, 23 to an item. The ranks
    // use the formulas of Rerank, which is not called here, so a change to either must be made in
    // both.
    items.insert(items.end(), {id,
                               seed.item.type,
                               seed.item.name,
                               seed.item.summary,
                               seed.profileId,
                               CreatorTag(seed.profileId),
                               seed.item.creatorName,
                               seed.created,
                               seed.created,
                               JsonText(seed.item.tags),
                               derived.props.Dump(),
                               derived.vehicle,
                               derived.country,
                               fileId,
                               seed.item.fileName,
                               seed.item.thumb.empty() ? 0 : 1,
                               seed.likes,
                               seed.downloads,
                               seed.likes * RANK_SHIFT + seed.created,
                               seed.downloads * RANK_SHIFT + seed.created,
                               popular * RANK_SHIFT + seed.created,
                               HotOf(popular, seed.created),
                               derived.searchText});
    files.insert(files.end(), {fileId, id, Bytes{seed.item.content},
                               seed.item.thumb.empty() ? Value() : Value(Bytes{seed.item.thumb})});
    // InsertRows has no ON CONFLICT clause, so the tags of one seed must be distinct to satisfy
    // the table's primary key. The words already are, by WordsOf.
    for (const auto& tag : seed.item.tags) tags.insert(tags.end(), {id, tag});
    for (const auto& word : derived.words) words.insert(words.end(), {word, id});
    ids.push_back(id);
  }
  InsertRows(db,
             "INSERT INTO hub_items (item_id, type, name, summary, owner_profile, creator_tag, creator_name, created, "
             "updated, tags, props, vehicle, country, file_id, file_name, has_thumb, likes, downloads, rank_likes, "
             "rank_downloads, rank_popular, rank_hot, search_text)",
             23, items);
  InsertRows(db, "INSERT INTO hub_files (file_id, item_id, content, thumb)", 4, files);
  InsertRows(db, "INSERT INTO hub_tags (item_id, tag)", 2, tags);
  InsertRows(db, "INSERT INTO hub_words (word, item_id)", 2, words);
  return ids;
}

// Inserts a new item, or with `replacing` gives an existing one new content under the same id.
// That id must exist, since the UPDATE creates no row.
std::string StoreItem(Transaction& db, std::string_view profileId, const NewItem& item,
                      std::optional<std::string> replacing) {
  // Seconds, not milliseconds: the ranks leave only 32 bits for the time.
  const auto now = NowMs() / 1000;
  // New on replacement too, so the item's file address changes with its content and the old one
  // stops resolving once its row is deleted.
  const std::string fileId = NewItemId();
  const Derived derived = DerivedOf(item);
  const Json& props = derived.props;
  const std::string& vehicle = derived.vehicle;
  const std::string& country = derived.country;
  const std::vector<std::string>& words = derived.words;
  const std::string& searchText = derived.searchText;

  std::string id;
  if (replacing) {
    id = *replacing;
    // Old tags and words have to go first; any the new version no longer has would keep matching
    // lists and searches.
    db.Execute("DELETE FROM hub_files WHERE item_id = ?", {id});
    db.Execute("DELETE FROM hub_tags WHERE item_id = ?", {id});
    db.Execute("DELETE FROM hub_words WHERE item_id = ?", {id});
    // Type, owner, creation time, flags and counts are left as they are, so likes and downloads
    // survive an update.
    db.Execute(
        "UPDATE hub_items SET name = ?, summary = ?, creator_name = ?, updated = ?, tags = ?, props = ?, vehicle = ?, "
        "country = ?, file_id = ?, file_name = ?, has_thumb = ?, search_text = ? WHERE item_id = ?",
        {item.name, item.summary, item.creatorName, now, JsonText(item.tags), props.Dump(), vehicle, country, fileId,
         item.fileName, item.thumb.empty() ? 0 : 1, searchText, id});
  } else {
    id = NewItemId();
    db.Execute(
        "INSERT INTO hub_items (item_id, type, name, summary, owner_profile, creator_tag, creator_name, created, "
        "updated, tags, props, vehicle, country, file_id, file_name, has_thumb, search_text) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {id, item.type, item.name, item.summary, profileId, CreatorTag(profileId), item.creatorName, now, now,
         JsonText(item.tags), props.Dump(), vehicle, country, fileId, item.fileName, item.thumb.empty() ? 0 : 1,
         searchText});
  }
  db.Execute("INSERT INTO hub_files (file_id, item_id, content, thumb) VALUES (?, ?, ?, ?)",
             {fileId, id, Bytes{item.content}, item.thumb.empty() ? Value() : Value(Bytes{item.thumb})});
  for (const auto& tag : item.tags) {
    // An upload may repeat a tag; the repeat is skipped and does not fail the transaction.
    db.Execute("INSERT INTO hub_tags (item_id, tag) VALUES (?, ?) ON CONFLICT DO NOTHING", {id, tag});
  }
  for (const auto& word : words) {
    db.Execute("INSERT INTO hub_words (word, item_id) VALUES (?, ?) ON CONFLICT DO NOTHING", {word, id});
  }
  // A new row starts with ranks of 0, which would sort it below everything else until its first
  // like or download. After a replacement the ranks come out the same, as they rest on `created`
  // and not on `updated`: uploading again does not lift an item in the lists.
  Rerank(db, id);
  return id;
}

void DeleteItem(Transaction& db, std::string_view id) {
  // The tables declare no foreign keys, so nothing cascades: a new table with rows per item must
  // be added here. Table names cannot be placeholders, hence the formatting from fixed literals.
  for (const char* table : {"hub_items", "hub_files", "hub_tags", "hub_words", "hub_likes", "hub_downloads"}) {
    db.Execute(fmt::format("DELETE FROM {} WHERE item_id = ?", table), {id});
  }
}

namespace {

/// What a list reads its items from, its conditions, and the values of their placeholders, in order.
struct Conditions {
  // The item's table or subquery must be aliased `i`, because the conditions and sort columns
  // refer to it by that name.
  std::string from = "hub_items i";
  std::vector<Value> fromParameters;
  std::string where = "i.hidden = 0";
  std::vector<Value> parameters;

  // The condition becomes part of the SQL as it stands, so anything from a request belongs in
  // `values`, one for each `?` and in the same order.
  void Add(std::string_view condition, std::initializer_list<Value> values = {}) {
    where += fmt::format(" AND {}", condition);
    parameters.insert(parameters.end(), values);
  }
};

// Each word of the phrase must begin a word of the item. Either a page is found along the sort's index, testing the
// words of each item there, which is quick while matches are common; or the items that carry every rare word are
// taken from the words' index and sorted, which is quick while they are few. The cheaper way is taken, by the words'
// counts, which the databases' planners do not have, and the statement is written so that they cannot take the
// other. Left to themselves they did: SQLite, without fresh statistics, walked a sort's whole index testing each item
// against the rare words' set, and PostgreSQL, which guesses from a pattern's letters that few items hold a word,
// read the whole table and sorted what it found. So the rare words' items drive a join that the planner must keep
// in that order (SQLite's CROSS JOIN, PostgreSQL's LATERAL), and on PostgreSQL a common word is tested by a function
// whose share of the items it cannot guess, and takes for large.
void AddPhrase(Transaction& db, std::string_view phrase, int pageSize, Conditions& conditions) {
  const auto words = WordsOf(phrase);
  // Words beyond the limit are ignored, which can only widen the result. A phrase of nothing but
  // punctuation has no words and adds no condition.
  const std::size_t used = std::min(words.size(), MAX_SEARCH_WORDS);
  if (used == 0) return;
  const auto above = [&](std::size_t w) { return words[w] + std::string(ABOVE_PREFIX); };
  std::vector<std::int64_t> counts;
  counts.reserve(used);
  for (std::size_t w = 0; w < used; ++w) counts.push_back(WordCount(db, words[w]));
  const double total = static_cast<double>(std::max<std::int64_t>(ItemCount(db), 1));
  double scanShare = 1;  // of the items, those that match every word
  double lookupShare = 1;
  double wordEntries = 0;
  std::vector<bool> rare(used, false);
  for (std::size_t w = 0; w < used; ++w) {
    // The lower bound keeps a word that nothing carries from making the division by scanShare one
    // by zero. The upper bound is needed because word rows can outnumber items and the two counts
    // may be of different ages.
    const double share = std::clamp(static_cast<double>(counts[w]) / total, 1e-9, 1.0);
    scanShare *= share;
    if (counts[w] <= COUNTED_WORDS) {
      lookupShare *= share;
      wordEntries += static_cast<double>(counts[w]);
      rare[w] = true;
    }
  }
  // The scan is expected to walk as many items as it takes to fill a page: shares of 0.5 and 0.1
  // multiply to 0.05, and a page of 20 needs 21 / 0.05 = 420 items, or all of them if there are
  // fewer.
  const double scanCost = std::min(total, (pageSize + 1) / scanShare) * SCAN_COST;
  // The lookup reads each rare word's entries, then the items left after intersecting them. Among
  // 10,000 items, two rare words with 50 and 200 entries cost 250 entries and an expected 10,000 *
  // 0.005 * 0.02 = 1 item.
  const double lookupCost = wordEntries * WORD_COST + total * lookupShare * LOOKUP_COST;
  const bool lookUp = std::ranges::find(rare, true) != rare.end() && lookupCost < scanCost;

  const bool postgresql = db.GetDialect() == Dialect::Postgresql;
  std::string intersection;
  for (std::size_t w = 0; w < used; ++w) {
    if (lookUp && rare[w]) {
      if (!intersection.empty()) intersection += " INTERSECT ";
      intersection += "SELECT item_id FROM hub_words WHERE word >= ? AND word < ?";
      // These values are kept apart from the others because their placeholders stand in the FROM
      // clause, ahead of those in WHERE.
      conditions.fromParameters.insert(conditions.fromParameters.end(), {words[w], above(w)});
    } else if (postgresql) {
      conditions.Add("strpos(i.search_text, ?) > 0", {" " + words[w]});
    } else {
      // Needs no escaping, since WordsOf lets neither '%' nor '_' into a word.
      conditions.Add("i.search_text LIKE ?", {"% " + words[w] + "%"});
    }
  }
  if (intersection.empty()) return;
  // OFFSET 0 changes no result; it keeps PostgreSQL from flattening the subquery into the outer
  // query, where it could reorder the join.
  conditions.from = postgresql
                        ? fmt::format(
                              "({}) w CROSS JOIN LATERAL (SELECT {} FROM hub_items l WHERE l.item_id = w.item_id "
                              "OFFSET 0) i",
                              intersection, LOOKUP_COLUMNS)
                        : fmt::format("({}) w CROSS JOIN hub_items i ON i.item_id = w.item_id", intersection);
}

}  // namespace

// Filters, search and page position all become conditions of one statement, whose inner query
// picks and sorts the page's ids. The outer query sorts again because a join promises no order.
Page ListItems(Transaction& db, const wire::ListRequest& request, std::string_view publicUrl) {
  const SortColumn sort = SortOf(request.sort);
  Conditions conditions;
  if (!request.type.empty()) conditions.Add("i.type = ?", {request.type});
  // One statement with sensitive items and without: each shape of a list is prepared once a connection.
  conditions.Add("i.sensitive <= ?", {request.excludeSensitive ? 0 : 1});
  if (!request.vehicle.empty()) conditions.Add("i.vehicle = ?", {request.vehicle});
  if (!request.country.empty()) conditions.Add("i.country = ?", {request.country});
  if (!request.genre.empty()) {
    conditions.Add("EXISTS (SELECT 1 FROM hub_tags t WHERE t.item_id = i.item_id AND t.tag = ?)", {request.genre});
  }
  AddPhrase(db, request.phrase, request.count, conditions);
  if (!request.offset.empty()) {
    // Continues strictly after the last item shown, with the id settling equal ranks. Unlike a
    // numeric offset, this neither repeats nor skips items when others are added between two
    // pages.
    auto [rank, id] = ReadToken(request.offset, sort.real);
    conditions.Add(fmt::format("({}, i.item_id) < (?, ?)", sort.column), {rank, id});
  }
  // Placeholders are filled by position: first FROM, then WHERE, then LIMIT.
  std::vector<Value> parameters = std::move(conditions.fromParameters);
  parameters.insert(parameters.end(), conditions.parameters.begin(), conditions.parameters.end());
  // One row more than the page holds tells whether another page follows, without a count.
  parameters.emplace_back(request.count + 1);
  // The page's ids come from the indexes alone; then its items are read whole.
  const auto rows =
      db.Query(fmt::format("SELECT {}, p.sort_rank FROM (SELECT i.item_id, {} AS sort_rank FROM {} WHERE {} ORDER BY "
                           "{} DESC, i.item_id DESC LIMIT ?) p JOIN hub_items i ON i.item_id = p.item_id ORDER BY "
                           "p.sort_rank DESC, p.item_id DESC",
                           ITEM_COLUMNS, sort.column, conditions.from, conditions.where, sort.column),
               parameters);
  Page page;
  for (std::size_t r = 0; r < rows.size() && std::ssize(page.items) < request.count; ++r) {
    page.items.push_back(ItemOf(rows[r], publicUrl));
  }
  // The token names the last item shown, not the extra one: with a count of 20 and 21 rows it
  // comes from row 19, and the next page begins with row 20.
  if (std::ssize(rows) > request.count) page.next = TokenOf(rows[request.count - 1], sort.real);
  return page;
}

// Keeps the order of `ids` but leaves out missing and hidden items, so results must be matched by
// id and not by position.
std::vector<wire::Item> ItemsById(Transaction& db, const std::vector<std::string>& ids, std::string_view publicUrl) {
  std::vector<wire::Item> items;
  for (const auto& id : ids) {
    if (auto item = FindItem(db, id, publicUrl)) items.push_back(std::move(*item));
  }
  return items;
}

// Hidden items are included and marked as such, so owners still see them among their own.
std::vector<wire::Item> ItemsOfOwner(Transaction& db, std::string_view profileId, std::string_view publicUrl) {
  std::vector<wire::Item> items;
  for (const auto& row : db.Query(fmt::format("SELECT {} FROM hub_items i WHERE i.owner_profile = ? "
                                              "ORDER BY i.created DESC, i.item_id DESC LIMIT ?",
                                              ITEM_COLUMNS),
                                  {profileId, MAX_ITEMS_PER_CREATOR})) {
    items.push_back(ItemOf(row, publicUrl));
  }
  return items;
}

std::vector<std::string> LikedBy(Transaction& db, std::string_view profileId) {
  std::vector<std::string> ids;
  for (const auto& row : db.Query("SELECT item_id FROM hub_likes WHERE profile_id = ? ORDER BY item_id LIMIT ?",
                                  {profileId, MAX_LIKED_LISTED})) {
    ids.push_back(row.Text(0));
  }
  return ids;
}

// Liking twice, or taking back a like that was never given, changes no row and skips the update.
// Otherwise the count is taken afresh from hub_likes. Gives the item's current likes, or 0 if
// there is no such item.
std::int64_t SetLike(Transaction& db, std::string_view id, std::string_view profileId, bool like) {
  const std::int64_t changed =
      like ? db.Execute("INSERT INTO hub_likes (item_id, profile_id) VALUES (?, ?) ON CONFLICT DO NOTHING",
                        {id, profileId})
           : db.Execute("DELETE FROM hub_likes WHERE item_id = ? AND profile_id = ?", {id, profileId});
  if (changed > 0) {
    db.Execute("UPDATE hub_items SET likes = (SELECT COUNT(*) FROM hub_likes WHERE item_id = ?) WHERE item_id = ?",
               {id, id});
    Rerank(db, id);
  }
  const auto row = db.QueryOne("SELECT likes FROM hub_items WHERE item_id = ?", {id});
  return row ? row->Int(0) : 0;
}

std::int64_t CountDownload(Transaction& db, std::string_view id, std::string_view profileId) {
  // The primary key lets each profile count once per item; a repeated download inserts nothing and
  // leaves count and ranks alone.
  if (db.Execute("INSERT INTO hub_downloads (item_id, profile_id) VALUES (?, ?) ON CONFLICT DO NOTHING",
                 {id, profileId}) > 0) {
    db.Execute("UPDATE hub_items SET downloads = downloads + 1 WHERE item_id = ?", {id});
    Rerank(db, id);
  }
  return DownloadsOf(db, id);
}

std::int64_t DownloadsOf(Transaction& db, std::string_view id) {
  const auto row = db.QueryOne("SELECT downloads FROM hub_items WHERE item_id = ?", {id});
  return row ? row->Int(0) : 0;
}

// Latest update first, up to the limit. SetFlags does not touch `updated`, so featuring an item
// does not move it to the front, but a new upload of it does.
std::vector<std::string> FeaturedIds(Transaction& db) {
  std::vector<std::string> ids;
  for (const auto& row :
       db.Query("SELECT item_id FROM hub_items WHERE featured = 1 AND hidden = 0 ORDER BY updated DESC LIMIT ?",
                {wire::IDS_PER_REQUEST})) {
    ids.push_back(row.Text(0));
  }
  return ids;
}

std::vector<std::string> SensitiveIds(Transaction& db) {
  std::vector<std::string> ids;
  for (const auto& row :
       db.Query("SELECT item_id FROM hub_items WHERE sensitive = 1 AND hidden = 0 ORDER BY item_id")) {
    ids.push_back(row.Text(0));
  }
  return ids;
}

// Writes all three flags at once, so a caller that wants to change one must start from FlagsOf to
// keep the others. Gives false when no such item exists.
bool SetFlags(Transaction& db, std::string_view id, const ItemFlags& flags) {
  return db.Execute("UPDATE hub_items SET featured = ?, sensitive = ?, hidden = ? WHERE item_id = ?",
                    {flags.featured ? 1 : 0, flags.sensitive ? 1 : 0, flags.hidden ? 1 : 0, id}) > 0;
}

std::optional<ItemFlags> FlagsOf(Transaction& db, std::string_view id) {
  const auto row = db.QueryOne("SELECT featured, sensitive, hidden FROM hub_items WHERE item_id = ?", {id});
  if (!row) return std::nullopt;
  return ItemFlags{row->Bool(0), row->Bool(1), row->Bool(2)};
}

// The join is there for the `hidden` test: hiding an item also stops its file from being served,
// even to its owner. The ids of replaced files give nothing, as StoreItem deletes their rows.
std::optional<std::string> ContentOf(Transaction& db, std::string_view fileId) {
  const auto row = db.QueryOne(
      "SELECT f.content FROM hub_files f JOIN hub_items i ON i.item_id = f.item_id WHERE f.file_id = ? AND "
      "i.hidden = 0",
      {fileId});
  if (!row) return std::nullopt;
  return row->Blob(0);
}

std::optional<std::string> ThumbOf(Transaction& db, std::string_view fileId) {
  const auto row = db.QueryOne(
      "SELECT f.thumb FROM hub_files f JOIN hub_items i ON i.item_id = f.item_id WHERE f.file_id = ? AND "
      "i.hidden = 0",
      {fileId});
  // A missing file, a hidden item and an item without a picture all give the same empty answer.
  if (!row || row->IsNull(0)) return std::nullopt;
  return row->Blob(0);
}

}  // namespace velkor::server::hub
