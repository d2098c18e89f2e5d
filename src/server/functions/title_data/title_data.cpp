// "GetAllTitleData" and "GetTitleDataByKey".

#include "server/functions/title_data/title_data.h"

#include "server/content/server_content.h"
#include "server/functions/cloud_function.h"

namespace velkor::server {
namespace {

using protocol::ErrorCode;

// An entry without the flag counts as public. Both lookups below ask here, so the two functions
// agree on what is withheld.
bool IsSecret(const Json& entry) { return entry["Secret"].BoolOr(false); }

/// The stored form of an entry: the record the game reads, its content as plain JSON text.
std::string StoredText(const std::string& key, const Json& entry) {
  // Text goes in as it stands, since dumping it would wrap it in a second pair of quotes; an
  // object, a list or a number is written out as its JSON text.
  const auto& data = entry["Data"];
  return Json::Object({{"DataKey", key},
                       {"CustomDataClassName", entry["Class"].StringOr()},
                       {"CustomRawData", data.IsString() ? data.AsString() : data.Dump()}})
      .Dump();
}

const Json& Entries(const ServerContent& content) { return content.File("title_data")["Entries"]; }

Json GetAllTitleData(FunctionCall& call) {
  auto data = Json::Object();
  for (const auto& [key, text] : PublicTitleData(call.content)) data.Set(key, text);
  return Json::Object({{"Data", std::move(data)}});
}

Json GetTitleDataByKey(FunctionCall& call) {
  const auto key = call.parameter["Key"].StringOr();
  const auto text = PublicTitleEntry(call.content, key);
  // A secret entry gives the same error as an unknown key, so the reply does not reveal that the
  // entry exists.
  if (!text) return FunctionError(ErrorCode::TITLE_DATA_NOT_FOUND, fmt::format("No title data under \"{}\"", key));
  return Json::Object({{"Key", key}, {"RawData", *text}});
}

const RegisterFunction getAllTitleData{"GetAllTitleData", Access::Player, &GetAllTitleData};
const RegisterFunction getTitleDataByKey{"GetTitleDataByKey", Access::Player, &GetTitleDataByKey};

}  // namespace

std::map<std::string, std::string> PublicTitleData(const ServerContent& content) {
  std::map<std::string, std::string> data;
  const auto& entries = Entries(content);
  // CheckTitleData accepts an absent file, and then there is no object to walk: the result is an
  // empty map.
  if (!entries.IsObject()) return data;
  for (const auto& [key, entry] : entries.Members()) {
    if (!IsSecret(entry)) data.emplace(key, StoredText(key, entry));
  }
  return data;
}

std::optional<std::string> PublicTitleEntry(const ServerContent& content, const std::string& key) {
  const auto& entries = Entries(content);
  const Json* entry = entries.IsObject() ? entries.Find(key) : nullptr;
  if (!entry || IsSecret(*entry)) return std::nullopt;
  return StoredText(key, *entry);
}

void CheckTitleData(const Json& file) {
  // A null file means no title data at all; once there is a file, its "Entries" object is
  // required, though it may be empty.
  if (file.IsNull()) return;
  const auto& entries = file["Entries"];
  if (!entries.IsObject()) throw ContentError("title_data.json: \"Entries\" is an object of entries by key");
  for (const auto& [key, entry] : entries.Members()) {
    if (!entry.IsObject() || !entry["Class"].IsString() || !entry.Has("Data")) {
      throw ContentError(fmt::format("title_data.json: entry {} needs a \"Class\" text and \"Data\"", key));
    }
    // IsSecret falls back to false, so a flag written as the text "true" is refused here rather
    // than left to that default.
    if (entry.Has("Secret") && !entry["Secret"].IsBool()) {
      throw ContentError(fmt::format("title_data.json: \"Secret\" of entry {} is true or false", key));
    }
  }
}

}  // namespace velkor::server
