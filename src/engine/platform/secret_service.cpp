/*
 * Keeps named secrets in the desktop's keyring through libsecret's blocking calls. `Lookup`,
 * `Store` and `Clear` first ask `Available`, which probes the service and remembers the answer.
 * The results and errors that libsecret allocates are held by owners that free them.
 */
#include "engine/platform/secret_service.h"

#include <libsecret/secret.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "engine/base/log.h"

namespace velkor::SecretService {
namespace {

constexpr const char* PROGRAM = "velkor";

// The schema's name and both attributes take part in the search, so changing any of them would
// leave secrets already stored out of reach. The null entry ends the list.
const SecretSchema* Schema() {
  static const SecretSchema schema = {
      "org.velkor.Secret",
      SECRET_SCHEMA_NONE,
      {{"program", SECRET_SCHEMA_ATTRIBUTE_STRING}, {"name", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, {}}},
  };
  return &schema;
}

struct ErrorFree {
  void operator()(GError* error) const { g_error_free(error); }
};
using Error = std::unique_ptr<GError, ErrorFree>;

struct PasswordFree {
  void operator()(gchar* password) const { secret_password_free(password); }
};
using Password = std::unique_ptr<gchar, PasswordFree>;

/// Without an address of the session bus, the bus library would try to start a bus of its own for the display, which
/// would outlive the program. A session that has a bus says where it is.
bool SessionBusRuns() {
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (address && *address) return true;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  std::error_code error;
  // With the `error` argument, a path that cannot be examined counts as no bus instead of
  // throwing.
  return runtime && *runtime && std::filesystem::exists(std::filesystem::path(runtime) / "bus", error);
}

bool Probe() {
  if (!SessionBusRuns()) return false;
  GError* raw = nullptr;
  const Password found(
      secret_password_lookup_sync(Schema(), nullptr, &raw, "program", PROGRAM, "name", "probe", nullptr));
  const Error error(raw);
  if (error) Log::Info("[SecretService] none in this session: {}", error->message);
  // The probed name need not exist: a missing secret comes back as null without an error. Only an
  // error means that no service answered.
  return !error;
}

}  // namespace

bool Available() {
  // Asked again only when the program is pointed at another session bus, as a test may do.
  static std::optional<std::string> probedBus;
  static bool available = false;
  const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  // `probedBus` starts as nullopt, which equals no string, so the first call probes even when the
  // variable is not set. A failed probe is remembered as well.
  if (probedBus != std::string(bus ? bus : "")) {
    probedBus = bus ? bus : "";
    available = Probe();
  }
  return available;
}

std::optional<std::string> Lookup(std::string_view name) {
  if (!Available()) return std::nullopt;
  // libsecret takes null-terminated strings, which a `string_view` does not promise.
  const std::string key(name);
  GError* raw = nullptr;
  const Password found(
      secret_password_lookup_sync(Schema(), nullptr, &raw, "program", PROGRAM, "name", key.c_str(), nullptr));
  const Error error(raw);
  if (error) Log::Warning("[SecretService] cannot read {}: {}", name, error->message);
  // A missing secret and a failed read both give nothing; only the failure is logged.
  if (!found) return std::nullopt;
  return std::string(found.get());
}

bool Store(std::string_view name, std::string_view label, std::string_view secret) {
  if (!Available()) return false;
  const std::string key(name);
  const std::string title(label);
  const std::string value(secret);
  GError* raw = nullptr;
  // A secret already stored under the same program and name is replaced.
  const bool stored = secret_password_store_sync(Schema(), SECRET_COLLECTION_DEFAULT, title.c_str(), value.c_str(),
                                                 nullptr, &raw, "program", PROGRAM, "name", key.c_str(), nullptr);
  const Error error(raw);
  if (error) Log::Warning("[SecretService] cannot keep {}: {}", name, error->message);
  return stored && !error;
}

bool Clear(std::string_view name) {
  if (!Available()) return true;
  const std::string key(name);
  GError* raw = nullptr;
  // The returned value says whether something was removed. It is ignored, because finding nothing
  // to remove is a success too; only an error is a failure.
  secret_password_clear_sync(Schema(), nullptr, &raw, "program", PROGRAM, "name", key.c_str(), nullptr);
  const Error error(raw);
  if (error) Log::Warning("[SecretService] cannot forget {}: {}", name, error->message);
  return !error;
}

}  // namespace velkor::SecretService
