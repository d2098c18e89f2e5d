// The title-data and profile functions in-process, on the suite's database: what is never served, and what a body
// that names another player cannot reach.

#include <gtest/gtest.h>

#include "server/accounts/account_store.h"
#include "server/accounts/login.h"
#include "server/functions/title_data/title_data.h"
#include "tests/server/support/function_test.h"

namespace velkor::server {
namespace {

using protocol::ErrorCode;

// Runs server functions by name, each with a caller and a JSON body, and checks the JSON that
// comes back and, in places, the rows behind it. A failure is an ordinary answer: an Error object
// carrying a code, or a Refused string when the caller may not use the function. Ace and bee are
// plain players and op is an operator; the writes tried here ignore a ProfileID sent by a player
// and follow one sent by op. Calls within a test build on each other's rows, so their order
// matters.
constexpr std::string_view SECRET_KEYS[] = {"QRVFunctionsMasterKey", "QRVFunctionsURLKey",
                                            "QRVStorageConnectionString"};

// Both helpers return the whole answer, so a test can look for Error or go on into Data.
class ProfileFunctions : public test::FunctionTest {
 protected:
  Json Save(const Caller& caller, Json parameter) { return Run(caller, "SetProfilesData", std::move(parameter)); }
  Json Read(const Caller& caller, Json parameter) { return Run(caller, "GetProfilesData", std::move(parameter)); }
};

TEST_F(ProfileFunctions, SecretTitleDataIsNeverServed) {
  const auto all = Run(ace, "GetAllTitleData")["Data"];
  // An error answer would also lack the secret keys. This check and the next prove that real title
  // data arrived before absence is taken to mean anything.
  ASSERT_TRUE(all.IsObject());
  EXPECT_TRUE(all.Has("QRVProfileAvatarsTable"));
  for (const auto key : SECRET_KEYS) {
    EXPECT_FALSE(all.Has(key)) << key;
    // Asked as op, the caller with the most rights. The code is the same one that an unknown key
    // gets at the end of this test, so the answer does not reveal that the key exists.
    const auto one = Run(op, "GetTitleDataByKey", Json::Object({{"Key", std::string(key)}}));
    EXPECT_EQ(Code(one), static_cast<int>(ErrorCode::TITLE_DATA_NOT_FOUND)) << key << " even to an operator";
  }
  // The login payload is built by a separate call, so it is compared whole with the list above: a
  // key added to or dropped from only one of the two fails here.
  test.store.Get().Read([&](Transaction& db) {
    const auto payload = InfoPayloadOf(db, test.content, *FindAccount(db, ace.profileId), {.getTitleData = true});
    EXPECT_EQ(payload["TitleData"], all) << "a login brings what the function serves, and no more";
  });

  const auto table = Run(ace, "GetTitleDataByKey", Json::Object({{"Key", "QRVProfileAvatarsTable"}}));
  // The content is JSON inside JSON: RawData is a string holding a record, and the record's
  // CustomRawData is again a string. Each layer needs its own parse.
  const auto record = Json::Parse(table["RawData"].StringOr());
  EXPECT_EQ(record["DataKey"], Json("QRVProfileAvatarsTable"));
  EXPECT_TRUE(Json::Parse(record["CustomRawData"].StringOr())["Avatars"].IsArray()) << "plain JSON content";
  EXPECT_EQ(Code(Run(ace, "GetTitleDataByKey", Json::Object({{"Key", "NoSuchKey"}}))),
            static_cast<int>(ErrorCode::TITLE_DATA_NOT_FOUND));
}

TEST(TitleDataContent, AMalformedFileIsRefusedAtStart) {
  // In order: Entries is an array instead of an object, Class is missing, Data is missing, and
  // Secret is a string instead of a boolean.
  const char* files[] = {R"({"Entries": []})", R"({"Entries": {"A": {"Data": 1}}})",
                         R"({"Entries": {"A": {"Class": "X"}}})",
                         R"({"Entries": {"A": {"Class": "X", "Data": 1, "Secret": "yes"}}})"};
  for (const char* file : files) EXPECT_THROW(CheckTitleData(Json::Parse(file)), ContentError) << file;
  EXPECT_NO_THROW(CheckTitleData(Json::Parse(R"({"Entries": {"A": {"Class": "X", "Data": {}, "Secret": true}}})")));
}

TEST_F(ProfileFunctions, ABodyNamingAnotherPlayerReachesOnlyTheCallersOwnData) {
  // Bee's 900 is stored first, so that a write by ace landing in the wrong profile would replace
  // it. The values 900, 1 and 5 differ to show whose row each read returns.
  ASSERT_FALSE(Save(bee, Json::Object({{"Key", "gold"}, {"Value", "900"}})).Has("Error"));
  ASSERT_FALSE(Save(ace, Json::Object({{"ProfileID", bee.profileId}, {"Key", "gold"}, {"Value", "1"}})).Has("Error"));
  ASSERT_FALSE(Run(ace, "SetProfilesMultiplyData",
                   Json::Object({{"ProfileID", bee.profileId}, {"Dictionary", Json::Object({{"xp", "5"}})}}))
                   .Has("Error"));

  const auto keys = Json::Array({"gold", "xp"});
  const auto beeOwn = Read(bee, Json::Object({{"Keys", keys}}))["Data"];
  EXPECT_EQ(beeOwn["gold"]["Value"], Json("900")) << "another's write never lands";
  // Bee never saved xp, so finding it here could only mean that ace's multi-key write had reached
  // her.
  EXPECT_FALSE(beeOwn.Has("xp"));
  const auto aceAsksForBee = Read(ace, Json::Object({{"ProfileID", bee.profileId}, {"Keys", keys}}))["Data"];
  EXPECT_EQ(aceAsksForBee["gold"]["Value"], Json("1")) << "the caller's own data, not the one named";
  EXPECT_EQ(aceAsksForBee["xp"]["Value"], Json("5"));
  EXPECT_EQ(Read(op, Json::Object({{"ProfileID", bee.profileId}, {"Keys", keys}}))["Data"]["gold"]["Value"],
            Json("900"))
      << "an operator reads whom it names";

  // Here the named profile is honoured even for a player, since name and avatar may be seen by
  // others. The profile data asked for in the same body is left out without an error.
  const auto detail =
      Run(ace, "GetProfileDetail",
          Json::Object({{"ProfileID", bee.profileId},
                        {"Constraints", Json::Object({{"LoadProfileData", true}, {"LoadAvatar", true}})}}));
  EXPECT_EQ(detail["DisplayName"], Json("Bee"));
  EXPECT_TRUE(detail.Has("Avatar"));
  EXPECT_FALSE(detail.Has("ProfileData")) << "another's profile data is not told";
}

TEST_F(ProfileFunctions, ProfileDataRefusesWhatIsOutOfItsLimits) {
  // Each body breaks one rule: an empty key, a key of 65 characters, a number as value, a value of
  // 524,289 bytes, an array as Dictionary, a dictionary with one bad value among good ones, and
  // Keys given as a string.
  const struct {
    const char* function;
    Json parameter;
  } cases[] = {
      {"SetProfilesData", Json::Object({{"Key", ""}, {"Value", "1"}})},
      {"SetProfilesData", Json::Object({{"Key", std::string(65, 'k')}, {"Value", "1"}})},
      {"SetProfilesData", Json::Object({{"Key", "a"}, {"Value", 1}})},
      {"SetProfilesData", Json::Object({{"Key", "a"}, {"Value", std::string(512 * 1024 + 1, 'v')}})},
      {"SetProfilesMultiplyData", Json::Object({{"Dictionary", Json::Array()}})},
      {"SetProfilesMultiplyData", Json::Object({{"Dictionary", Json::Object({{"a", "1"}, {"b", 2}})}})},
      {"GetProfilesData", Json::Object({{"Keys", "gold"}})},
  };
  for (const auto& each : cases) {
    const auto answer = Run(ace, each.function, each.parameter);
    // The dump is cut to 80 characters because one of the bodies is over half a megabyte.
    EXPECT_EQ(Code(answer), static_cast<int>(ErrorCode::INVALID_INPUT)) << each.parameter.Dump().substr(0, 80);
    EXPECT_FALSE(answer["Error"]["Message"].StringOr().empty());
  }
  // The pair a=1 was valid by itself but came with b=2, a number. The write is all or nothing, so
  // a must be absent too.
  EXPECT_TRUE(Read(ace, Json::Object({{"Keys", Json::Array({"a"})}}))["Data"].Members().empty())
      << "the refused multi-key write wrote none of its keys";
}

TEST_F(ProfileFunctions, DisplayNamesAreUniqueWhateverTheirCase) {
  const auto taken = Run(bee, "UpdateProfileDisplayName", Json::Object({{"DisplayName", "ACE"}}));
  EXPECT_EQ(Code(taken), static_cast<int>(ErrorCode::DISPLAY_NAME_NOT_AVAILABLE));
  EXPECT_NE(taken["Error"]["Message"].StringOr().find("display name"), std::string::npos);
  // The uniqueness check has to pass over the caller's own account, or a player could not change
  // the case of a name already held.
  EXPECT_EQ(Run(ace, "UpdateProfileDisplayName", Json::Object({{"DisplayName", "ACE"}}))["DisplayName"], Json("ACE"))
      << "one's own name in another case";
  EXPECT_EQ(Code(Run(bee, "UpdateProfileDisplayName", Json::Object({{"DisplayName", "B"}}))),
            static_cast<int>(ErrorCode::INVALID_INPUT));
  // The answer would read Wasp whichever account was renamed, so the rows are read below to see
  // whose name changed.
  EXPECT_EQ(Run(bee, "UpdateProfileDisplayName",
                Json::Object({{"ProfileID", ace.profileId}, {"DisplayName", "Wasp"}}))["DisplayName"],
            Json("Wasp"));
  test.store.Get().Read([&](Transaction& db) {
    EXPECT_EQ(FindAccount(db, ace.profileId)->displayName, "ACE") << "the rename was the caller's own";
    EXPECT_EQ(FindAccount(db, bee.profileId)->displayName, "Wasp");
  });
}

TEST_F(ProfileFunctions, AvatarsFollowTheTableAndTheirStates) {
  EXPECT_EQ(Code(Run(ace, "UpdateProfileAvatarID", Json::Object({{"ID", "nobody"}}))),
            static_cast<int>(ErrorCode::AVATAR_NOT_FOUND));
  // This avatar is in the table, unlike the one before, so the refusal has a code of its own.
  EXPECT_EQ(Code(Run(ace, "UpdateProfileAvatarID", Json::Object({{"ID", "ace"}}))),
            static_cast<int>(ErrorCode::AVATAR_NOT_AVAILABLE))
      << "a purchasable avatar not bought";
  const auto chosen = Run(ace, "UpdateProfileAvatarID", Json::Object({{"ID", "tanker"}}));
  EXPECT_EQ(chosen["SelectedAvatarID"], Json("tanker"));
  int selected = 0;
  // Each true adds 1 to the count, so both a missing selection and a second one left over from the
  // old avatar fail the check.
  for (const auto& state : chosen["UpdatedStates"]["AvatarStates"].Items()) selected += state["Selected"].BoolOr(false);
  EXPECT_EQ(selected, 1);
  EXPECT_EQ(Run(bee, "GetProfileAvatarID", Json::Object({{"ProfileID", ace.profileId}}))["Result"], Json("tanker"));
  // An avatar without a price is refused as a purchase, not treated as one that costs 0.
  EXPECT_EQ(Code(Run(ace, "PurchaseProfileAvatar", Json::Object({{"ID", "pilot"}}))),
            static_cast<int>(ErrorCode::AVATAR_HAS_NO_PRICE));

  EXPECT_EQ(Run(ace, "GrantProfileAvatar", Json::Object({{"ID", "ace"}}))["Refused"], Json("FunctionNotAllowed"));
  // The grant does what a purchase would: the avatar refused above can now be selected. Ace has no
  // gold in this test, so the last answer also shows that ownership is checked before funds.
  EXPECT_EQ(
      Run(op, "GrantProfileAvatar", Json::Object({{"ProfileID", ace.profileId}, {"ID", "ace"}}))["GrantedAvatarID"],
      Json("ace"));
  EXPECT_EQ(Run(ace, "UpdateProfileAvatarID", Json::Object({{"ID", "ace"}}))["SelectedAvatarID"], Json("ace"));
  EXPECT_EQ(Code(Run(ace, "PurchaseProfileAvatar", Json::Object({{"ID", "ace"}}))),
            static_cast<int>(ErrorCode::ALREADY_PURCHASED));
}

TEST_F(ProfileFunctions, AnAvatarIsBoughtForItsPriceOnce) {
  // A missing balance reads as -1, so it cannot pass for an empty one.
  const auto gold = [&] { return Run(ace, "GetProfileVirtualCurrency")["Currencies"]["GD"]["Value"].IntOr(-1); };
  const auto buy = [&](const char* id) { return Run(ace, "PurchaseProfileAvatar", Json::Object({{"ID", id}})); };
  // Ace adds the gold as a player, and such additions are bounded by a credit that opens at 8,400.
  // The three in this test come to 1,999 + 1 + 2,000 = 4,000 and fit; larger amounts might be
  // refused.
  Run(ace, "AddProfileVirtualCurrency", Json::Object({{"Code", "GD"}, {"Amount", 1999}}));
  EXPECT_EQ(Code(buy("ace")), static_cast<int>(ErrorCode::INSUFFICIENT_FUNDS)) << "one short of 2,000";
  EXPECT_EQ(gold(), 1999);
  EXPECT_EQ(Code(buy("marshal")), static_cast<int>(ErrorCode::AVATAR_NOT_AVAILABLE)) << "level 10 first";

  Run(ace, "AddProfileVirtualCurrency", Json::Object({{"Code", "GD"}, {"Amount", 1}}));
  const auto bought = buy("ace");
  EXPECT_EQ(bought["PurchasedAvatarID"], Json("ace")) << bought.Dump();
  EXPECT_EQ(bought["AvatarPrice"]["CurrencyValue"].IntOr(0), 2000);
  EXPECT_EQ(gold(), 0) << "exactly the price leaves nothing";
  bool available = false;
  // The flag stays set once the bought avatar is found available, wherever it stands in the list.
  for (const auto& state : bought["UpdatedStates"]["AvatarStates"].Items())
    available |= state["ID"].StringOr() == "ace" && state["IsAvailable"].BoolOr(false);
  EXPECT_TRUE(available);
  // With the full price in hand again, the second purchase can only be refused for ownership, not
  // for lack of funds.
  Run(ace, "AddProfileVirtualCurrency", Json::Object({{"Code", "GD"}, {"Amount", 2000}}));
  EXPECT_EQ(Code(buy("ace")), static_cast<int>(ErrorCode::ALREADY_PURCHASED));
  EXPECT_EQ(gold(), 2000) << "a refused purchase takes nothing";
}

TEST_F(ProfileFunctions, BansAreForOperatorsAlone) {
  for (const char* function : {"BanProfile", "RevokeAllBansProfile", "RevokeBanProfile", "GetProfileBans"}) {
    EXPECT_EQ(Run(ace, function, Json::Object({{"ProfileID", bee.profileId}}))["Refused"], Json("FunctionNotAllowed"))
        << function;
  }
  const auto ban =
      Run(op, "BanProfile", Json::Object({{"ProfileID", bee.profileId}, {"Reason", "griefing"}, {"Hours", 24}}));
  EXPECT_EQ(ban["ProfileID"], Json(bee.profileId));
  EXPECT_TRUE(ban["Active"].BoolOr(false));
  // The refused ban must leave no row either: the list below is expected to hold just the first
  // one.
  EXPECT_EQ(Code(Run(op, "BanProfile", Json::Object({{"ProfileID", bee.profileId}, {"Hours", -1}}))),
            static_cast<int>(ErrorCode::INVALID_INPUT));
  // The answer spells the field BanId while the request takes BanID, so the two names must not be
  // made alike here alone.
  ASSERT_FALSE(Run(op, "RevokeBanProfile", Json::Object({{"BanID", ban["BanId"]}})).Has("Error"));
  const auto list = Run(op, "GetProfileBans", Json::Object({{"ProfileID", bee.profileId}}))["BanList"];
  ASSERT_EQ(list.Items().size(), 1u);
  // Revoking keeps the ban in the list and marks it inactive. The default of true makes a missing
  // flag fail.
  EXPECT_FALSE(list.Items()[0]["Active"].BoolOr(true));
}

TEST_F(ProfileFunctions, DeletingTheAccountTakesOnlyTheCallersRows) {
  ASSERT_FALSE(Save(ace, Json::Object({{"Key", "xp"}, {"Value", "10"}})).Has("Error"));
  ASSERT_FALSE(Save(bee, Json::Object({{"Key", "xp"}, {"Value", "20"}})).Has("Error"));
  // Both players get the same kinds of rows, so that each check after the deletion has a row that
  // must be gone and one that must remain.
  for (const Caller* who : {&ace, &bee}) {
    Run(*who, "AddProfileVirtualCurrency", Json::Object({{"Code", "GD"}, {"Amount", 5}}));
    ASSERT_FALSE(
        Run(op, "SendNotification", Json::Object({{"ProfileID", who->profileId}, {"NotificationID", "welcome-pack"}}))
            .Has("Error"));
    // The file row is inserted directly. It is keyed by the account's entity id, not by the
    // profile id that the other tables use.
    test.store.Get().WriteNow([&](Transaction& db) {
      db.Execute(
          "INSERT INTO cloud_files (entity_id, file_name, content, checksum, size, modified_ms, version) "
          "VALUES (?, 'loadouts.gz', '', '', 0, 0, 1)",
          {FindAccount(db, who->profileId)->entityId});
    });
  }
  // Read before the deletion, because afterwards there is no account row left to look the entity
  // id up in.
  std::string aceEntity;
  test.store.Get().Read([&](Transaction& db) { aceEntity = FindAccount(db, ace.profileId)->entityId; });
  ASSERT_FALSE(Run(ace, "DeleteMasterPlayerAccount", Json::Object({{"ProfileID", bee.profileId}})).Has("Error"));
  test.store.Get().Read([&](Transaction& db) {
    EXPECT_FALSE(FindAccount(db, ace.profileId));
    EXPECT_TRUE(FindAccount(db, bee.profileId));
    for (const char* table : {"profile_data", "profile_currencies", "notifications"}) {
      // A table name cannot be bound as a parameter, so it is formatted in from the fixed list
      // above; the profile id is bound.
      EXPECT_FALSE(db.QueryOne(fmt::format("SELECT 1 FROM {} WHERE profile_id = ?", table), {ace.profileId})) << table;
      EXPECT_TRUE(db.QueryOne(fmt::format("SELECT 1 FROM {} WHERE profile_id = ?", table), {bee.profileId})) << table;
    }
    EXPECT_FALSE(db.QueryOne("SELECT 1 FROM cloud_files WHERE entity_id = ?", {aceEntity})) << "the files went too";
    // Counts the whole table: of the two files inserted, just bee's is left.
    EXPECT_EQ(db.QueryOne("SELECT COUNT(*) FROM cloud_files")->Int(0), 1);
  });
  EXPECT_EQ(Read(bee, Json::Object({{"Keys", Json::Array({"xp"})}}))["Data"]["xp"]["Value"], Json("20"));
}

}  // namespace
}  // namespace velkor::server
