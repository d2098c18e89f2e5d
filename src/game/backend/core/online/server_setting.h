#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velkor::backend {

/// Which server the game speaks to: its own on this machine ("local", which the game finds or starts), another one
/// by its address, or none ("off", and the game plays offline). The player's choice is the preference "Server".
struct ServerSetting {
  enum class Kind { Off, Local, Address };

  static constexpr std::string_view PREFERENCE = "Server";
  static constexpr std::string_view LOCAL = "local";
  static constexpr std::string_view OFF = "off";

  Kind kind = Kind::Local;
  std::string address;  ///< "http://host:port" without a final '/', for `Address`

  /// "local", "off", or an address "http://host[:port]" or "https://host[:port]". Nothing for anything else.
  static std::optional<ServerSetting> Parse(std::string_view text);

  /// The preference, "local" when it is unset or cannot be read.
  static ServerSetting Saved();

  std::string Text() const;
};

}  // namespace velkor::backend
