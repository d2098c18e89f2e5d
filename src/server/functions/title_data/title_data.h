#pragma once

// The title data that the server serves: content/server/title_data.json, where each entry names the class of its
// content and its data. An entry marked "Secret" is the server's own (keys, addresses, connection strings): it is
// never served, by either function or with a login.

#include <map>
#include <string>

#include "engine/base/json.h"

namespace velkor::server {

class ServerContent;

/// Every entry that may be served, as its stored text (the JSON of the game's title-data record) by key.
std::map<std::string, std::string> PublicTitleData(const ServerContent& content);

/// The stored text of one entry, or nothing when there is none or it is secret.
std::optional<std::string> PublicTitleEntry(const ServerContent& content, const std::string& key);

/// Throws ContentError when the file is malformed: entries must be objects with a "Class" text and "Data".
void CheckTitleData(const Json& file);

}  // namespace velkor::server
