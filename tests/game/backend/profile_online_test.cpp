// The profile and title-data modules against a real velkor-server on loopback, logged in through the login module.

#include <gtest/gtest.h>

#include "engine/ui/text.h"
#include "game/backend/core/assets/prefabs.h"
#include "game/backend/core/auth/qrv_auth_module.h"
#include "game/backend/core/profile/qrv_profile_module.h"
#include "game/backend/core/service/backend_service.h"
#include "game/backend/core/title_data/qrv_title_data_module.h"
#include "game/backend/ui/popup_viewer.h"
#include "game/backend/ui/ui_view.h"
#include "tests/game/backend/support/online_test.h"

namespace velkor::backend {
namespace {

// The tests hand each operation the callback that `Await` makes, by value as the modules take them.
// NOLINTBEGIN(performance-unnecessary-value-param)

/// The content of the avatar table as the game reads it.
struct AvatarsTableData : TitleCustomData {
  std::vector<QRVSpriteAvatar> Avatars;
  // Both the cached table and the one asked from the server are read into this type, so one
  // description serves both ways.
  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, Avatars); }
};

// The module is shared and holds one profile at a time. Tests with two players therefore log one
// out before the other comes in, and check the answer as well as what the module keeps of it.
class ProfileOnline : public test::OnlineTest {
 protected:
  void LogIn(const std::string& customId) {
    // The qualified name reaches the base's login; without it this method would call itself.
    OnlineTest::LogIn(customId);
    ASSERT_TRUE(Pump([&] { return !profile.DisplayName().empty(); })) << "a new player's generated call sign";
  }

  QRVProfileModule& profile = QRVModule::Get<QRVProfileModule>();
};

TEST_F(ProfileOnline, ALoginHandsOverTheProfileAndTheTitleDataWithoutItsSecrets) {
  LogIn("device-ace");
  EXPECT_FALSE(profile.ProfileID().empty());
  EXPECT_TRUE(profile.RegistrationDate());
  EXPECT_EQ(profile.EntityType(), "title_player_account");

  // Nothing is requested here: the login alone has filled the title data cache.
  auto& titles = QRVModule::Get<QRVTitleDataModule>();
  ASSERT_TRUE(titles.GetFromCacheByKey<AvatarsTableData>("QRVProfileAvatarsTable"));
  EXPECT_FALSE(titles.GetFromCacheByKey<AvatarsTableData>("QRVProfileAvatarsTable")->Avatars.empty());
  // Each key is looked for in both places a client could get it from: the cache that the login
  // filled, and a request by name, which must fail with a message.
  for (const char* secret : {"QRVFunctionsMasterKey", "QRVFunctionsURLKey", "QRVStorageConnectionString"}) {
    EXPECT_FALSE(titles.GetAllFromCache().contains(secret)) << secret;
    const auto one = Await<QRVGetTitleDataResult<QRVTitleData>>(
        [&](const auto& done) { titles.GetTitleDataByKey<QRVTitleData>(secret, done); });
    EXPECT_FALSE(one.IsSuccess) << secret;
    EXPECT_FALSE(one.Error.Message.empty());
  }
  // Emptied first, so that whatever is found below came with the refresh and not with the login.
  titles.ClearCache();
  const auto refreshed = Await<QRVBaseResult>([&](const auto& done) { titles.UpdateCacheFromServer(done); });
  EXPECT_TRUE(refreshed.IsSuccess);
  EXPECT_TRUE(titles.GetAllFromCache().contains("QRVProfileAvatarsTable"));
  // The refresh fills the cache by another way than the login, so the same absence is checked
  // again.
  for (const char* secret : {"QRVFunctionsMasterKey", "QRVFunctionsURLKey", "QRVStorageConnectionString"})
    EXPECT_FALSE(titles.GetAllFromCache().contains(secret)) << secret;
  const auto table = Await<QRVGetTitleDataResult<AvatarsTableData>>(
      [&](const auto& done) { titles.GetTitleDataByKey<AvatarsTableData>("QRVProfileAvatarsTable", done); });
  ASSERT_TRUE(table.IsSuccess);
  EXPECT_EQ(table.Data.Avatars.front().ID, "pilot");
}

TEST_F(ProfileOnline, ProfileDataIsSavedReadAndMergedIntoTheCache) {
  LogIn("device-ace");
  EXPECT_TRUE(Await<QRVBaseResult>([&](const auto& done) { profile.SaveProfileData("xp", "1200", done); }).IsSuccess);
  // The other overload saves several keys in one call. `flag` is saved here but left out of the
  // read below, which tells a merge of the answer from a copy of everything saved.
  EXPECT_TRUE(Await<QRVBaseResult>([&](const auto& done) {
                profile.SaveProfileData({{"gold", "800"}, {"flag", "de"}}, done);
              }).IsSuccess);
  // A key that was never saved does not make the read fail. The answer succeeds and simply lacks
  // it.
  const auto read = Await<QRVGetProfileDataResult>(
      [&](const auto& done) { profile.GetProfileData(std::vector<std::string>{"xp", "gold", "never"}, done); });
  ASSERT_TRUE(read.IsSuccess);
  EXPECT_EQ(read.Data.at("xp").Value, "1200");
  EXPECT_EQ(read.Data.at("gold").Value, "800");
  EXPECT_FALSE(read.Data.contains("never")) << "a key never saved is missing";
  EXPECT_TRUE(read.Data.at("xp").LastUpdated);
  ASSERT_TRUE(profile.CachedProfileData());
  EXPECT_EQ(profile.CachedProfileData()->at("gold").Value, "800");
  // So the cache is not the full data: a key may exist on the server and still be absent here
  // until it is read or the next login brings it.
  EXPECT_FALSE(profile.CachedProfileData()->contains("flag")) << "only what was read is merged";

  // A second start of the game: the login brings the profile data along.
  const auto ownId = profile.ProfileID();
  QRVModule::Get<QRVAuthModule>().Logout(nullptr);
  // The logout must empty the profile, or the checks after the next login could pass on old
  // values.
  EXPECT_TRUE(profile.ProfileID().empty());
  EXPECT_FALSE(profile.Avatar());
  LogIn("device-ace");
  EXPECT_EQ(profile.ProfileID(), ownId);
  // This key was not in the cache during the first session, so it can only have come from the
  // server with the login.
  EXPECT_EQ(profile.CachedProfileData()->at("flag").Value, "de");
}

TEST_F(ProfileOnline, AnotherPlayersDataIsNeitherReadNorWritten) {
  LogIn("device-bee");
  // Copied, because the logout clears the id and the other player needs it below.
  const auto bee = profile.ProfileID();
  ASSERT_TRUE(Await<QRVBaseResult>([&](const auto& done) { profile.SaveProfileData("gold", "900", done); }).IsSuccess);
  QRVModule::Get<QRVAuthModule>().Logout(nullptr);

  LogIn("device-ace");
  // The two players hold different amounts under the same key, 900 and 5, so the value in an
  // answer tells whose data it is.
  ASSERT_TRUE(Await<QRVBaseResult>([&](const auto& done) { profile.SaveProfileData("gold", "5", done); }).IsSuccess);
  const auto asked =
      Await<QRVGetProfileDataResult>([&](const auto& done) { profile.GetProfileDataByPlayerID(bee, "gold", done); });
  // Asking with another player's id is not refused. The id is passed over, so success alone says
  // nothing about whose data came back.
  ASSERT_TRUE(asked.IsSuccess);
  EXPECT_EQ(asked.Data.at("gold").Value, "5") << "the server answers with the caller's own data";
  const auto detail = Await<QRVGetProfileResult>([&](const auto& done) {
    QRVGetProfileRequest request;
    request.ProfileID = bee;
    // Asks for everything, so the missing profile data below is the server's decision and not a
    // matter of what was requested.
    request.Constraints = QRVProfileConstraints::Full();
    profile.GetProfileDetail(request, done);
  });
  ASSERT_TRUE(detail.IsSuccess) << detail.Error.Message;
  EXPECT_EQ(detail.ProfileID, bee);
  EXPECT_FALSE(detail.ProfileData) << "another's profile data is not told";
  const auto info = Await<QRVGetAccountInfoResult>([&](const auto& done) { profile.GetProfileAccountInfo(bee, done); });
  EXPECT_FALSE(info.IsSuccess) << "account info is the caller's own alone";

  QRVModule::Get<QRVAuthModule>().Logout(nullptr);
  LogIn("device-bee");
  // Back as the first player: 900 shows that the other one's save of 5 went to their own data
  // only.
  const auto own = Await<QRVGetProfileDataResult>([&](const auto& done) { profile.GetProfileData("gold", done); });
  EXPECT_EQ(own.Data.at("gold").Value, "900");
}

TEST_F(ProfileOnline, ATakenDisplayNameIsRefusedAndChangesNothing) {
  LogIn("device-bee");
  ASSERT_TRUE(Await<QRVUpdateDisplayNameResult>([&](const auto& done) {
                profile.UpdateDisplayName("Hornet", done);
              }).IsSuccess);
  QRVModule::Get<QRVAuthModule>().Logout(nullptr);

  LogIn("device-ace");
  // Counting starts after the first player's rename, so only this player's attempts are heard.
  int renamed = 0;
  const auto heard = profile.OnDisplayNameUpdated.Connect([&](const QRVUpdateDisplayNameResult&) { ++renamed; });
  const auto before = profile.DisplayName();
  // The name taken is "Hornet". The lower-case spelling is refused too, so names are compared
  // without regard to case.
  const auto taken =
      Await<QRVUpdateDisplayNameResult>([&](const auto& done) { profile.UpdateDisplayName("hornet", done); });
  EXPECT_FALSE(taken.IsSuccess);
  // Looks for a part of the message only, so its wording may change as long as it still names what
  // was wrong.
  EXPECT_NE(taken.Error.Message.find("display name"), std::string::npos) << taken.Error.Message;
  EXPECT_EQ(profile.DisplayName(), before);
  EXPECT_EQ(renamed, 0);

  const auto mine =
      Await<QRVUpdateDisplayNameResult>([&](const auto& done) { profile.UpdateDisplayName("Wasp", done); });
  EXPECT_TRUE(mine.IsSuccess);
  EXPECT_EQ(profile.DisplayName(), "Wasp");
  EXPECT_EQ(renamed, 1);
  // Read from the server, so the new name is known to be stored there and not only in the module.
  const auto account = Await<QRVGetAccountInfoResult>([&](const auto& done) { profile.GetAccountInfo(done); });
  EXPECT_EQ(account.DisplayName, "Wasp");
}

TEST_F(ProfileOnline, AvatarsAreChosenFromTheTable) {
  LogIn("device-ace");
  int told = 0;
  const auto heard = profile.OnAvatarUpdated.Connect([&](const AvatarInfo&) { ++told; });
  const auto states = Await<QRVGetProfileAvatarTableWithStatesResult>(
      [&](const auto& done) { profile.GetProfileAvatarTableWithStates(done); });
  ASSERT_TRUE(states.IsSuccess);
  // This is the number of avatars in the server's table and has to change along with that content.
  EXPECT_EQ(states.TableWithStates.AvatarStates.size(), 6u);
  const auto chosen = Await<QRVUpdateAvatarIDResult>([&](const auto& done) { profile.UpdateAvatarID("tanker", done); });
  ASSERT_TRUE(chosen.IsSuccess) << chosen.Error.Message;
  EXPECT_EQ(profile.Avatar()->AvatarID, "tanker");
  EXPECT_EQ(told, 1);
  // This avatar is in the game but not open to the player. The refusal must leave the choice made
  // above in place.
  const auto locked =
      Await<QRVUpdateAvatarIDResult>([&](const auto& done) { profile.UpdateAvatarID("marshal", done); });
  EXPECT_FALSE(locked.IsSuccess);
  EXPECT_EQ(profile.Avatar()->AvatarID, "tanker");
  EXPECT_EQ(told, 1) << "no event for a refusal";
  const auto ban = Await<QRVBanProfileResult>([&](const auto& done) {
    QRVBanProfileRequest request;
    // The player's own id is enough here, since the call is refused for who asks and not for whom
    // it names.
    request.ProfileIDToBan = profile.ProfileID();
    profile.BanProfile(request, done);
  });
  EXPECT_FALSE(ban.IsSuccess) << "bans are for operators";
}

TEST_F(ProfileOnline, AFailedCallIsShownInTheErrorPopup) {
  // With no server left to answer, the callback still has to come and carry a message, because the
  // popup has nothing else to show as its text.
  server.Stop();
  const auto failed = Await<QRVBaseResult>([&](const auto& done) { profile.SaveProfileData("xp", "1", done); });
  ASSERT_FALSE(failed.IsSuccess);
  ASSERT_FALSE(failed.Error.Message.empty());
  PopupViewer::ShowSvcError(failed.Error);
  const auto popup = UIView::GetInstance(QRVScriptable::Get<PopupPrefabs>().SimplePopup)->GetComponent<SimplePopup>();
  EXPECT_EQ(popup->Title->GetText(), "Error");
  // The body is the error's message unchanged, so what a failed call reports is what the player
  // reads.
  EXPECT_EQ(popup->Body->GetText(), failed.Error.Message);
}

// NOLINTEND(performance-unnecessary-value-param)

}  // namespace
}  // namespace velkor::backend
