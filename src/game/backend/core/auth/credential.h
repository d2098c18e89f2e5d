#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/base/json.h"

namespace velkor::backend {

/// The kinds of saved credential, by the numbers that the stored record carries in "Type".
enum class CredentialType {
  NONE = 0,
  DEVICE_ID = 1,
  CUSTOM_ID = 2,
  PASSWORD = 3,
  GOOGLE = 4,
  FACEBOOK = 5,
  STEAM = 6,
  APPLE = 7,
  OPEN_ID = 8,
  PLAYSTATION = 9,
};

/// What a login needs to be made again without the player: the kind, and the kind's own fields. The record is a JSON
/// object with "Type" and those fields under their names; it is always written from the actual kind.
struct BaseCredential {
  CredentialType Type = CredentialType::NONE;

  BaseCredential() = default;
  virtual ~BaseCredential() = default;

  /// "Type" and the kind's fields.
  virtual void Write(Json& record) const;
  /// What the record holds of this kind's fields, "Type" included; a missing field stays empty.
  virtual void Read(const Json& record);

 protected:
  explicit BaseCredential(CredentialType type) : Type(type) {}
};

struct DeviceIDCredential : BaseCredential {
  std::string DeviceID;

  DeviceIDCredential() : BaseCredential(CredentialType::DEVICE_ID) {}
  void Write(Json& record) const override;
  void Read(const Json& record) override;
};

struct CustomIDCredential : BaseCredential {
  std::string CustomID;

  CustomIDCredential() : BaseCredential(CredentialType::CUSTOM_ID) {}
  void Write(Json& record) const override;
  void Read(const Json& record) override;
};

/// A mail login fills `Mail`, a user-name login `Username`.
struct PasswordCredential : BaseCredential {
  std::string Mail;
  std::string Password;
  std::string Username;

  PasswordCredential() : BaseCredential(CredentialType::PASSWORD) {}
  void Write(Json& record) const override;
  void Read(const Json& record) override;
};

struct GoogleCredential : BaseCredential {
  std::string AuthCode;

  GoogleCredential() : BaseCredential(CredentialType::GOOGLE) {}
  void Write(Json& record) const override;
  void Read(const Json& record) override;
};

struct FacebookCredential : BaseCredential {
  std::string AccessToken;

  FacebookCredential() : BaseCredential(CredentialType::FACEBOOK) {}
  void Write(Json& record) const override;
  void Read(const Json& record) override;
};

struct SteamCredential : BaseCredential {
  std::string SteamTicket;

  SteamCredential() : BaseCredential(CredentialType::STEAM) {}
  void Write(Json& record) const override;
  void Read(const Json& record) override;
};

struct AppleCredential : BaseCredential {
  std::string IdentityToken;

  AppleCredential() : BaseCredential(CredentialType::APPLE) {}
  void Write(Json& record) const override;
  void Read(const Json& record) override;
};

struct OpenIDCredential : BaseCredential {
  std::string ConnectionID;
  std::string IDToken;

  OpenIDCredential() : BaseCredential(CredentialType::OPEN_ID) {}
  void Write(Json& record) const override;
  void Read(const Json& record) override;
};

struct PlaystationCredential : BaseCredential {
  std::string AuthCode;
  std::optional<int> IssuerId;
  std::string RedirectUri;

  PlaystationCredential() : BaseCredential(CredentialType::PLAYSTATION) {}
  void Write(Json& record) const override;
  void Read(const Json& record) override;
};

/// The one saved credential, "Credential.json", kept in the protected store (see `ProtectedStore`): never plain text.
/// A plain-text record of that name in the data folder, as older versions kept it, is moved in on the first access
/// and deleted, so that it still logs in. Nothing is cached: every `Get` reads the store again.
class Credential {
 public:
  // NOLINTBEGIN(readability-identifier-naming): the names the records and calls give these
  static constexpr std::string_view CredentialKey = "Credential.json";
  // NOLINTEND(readability-identifier-naming)

  /// Replaces the stored record. False when the store refused it.
  static bool Save(const BaseCredential& credential);

  /// The stored record read as that kind, or nothing when none is stored or it cannot be read.
  template <class Kind>
  static std::optional<Kind> Get() {
    const std::optional<Json> record = Record();
    if (!record) return std::nullopt;
    Kind credential;
    credential.Read(*record);
    return credential;
  }

  /// Deletes the stored record; nothing happens when there is none.
  static void Clear();

  static bool Exist() { return Get<BaseCredential>().has_value(); }

 private:
  static std::optional<Json> Record();
};

}  // namespace velkor::backend
