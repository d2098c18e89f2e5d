#include "game/backend/core/online/server_setting.h"

#include "engine/base/log.h"
#include "engine/base/preferences.h"
#include "engine/base/text.h"

namespace velkor::backend {
namespace {

/// The host and the port, from the characters that an address of a host may hold: letters, digits, '.', '-', ':'
/// and the brackets of an IPv6 address. A path, a user or a query have no place in the setting.
bool IsHostAndPort(std::string_view text) {
  if (text.empty()) return false;
  return std::ranges::all_of(text, [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
           c == ':' || c == '[' || c == ']';
  });
}

}  // namespace

std::optional<ServerSetting> ServerSetting::Parse(std::string_view text) {
  text = Trim(text);
  if (EqualsIgnoreCase(text, LOCAL)) return ServerSetting{.kind = Kind::Local};
  if (EqualsIgnoreCase(text, OFF)) return ServerSetting{.kind = Kind::Off};
  while (text.ends_with('/')) text.remove_suffix(1);
  for (const std::string_view scheme : {"http://", "https://"}) {
    if (text.size() > scheme.size() && EqualsIgnoreCase(text.substr(0, scheme.size()), scheme) &&
        IsHostAndPort(text.substr(scheme.size()))) {
      return ServerSetting{.kind = Kind::Address, .address = ToLower(scheme) + std::string(text.substr(scheme.size()))};
    }
  }
  return std::nullopt;
}

ServerSetting ServerSetting::Saved() {
  const std::string text = Preferences::GetString(PREFERENCE, LOCAL);
  if (const std::optional<ServerSetting> setting = Parse(text)) return *setting;
  Log::Warning("[ServerSetting] \"{}\" is no server; the game's own is used", text);
  return {};
}

std::string ServerSetting::Text() const {
  switch (kind) {
    case Kind::Off: return std::string(OFF);
    case Kind::Local: return std::string(LOCAL);
    case Kind::Address: return address;
  }
  return std::string(LOCAL);
}

}  // namespace velkor::backend
