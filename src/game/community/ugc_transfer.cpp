/*
 * Bridges the callback HTTP client to tasks and turns loosely typed reply values into texts and
 * numbers. Fetch sends a request and suspends the caller until the callback has stored the answer.
 * The readers are plain functions without shared state: ReadText takes every kind of value, while
 * ReadNumber throws for what it cannot count.
 */
#include "game/community/ugc_transfer.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <memory>

#include "engine/base/text.h"
#include "engine/scene/world_local.h"

namespace velkor::community {
namespace {

WorldLocal<HttpClient> client;

}  // namespace

Task<HttpResponse> Fetch(HttpRequest request) {
  // The callback and the waiting task share ownership of this slot, so an answer that arrives
  // after the task is gone still has somewhere to land.
  auto response = std::make_shared<std::optional<HttpResponse>>();
  client->Send(std::move(request), [response](HttpResponse&& answer) { *response = std::move(answer); });
  co_await Until([response] { return response->has_value(); });
  auto& answer = *response;
  co_return answer ? std::move(*answer) : HttpResponse{};
}

bool IsWebAddress(std::string_view url) {
  const auto lower = ToLower(url.substr(0, 8));
  return lower.starts_with("http://") || lower.starts_with("https://");
}

std::string ReadText(const Json& value, std::string_view fallback) {
  switch (value.GetKind()) {
    case Json::Kind::Null: return std::string(fallback);
    case Json::Kind::Bool: return value.AsBool() ? "True" : "False";
    case Json::Kind::Integer: return std::to_string(value.AsInt64());
    case Json::Kind::Real: return FormatShortest(value.AsDouble());
    case Json::Kind::String: return value.AsString();
    default: return value.Dump();
  }
}

std::int64_t ReadNumber(const Json& value) {
  const auto fromReal = [](double real) -> std::int64_t {
    // Rounded half to even, as the invariant culture converts; beyond the range of 64 bits no count can be.
    if (!std::isfinite(real) || std::fabs(real) >= 9.2e18) throw UnreadableReply("a count out of range");
    return static_cast<std::int64_t>(std::nearbyint(real));
  };
  switch (value.GetKind()) {
    case Json::Kind::Null: return 0;
    case Json::Kind::Bool: return value.AsBool() ? 1 : 0;
    case Json::Kind::Integer: return value.AsInt64();
    case Json::Kind::Real: return fromReal(value.AsDouble());
    case Json::Kind::String: {
      const std::string_view text = Trim(value.AsString());
      std::int64_t whole = 0;
      const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), whole);
      // The whole text must be digits with at most a leading minus: " 12 " gives 12, while "12a",
      // "1.5" and a number beyond 64 bits throw.
      if (error == std::errc{} && end == text.data() + text.size() && !text.empty()) return whole;
      throw UnreadableReply("a count that is not a number");
    }
    default: throw UnreadableReply("a count that is not a number");
  }
}

std::vector<std::string> ReadTexts(const Json& value) {
  std::vector<std::string> texts;
  for (const auto& element : value.Items()) texts.push_back(ReadText(element));
  return texts;
}

}  // namespace velkor::community
