// Json to and from text. The only file that pays for compiling the JSON library.

#include <nlohmann/json.hpp>

#include "engine/base/json.h"

namespace velkor {
namespace {

using Document = nlohmann::ordered_json;

constexpr int MAX_DEPTH = 200;

Json FromDocument(const Document& value) {
  if (value.is_boolean()) return value.get<bool>();
  if (value.is_string()) return value.get<std::string>();
  if (value.is_number_unsigned() && !std::in_range<std::int64_t>(value.get<std::uint64_t>()))
    return value.get<double>();
  if (value.is_number_integer()) return value.get<std::int64_t>();
  if (value.is_number()) return value.get<double>();
  if (value.is_null()) return {};
  Json json = value.is_array() ? Json::Array() : Json::Object();
  for (auto item = value.begin(); item != value.end(); ++item) {
    value.is_array() ? json.Push(FromDocument(*item)) : json.Set(item.key(), FromDocument(*item));
  }
  return json;
}

Document ToDocument(const Json& json) {
  if (json.IsNull()) return {};
  if (json.IsBool()) return json.AsBool();
  if (json.IsInteger()) return json.AsInt64();
  if (json.IsNumber()) return json.AsDouble();
  if (json.IsString()) return json.AsString();
  Document document = json.IsArray() ? Document::array() : Document::object();
  for (const Json& item : json.Items()) document.push_back(ToDocument(item));
  for (const auto& [key, value] : json.Members()) document[key] = ToDocument(value);
  return document;
}

/// Refuses what the library would let through: nesting without end, and a key whose second use hides its first.
struct Guard {
  std::vector<std::set<std::string>> keys;  ///< of each open object

  bool operator()(int depth, Document::parse_event_t event, Document& parsed) {
    using Event = Document::parse_event_t;
    if (depth > MAX_DEPTH) throw JsonError("nested too deeply");
    if (event == Event::object_start) keys.emplace_back();
    if (event == Event::object_end) keys.pop_back();
    if (event == Event::key && !keys.back().insert(parsed.get<std::string>()).second) {
      throw JsonError(fmt::format("the key {} stands twice in one object", parsed.dump()));
    }
    return true;
  }
};

}  // namespace

Json Json::Parse(std::string_view text) {
  try {
    return FromDocument(Document::parse(text, Guard{}, /*allow_exceptions=*/true, /*ignore_comments=*/true));
  } catch (const Document::exception& error) {
    // "[library's code] message; last read: '...'": what was last read are the text's own bytes, which may be
    // anything, and the place says enough.
    std::string_view message = error.what();
    message = message.substr(message.find(' ') + 1);
    throw JsonError(std::string(message.substr(0, message.find("; last read:"))));
  }
}

std::optional<Json> Json::TryParse(std::string_view text) {
  try {
    return Parse(text);
  } catch (const JsonError&) {
    return std::nullopt;
  }
}

std::string Json::Dump(bool pretty) const {
  return ToDocument(*this).dump(pretty ? 2 : -1, ' ', /*ensure_ascii=*/false, Document::error_handler_t::replace);
}

}  // namespace velkor
