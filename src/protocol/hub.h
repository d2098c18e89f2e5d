#pragma once

// The community hub: JSON posts to HUB_PATH followed by an action's name, and GETs of content files and thumbnails
// at the addresses that items carry. Unlike the native calls, every reply is one plain JSON object: {"ok": true, ...}
// on success, {"ok": false, "error": "..."} on failure, with a text fit to show the player. Calls that need to know
// the player carry the backend session's token as "ticket" and the device's id as "device"; the server takes the
// player from the ticket alone.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/json.h"

namespace velkor::protocol::hub {

inline constexpr std::string_view HUB_PATH = "/api/ugc/";
/// Below HUB_PATH: the content file of a file id, and the thumbnail of an item id.
inline constexpr std::string_view CONTENT_PATH = "/api/ugc/content/";
inline constexpr std::string_view THUMB_PATH = "/api/ugc/thumb/";

// The ten actions.
inline constexpr std::string_view ACTION_CONFIG = "config";
inline constexpr std::string_view ACTION_ME = "me";
inline constexpr std::string_view ACTION_LIST = "list";
inline constexpr std::string_view ACTION_ITEMS = "items";
inline constexpr std::string_view ACTION_MINE = "mine";
inline constexpr std::string_view ACTION_LIKED = "liked";
inline constexpr std::string_view ACTION_LIKE = "like";
inline constexpr std::string_view ACTION_DOWNLOAD = "download";
inline constexpr std::string_view ACTION_UPLOAD = "upload";
inline constexpr std::string_view ACTION_DELETE = "delete";

inline constexpr std::string_view MISSION_TYPE = "Mission";
inline constexpr std::string_view LIVERY_TYPE = "Livery";

inline constexpr int ITEM_NAME_MAX = 60;
inline constexpr int SUMMARY_MAX = 2000;
inline constexpr int PAGE_SIZE_MAX = 50;
inline constexpr int ITEM_ID_LENGTH = 32;
inline constexpr int CREATOR_TAG_LENGTH = 16;
inline constexpr int IDS_PER_REQUEST = 100;
inline constexpr int TAGS_MAX = 8;
inline constexpr int PROPS_MAX = 16;
inline constexpr int PHRASE_MAX = 100;
/// The largest content file and thumbnail an upload may carry, before Base64.
inline constexpr int CONTENT_MAX_BYTES = 2 << 20;
inline constexpr int THUMB_MAX_BYTES = 256 << 10;
/// The largest request body: an upload's two files in Base64 and the rest.
inline constexpr int MAX_BODY_BYTES = 4 << 20;

/// The sort names of a "list" call. Any other sorts as "newest".
inline constexpr std::string_view SORT_NEWEST = "newest";
inline constexpr std::string_view SORT_POPULAR = "popular";
inline constexpr std::string_view SORT_HOT = "hot";
inline constexpr std::string_view SORT_DOWNLOADS = "downloads";
inline constexpr std::string_view SORT_LIKES = "likes";

/// One property of an item, as the item object's "props" holds it: a text, a number or a flag.
struct Prop {
  std::string key;
  Json value;
};

/// An item object of a reply.
struct Item {
  std::string id;
  std::string type;
  std::string name;
  std::string summary;
  std::string creatorTag;
  std::string creatorName;
  std::int64_t created = 0;  ///< s since 1970
  std::int64_t updated = 0;
  std::vector<std::string> tags;
  std::vector<Prop> props;
  std::string fileId;
  std::string fileUrl;
  std::string fileName;
  std::string thumbUrl;
  bool hidden = false;
  std::int64_t likes = 0;
  std::int64_t downloads = 0;
};

Json ToJson(const Item& item);

struct ListRequest {
  std::string type;
  std::string sort = std::string(SORT_NEWEST);
  int count = 1;
  bool excludeSensitive = false;
  // Each of these is sent only when it is not empty.
  std::string offset;  ///< the continuation token of the page before
  std::string vehicle;
  std::string country;
  std::string genre;
  std::string phrase;
};

/// Keys in the order of the fields; the empty ones left out.
Json ToJson(const ListRequest& request);
ListRequest ListRequestFromJson(const Json& json);

struct UploadRequest {
  std::string type;
  std::string name;
  std::string summary;
  std::string fileName;  ///< missions only
  std::string file;      ///< Base64
  std::string thumb;     ///< Base64 of a JPEG
  std::vector<std::string> tags;
  Json props = Json::Object();
  std::string author;
  std::string existing;  ///< the id of the own upload it replaces, or empty
};

UploadRequest UploadRequestFromJson(const Json& json);

/// A call's text member, whatever it holds: a number or flag as its text, anything else but a text as empty.
std::string TextOf(const Json& value);
/// The texts of a list member; not a list gives none.
std::vector<std::string> TextsOf(const Json& value);

/// A reply's wrapper: the success with its members, and the failure with its words.
Json Ok(Json members = Json::Object());
Json Refusal(std::string_view error);

}  // namespace velkor::protocol::hub
