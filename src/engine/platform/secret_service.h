#pragma once

#include <optional>
#include <string>
#include <string_view>

/// The desktop's secret service: the keyring of the user's session, which keeps small secrets enciphered and gives them
/// only to that user's programs. Each secret is found by the program's name and a name of its own. A call is answered
/// by another process of the session, so it is quick but not free: for what is read at a login, not in every frame.
namespace velkor::SecretService {

/// Whether a session bus runs and a secret service answers on it. Asked once for each bus. A program started outside a
/// desktop session (a server, a test, a console) has none, and nothing is started to provide one.
bool Available();

/// Nothing when there is no secret of that name, or no service.
std::optional<std::string> Lookup(std::string_view name);

/// `label` is what the desktop's keyring manager shows. False when the service refused it or there is none.
[[nodiscard]] bool Store(std::string_view name, std::string_view label, std::string_view secret);

/// True when no secret of that name is left.
bool Clear(std::string_view name);

}  // namespace velkor::SecretService
