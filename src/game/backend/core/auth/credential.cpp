#include "game/backend/core/auth/credential.h"

#include "engine/base/files.h"
#include "engine/base/log.h"
#include "game/backend/core/auth/protected_store.h"

namespace velkor::backend {
namespace {

namespace fs = std::filesystem;

void WriteText(Json& record, std::string_view key, const std::string& value) { record.Set(key, value); }
std::string ReadText(const Json& record, std::string_view key) { return record[key].StringOr(); }

/// The data folder whose plain-text record has been looked for. A test, or the program, may change folders.
fs::path& MigratedFolder() {
  static fs::path folder;
  return folder;
}

/// Moves a plain-text "Credential.json" of the data folder into the protected store, once for each data folder. The
/// plain file goes whatever it holds: a password must not stay readable because it is not a record we can use.
void MovePlainRecordIn() {
  if (std::exchange(MigratedFolder(), Files::DataFolder()) == Files::DataFolder()) return;
  const fs::path plain = Files::DataFolder() / Credential::CredentialKey;
  std::error_code error;
  if (!fs::exists(plain, error)) return;
  const std::optional<std::string> text = Files::Read(plain);
  const std::optional<Json> record = text ? Json::TryParse(*text) : std::nullopt;
  if (record && record->IsObject()) {
    if (!ProtectedStore::Write(Credential::CredentialKey, record->Dump())) {
      Log::Warning("[Credential] the plain-text credential could not be moved into the protected store");
      MigratedFolder().clear();  // kept, to be tried again at the next access
      return;
    }
    Log::Info("[Credential] moved the plain-text credential into the protected store");
  } else {
    Log::Warning("[Credential] a plain-text credential that is no record was deleted");
  }
  fs::remove(plain, error);
  if (error) Log::Warning("[Credential] could not delete {}: {}", plain.string(), error.message());
}

}  // namespace

void BaseCredential::Write(Json& record) const { record.Set("Type", static_cast<int>(Type)); }

void BaseCredential::Read(const Json& record) {
  Type = static_cast<CredentialType>(record["Type"].IntOr(static_cast<int>(CredentialType::NONE)));
}

void DeviceIDCredential::Write(Json& record) const {
  BaseCredential::Write(record);
  WriteText(record, "DeviceID", DeviceID);
}

void DeviceIDCredential::Read(const Json& record) {
  BaseCredential::Read(record);
  DeviceID = ReadText(record, "DeviceID");
}

void CustomIDCredential::Write(Json& record) const {
  BaseCredential::Write(record);
  WriteText(record, "CustomID", CustomID);
}

void CustomIDCredential::Read(const Json& record) {
  BaseCredential::Read(record);
  CustomID = ReadText(record, "CustomID");
}

void PasswordCredential::Write(Json& record) const {
  BaseCredential::Write(record);
  WriteText(record, "Mail", Mail);
  WriteText(record, "Password", Password);
  WriteText(record, "Username", Username);
}

void PasswordCredential::Read(const Json& record) {
  BaseCredential::Read(record);
  Mail = ReadText(record, "Mail");
  Password = ReadText(record, "Password");
  Username = ReadText(record, "Username");
}

void GoogleCredential::Write(Json& record) const {
  BaseCredential::Write(record);
  WriteText(record, "AuthCode", AuthCode);
}

void GoogleCredential::Read(const Json& record) {
  BaseCredential::Read(record);
  AuthCode = ReadText(record, "AuthCode");
}

void FacebookCredential::Write(Json& record) const {
  BaseCredential::Write(record);
  WriteText(record, "AccessToken", AccessToken);
}

void FacebookCredential::Read(const Json& record) {
  BaseCredential::Read(record);
  AccessToken = ReadText(record, "AccessToken");
}

void SteamCredential::Write(Json& record) const {
  BaseCredential::Write(record);
  WriteText(record, "SteamTicket", SteamTicket);
}

void SteamCredential::Read(const Json& record) {
  BaseCredential::Read(record);
  SteamTicket = ReadText(record, "SteamTicket");
}

void AppleCredential::Write(Json& record) const {
  BaseCredential::Write(record);
  WriteText(record, "IdentityToken", IdentityToken);
}

void AppleCredential::Read(const Json& record) {
  BaseCredential::Read(record);
  IdentityToken = ReadText(record, "IdentityToken");
}

void OpenIDCredential::Write(Json& record) const {
  BaseCredential::Write(record);
  WriteText(record, "ConnectionID", ConnectionID);
  WriteText(record, "IDToken", IDToken);
}

void OpenIDCredential::Read(const Json& record) {
  BaseCredential::Read(record);
  ConnectionID = ReadText(record, "ConnectionID");
  IDToken = ReadText(record, "IDToken");
}

void PlaystationCredential::Write(Json& record) const {
  BaseCredential::Write(record);
  WriteText(record, "AuthCode", AuthCode);
  record.Set("IssuerId", IssuerId ? Json(*IssuerId) : Json());
  WriteText(record, "RedirectUri", RedirectUri);
}

void PlaystationCredential::Read(const Json& record) {
  BaseCredential::Read(record);
  AuthCode = ReadText(record, "AuthCode");
  IssuerId = record["IssuerId"].IsInteger() ? std::optional(record["IssuerId"].IntOr(0)) : std::nullopt;
  RedirectUri = ReadText(record, "RedirectUri");
}

bool Credential::Save(const BaseCredential& credential) {
  MovePlainRecordIn();
  Json record = Json::Object();
  credential.Write(record);
  const bool saved = ProtectedStore::Write(CredentialKey, record.Dump());
  if (!saved) Log::Warning("[Credential] the credential could not be saved");
  return saved;
}

void Credential::Clear() {
  MovePlainRecordIn();
  if (!ProtectedStore::Erase(CredentialKey)) Log::Warning("[Credential] the saved credential could not be deleted");
}

std::optional<Json> Credential::Record() {
  MovePlainRecordIn();
  const std::optional<std::string> text = ProtectedStore::Read(CredentialKey);
  std::optional<Json> record = text ? Json::TryParse(*text) : std::nullopt;
  if (!record || !record->IsObject()) return std::nullopt;
  return record;
}

}  // namespace velkor::backend
