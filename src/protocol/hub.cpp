/*
 * Converts hub items and list requests to JSON, reads list and upload requests back from it, and
 * wraps replies with their `ok` flag. Reading is lenient: text members go through `TextOf`, which
 * yields an empty text for a list or an object instead of failing. The header's limits are not
 * applied here, so whoever takes a parsed request still has to check them. The functions share no
 * state and need no order of calls.
 */
#include "protocol/hub.h"

#include "engine/base/text.h"

namespace velkor::protocol::hub {

// Writes every key even when its value is empty, unlike a list request. `props` turns from a list
// of pairs into one object, so the keys within an item should differ.
Json ToJson(const Item& item) {
  auto tags = Json::Array();
  for (const auto& tag : item.tags) tags.Push(tag);
  auto props = Json::Object();
  for (const auto& prop : item.props) props.Set(prop.key, prop.value);
  return Json::Object({{"id", item.id},
                       {"type", item.type},
                       {"name", item.name},
                       {"summary", item.summary},
                       {"creatorTag", item.creatorTag},
                       {"creatorName", item.creatorName},
                       {"created", item.created},
                       {"updated", item.updated},
                       {"tags", std::move(tags)},
                       {"props", std::move(props)},
                       {"fileId", item.fileId},
                       {"fileUrl", item.fileUrl},
                       {"fileName", item.fileName},
                       {"thumbUrl", item.thumbUrl},
                       {"hidden", item.hidden},
                       {"likes", item.likes},
                       {"downloads", item.downloads}});
}

Json ToJson(const ListRequest& request) {
  auto json = Json::Object({{"type", request.type},
                            {"sort", request.sort},
                            {"count", request.count},
                            {"excludeSensitive", request.excludeSensitive}});
  // With only `genre` set, the result holds the four fixed keys and `genre`.
  const auto optional = [&](std::string_view key, const std::string& value) {
    if (!value.empty()) json.Set(key, value);
  };
  optional("offset", request.offset);
  optional("vehicle", request.vehicle);
  optional("country", request.country);
  optional("genre", request.genre);
  optional("phrase", request.phrase);
  return json;
}

ListRequest ListRequestFromJson(const Json& json) {
  ListRequest request;
  request.type = TextOf(json["type"]);
  request.sort = TextOf(json["sort"]);
  // The fallback is 0, not the struct's own default of 1, so the caller must be ready for a page
  // size of 0.
  request.count = json["count"].IntOr(0);
  request.excludeSensitive = json["excludeSensitive"].BoolOr(false);
  request.offset = TextOf(json["offset"]);
  request.vehicle = TextOf(json["vehicle"]);
  request.country = TextOf(json["country"]);
  request.genre = TextOf(json["genre"]);
  request.phrase = TextOf(json["phrase"]);
  return request;
}

UploadRequest UploadRequestFromJson(const Json& json) {
  UploadRequest request;
  request.type = TextOf(json["type"]);
  request.name = TextOf(json["name"]);
  request.summary = TextOf(json["summary"]);
  request.fileName = TextOf(json["fileName"]);
  // Both files stay Base64 text here; nothing is decoded or measured yet.
  request.file = TextOf(json["file"]);
  request.thumb = TextOf(json["thumb"]);
  request.tags = TextsOf(json["tags"]);
  // Anything but an object leaves the empty object that the struct starts with, so later code can
  // rely on the kind.
  if (json["props"].IsObject()) request.props = json["props"];
  request.author = TextOf(json["author"]);
  request.existing = TextOf(json["existing"]);
  return request;
}

std::string TextOf(const Json& value) {
  switch (value.GetKind()) {
    case Json::Kind::String: return value.AsString();
    case Json::Kind::Integer: return std::to_string(value.AsInt64());
    // `std::to_string` would pad a real to six decimals, 0.5 becoming "0.500000".
    case Json::Kind::Real: return FormatShortest(value.AsDouble());
    case Json::Kind::Bool: return value.AsBool() ? "true" : "false";
    default: return {};
  }
}

// Each element keeps its place: ["a", 7, {}] gives "a", "7" and an empty text, so callers must
// expect empty entries.
std::vector<std::string> TextsOf(const Json& value) {
  std::vector<std::string> texts;
  for (const auto& element : value.Items()) texts.push_back(TextOf(element));
  return texts;
}

// The members are set after the flag, so none of them may be named `ok`.
Json Ok(Json members) {
  auto reply = Json::Object({{"ok", true}});
  for (const auto& [key, value] : members.Members()) reply.Set(key, value);
  return reply;
}

Json Refusal(std::string_view error) { return Json::Object({{"ok", false}, {"error", error}}); }

}  // namespace velkor::protocol::hub
