/*
 * Saves login records of every kind through Credential and reads them back, while ProtectedStore
 * keeps them in sealed files under a key file. The fixture points both at temporary folders, which
 * has to happen before the first save. The tests then look from two sides: at what the calls
 * return, and at the bytes, files and permission bits left on disk. Damaged records, a lost key
 * and an old plain-text file are produced by changing those files directly between calls.
 */
#include "game/backend/core/auth/credential.h"

#include <sys/stat.h>

#include <fstream>

#include "engine/base/files.h"
#include "game/backend/core/auth/protected_store.h"

namespace velkor::backend {
namespace {

namespace fs = std::filesystem;

// The plain-text record further down spells out the same password and address, so a change here
// must be repeated there.
constexpr std::string_view PASSWORD = "correct horse battery staple";
constexpr std::string_view MAIL = "ace@example.org";

/// A data folder and a key folder of the test's own, with the sealed files as the keeper: a test must not write into
/// the keyring of whoever runs it.
class CredentialTest : public testing::Test {
 protected:
  // Only the data folder is created. The key's folder is left to the store, so that its
  // permissions can be checked too.
  CredentialTest() {
    Files::SetDataFolder(_data.Path() / "data");
    fs::create_directories(Files::DataFolder());
    ProtectedStore::Configure({.secretService = false, .keyFile = _keys.Path() / "config/velkor/secret.key"});
  }
  // The store's configuration is shared by the whole process, so the defaults are put back for
  // later tests.
  ~CredentialTest() override { ProtectedStore::Configure({}); }

  /// Every byte that the test's folders hold.
  std::string EverythingOnDisk() const {
    // Joins the contents of all files under both roots, so a search finds plain text wherever it
    // was written, not just in the expected file.
    std::string bytes;
    for (const fs::path& root : {_data.Path(), _keys.Path()}) {
      for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (entry.is_regular_file()) bytes += Files::Read(entry.path()).value_or("");
      }
    }
    return bytes;
  }

  // Username stays unset, which is why it is expected to read back as an empty string.
  static PasswordCredential MailCredential() {
    PasswordCredential credential;
    credential.Mail = MAIL;
    credential.Password = PASSWORD;
    return credential;
  }

  TemporaryFolder _data;
  TemporaryFolder _keys;
};

// Masks out the file type, leaving the nine permission bits for comparison with values such as
// 0600. The struct starts zeroed, so a missing file gives 0 and matches no expected mode.
int ModeOf(const fs::path& path) {
  struct stat status{};
  stat(path.c_str(), &status);
  return static_cast<int>(status.st_mode & 0777);
}

TEST_F(CredentialTest, KeepsTheRecordOfItsActualKindAndNeverInPlainText) {
  const PasswordCredential saved = MailCredential();
  // Saved through a base reference: Save must go by the object's actual type, or the mail and the
  // password would be lost.
  const BaseCredential& asBase = saved;
  ASSERT_TRUE(Credential::Save(asBase));

  ASSERT_TRUE(Credential::Exist());
  EXPECT_EQ(Credential::Get<BaseCredential>()->Type, CredentialType::PASSWORD);
  const std::optional<PasswordCredential> read = Credential::Get<PasswordCredential>();
  ASSERT_TRUE(read);
  EXPECT_EQ(read->Mail, MAIL);
  EXPECT_EQ(read->Password, PASSWORD);
  EXPECT_EQ(read->Username, "");

  const std::string disk = EverythingOnDisk();
  EXPECT_EQ(disk.find(PASSWORD), std::string::npos);
  EXPECT_EQ(disk.find(MAIL), std::string::npos);
  // The field's name must not be readable either, so the whole record is sealed and not just its
  // values.
  EXPECT_EQ(disk.find("Password"), std::string::npos);
  EXPECT_FALSE(fs::exists(Files::DataFolder() / "Credential.json"));
  EXPECT_EQ(ModeOf(ProtectedStore::KeyFile()), 0600);
  EXPECT_EQ(ModeOf(ProtectedStore::KeyFile().parent_path()), 0700);
  EXPECT_EQ(ModeOf(ProtectedStore::SealedFileOf(Credential::CredentialKey)), 0600);
  EXPECT_EQ(fs::file_size(ProtectedStore::KeyFile()), 64u);
}

TEST_F(CredentialTest, EveryKindReadsBackItsOwnFields) {
  DeviceIDCredential device;
  device.DeviceID = "device-1";
  CustomIDCredential custom;
  custom.CustomID = "custom-1";
  GoogleCredential google;
  google.AuthCode = "google-code";
  FacebookCredential facebook;
  facebook.AccessToken = "facebook-token";
  SteamCredential steam;
  steam.SteamTicket = "steam-ticket";
  AppleCredential apple;
  apple.IdentityToken = "apple-token";
  OpenIDCredential openId;
  openId.ConnectionID = "connection";
  openId.IDToken = "id-token";
  PlaystationCredential playstation;
  playstation.AuthCode = "psn-code";
  playstation.IssuerId = 256;
  playstation.RedirectUri = "orbis://games";

  // The type numbers are written out rather than taken from the enum, because stored records hold
  // them: renumbering the enum would misread saved logins and fails here. The missing 3 is the
  // password kind, covered by the other tests.
  const std::pair<const BaseCredential*, int> kinds[] = {{&device, 1}, {&custom, 2}, {&google, 4}, {&facebook, 5},
                                                         {&steam, 6},  {&apple, 7},  {&openId, 8}, {&playstation, 9}};
  for (const auto& [credential, type] : kinds) {
    SCOPED_TRACE(type);
    ASSERT_TRUE(Credential::Save(*credential));
    EXPECT_EQ(static_cast<int>(Credential::Get<BaseCredential>()->Type), type);
  }
  // Each save replaces the record before it, so the last kind of the loop is the one still stored.
  ASSERT_TRUE(Credential::Get<PlaystationCredential>());
  EXPECT_EQ(Credential::Get<PlaystationCredential>()->IssuerId, 256);
  EXPECT_EQ(Credential::Get<PlaystationCredential>()->RedirectUri, "orbis://games");

  ASSERT_TRUE(Credential::Save(openId));
  EXPECT_EQ(Credential::Get<OpenIDCredential>()->IDToken, "id-token");
  // Read as another kind, a record gives only what the two share.
  EXPECT_EQ(Credential::Get<PasswordCredential>()->Password, "");
  ASSERT_TRUE(Credential::Save(device));
  EXPECT_EQ(Credential::Get<DeviceIDCredential>()->DeviceID, "device-1");
}

TEST_F(CredentialTest, ClearDeletesTheRecordAndIsHarmlessWithoutOne) {
  Credential::Clear();
  EXPECT_FALSE(Credential::Exist());
  ASSERT_TRUE(Credential::Save(MailCredential()));
  Credential::Clear();
  EXPECT_FALSE(Credential::Exist());
  EXPECT_FALSE(Credential::Get<PasswordCredential>());
  EXPECT_FALSE(fs::exists(ProtectedStore::SealedFileOf(Credential::CredentialKey)));
}

TEST_F(CredentialTest, APlainTextRecordInTheDataFolderIsMovedInAndDeleted) {
  const fs::path plain = Files::DataFolder() / "Credential.json";
  // The temporary stream is closed at the end of this statement, so the file is complete before
  // Get looks for it.
  std::ofstream(plain) << R"({"Type": 3, "Mail": "ace@example.org", "Password": "correct horse battery staple"})";

  // Reading is enough to trigger the move. Exist still finds the record below, after the plain
  // file is gone.
  const std::optional<PasswordCredential> read = Credential::Get<PasswordCredential>();
  ASSERT_TRUE(read);
  EXPECT_EQ(read->Password, PASSWORD);
  EXPECT_FALSE(fs::exists(plain));
  EXPECT_EQ(EverythingOnDisk().find(PASSWORD), std::string::npos);
  EXPECT_TRUE(Credential::Exist());
}

TEST_F(CredentialTest, ARecordThatCannotBeOpenedCountsAsNone) {
  ASSERT_TRUE(Credential::Save(MailCredential()));
  const fs::path sealed = ProtectedStore::SealedFileOf(Credential::CredentialKey);
  std::string bytes = *Files::Read(sealed);

  bytes[bytes.size() / 2] ^= 1;  // one bit of the cipher text
  ASSERT_TRUE(Files::Write(sealed, bytes));
  // The sealed file is still there, so Exist must try to open the record and not merely look for a
  // file.
  EXPECT_FALSE(Credential::Exist());

  // Saving over the damaged record makes it readable again, so the lost key is tested from a good
  // state.
  ASSERT_TRUE(Credential::Save(MailCredential()));
  ASSERT_TRUE(Credential::Exist());
  fs::remove(ProtectedStore::KeyFile());  // the user's key is gone: a new one cannot open the old record
  EXPECT_FALSE(Credential::Exist());
  // With the key file gone, a save makes do with a new key, and what it writes can be opened
  // again.
  ASSERT_TRUE(Credential::Save(MailCredential()));
  EXPECT_TRUE(Credential::Exist());
}

TEST_F(CredentialTest, AKeyThatOthersCouldReadIsMadeTheUsersAlone) {
  ASSERT_TRUE(Credential::Save(MailCredential()));
  // Raises the mode from 0600 to 0644. The next use must still open the record and set the key
  // file back to 0600.
  fs::permissions(ProtectedStore::KeyFile(), fs::perms::group_read | fs::perms::others_read, fs::perm_options::add);
  EXPECT_TRUE(Credential::Exist());
  EXPECT_EQ(ModeOf(ProtectedStore::KeyFile()), 0600);
}

}  // namespace
}  // namespace velkor::backend
