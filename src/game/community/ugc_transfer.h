#pragma once

// What the hub's client shares between its files: the one HTTP client of its transfers, awaited as a task, and the
// read conversions of reply values.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/json.h"
#include "engine/net/http_client.h"
#include "engine/scene/task.h"

namespace velkor::community {

/// Sends the request on the hub's client and gives its response once it has ended, however it ended.
Task<HttpResponse> Fetch(HttpRequest request);

/// Whether an address may be fetched: only "http://" and "https://" ones.
bool IsWebAddress(std::string_view url);

/// A reply that holds a value this client cannot read where it must: a count that is not a number, a success
/// without the object it promises. The operations turn it into their error text.
struct UnreadableReply : std::runtime_error {
  using std::runtime_error::runtime_error;
};

/// The value as text: a text as it is, a number in plain digits (a fraction at its shortest), a flag as "True" or
/// "False"; `fallback` when it is missing or null.
std::string ReadText(const Json& value, std::string_view fallback = {});
/// The value as a whole number: 0 when missing or null; throws UnreadableReply for a text that is no number, or
/// for a list or an object.
std::int64_t ReadNumber(const Json& value);
/// The texts of a list, in order (a null element as the empty text); not a list gives none.
std::vector<std::string> ReadTexts(const Json& value);

/// The text the player sees for a reply that cannot be read.
inline constexpr std::string_view UNREADABLE_REPLY = "The community hub sent a reply this game can't read.";

}  // namespace velkor::community
