// The hub's client against a real velkor-server: a player signed in on the device finds another player's mission,
// gets it, likes it, and is counted once; uploads stay closed to an account that has not signed up; a signed-up
// player publishes a mission and a livery, updates the livery under its id and takes an upload off the hub; the
// upload dialog refuses a livery whose country changed since its upload.

#include <gtest/gtest.h>

#include "engine/base/encoding.h"
#include "engine/base/files.h"
#include "engine/base/preferences.h"
#include "engine/scene/asset.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/widgets/button.h"
#include "game/community/screens/ugc_hub_host.h"
#include "game/community/screens/ugc_hub_screen.h"
#include "game/community/ugc_service.h"
#include "game/core/settings/game_settings.h"
#include "game/livery/livery_service.h"
#include "game/livery/vehicle_decal_set.h"
#include "protocol/hub.h"
#include "tests/game/backend/support/online_test.h"

namespace velkor::community {
namespace {

// Adds one UgcService to the fixture's world and opens uploads for the length of each test.
// UploadsOpen is a static that outlives the fixture, so the destructor closes it again; otherwise
// a later test in the same process would start with uploads open.
class UgcOnline : public backend::test::OnlineTest {
 protected:
  UgcOnline() {
    service = world.Add<UgcService>();
    UgcService::UploadsOpen = true;
  }
  ~UgcOnline() override { UgcService::UploadsOpen = false; }

  // Runs a coroutine to its end from plain test code: the task is started in the world, and Pump
  // keeps going until the result has been stored. If Pump gives up, the test is marked as failed
  // and a default T comes back, so T must be default constructible.
  template <class T>
  T Await(Task<T> task) {
    std::optional<T> result;
    // The lambda captures nothing and takes the task and the slot as parameters, because a
    // coroutine keeps its parameters in its own frame, while captures would be gone with the
    // temporary lambda after the first suspension.
    StartWorldTask([](Task<T> running, std::optional<T>* into) -> Task<> {
      into->emplace(co_await std::move(running));
    }(std::move(task), &result));
    EXPECT_TRUE(Pump([&] { return result.has_value(); }));
    return result.value_or(T{});
  }

  /// Another player, signed up by e-mail, publishes a mission straight to the hub.
  std::string PublishAsAnotherPlayer(std::string_view name) {
    // Registers by a direct server call and not through the game's auth module, so the client
    // under test is not signed in as the author of this mission.
    const auto data =
        server
            .Call("RegisterUser",
                  Json::Object({{"Email", "maker@example.org"}, {"Password", "hunter22"}, {"DisplayName", "Maker"}}))
            .Data();
    // Script and picture travel inside the JSON as Base64, and the session token from the
    // registration goes along as the ticket that ties the upload to the new account.
    const auto body = Json::Object({{"type", "Mission"},
                                    {"name", name},
                                    {"summary", "Hold the bridge"},
                                    {"fileName", "bridge.js"},
                                    {"file", EncodeBase64("// MissionFormatVersion: 1\nmission();")},
                                    {"thumb", EncodeBase64(UgcService::GetPlaceholderLogo())},
                                    {"tags", Json::Array({"Defence"})},
                                    {"props", Json::Object({{"format_version", 1}})},
                                    {"author", "Maker"},
                                    {"ticket", data["SessionToken"]}});
    const auto reply = server.Client().Request("POST", "/api/ugc/upload", body.Dump());
    EXPECT_EQ(reply.status, 200) << reply.body;
    return reply.Parsed()["item"]["id"].StringOr();
  }

  /// Signs up by e-mail and signs in as that account.
  void SignUp(const std::string& mail) {
    using namespace backend;
    // The ASSERT checks need a function that returns void, and they leave just this function: a
    // test that calls SignUp goes on after a failed sign-up, with the failure recorded.
    auto& auth = QRVModule::Get<QRVAuthModule>();
    // The base class has to be named here, since the Await of this fixture hides the inherited
    // one. The inherited one takes a function that starts a call and hands it a done callback, not
    // a coroutine.
    const auto registered = OnlineTest::Await<BaseAuthResult>([&](const auto& done) {
      auth.RegisterWithMailAndPassword({.Mail = mail, .Password = "hunter22", .DisplayName = ""}, done);
    });
    ASSERT_TRUE(registered.IsSuccess) << registered.Error.Message;
    const auto login = OnlineTest::Await<QRVLoginResult>(
        [&](const auto& done) { auth.LoginWithMailAndPassword({.Mail = mail, .Password = "hunter22"}, done); });
    ASSERT_TRUE(login.IsSuccess) << login.Error.Message;
  }

  Ref<UgcService> service;
};

// Follows one mission through the whole client: published by another account, found, installed,
// counted, liked and shown with its picture.
TEST_F(UgcOnline, APlayerFindsGetsAndLikesAMission) {
  const std::string id = PublishAsAnotherPlayer("Bridge at dawn");
  LogIn("ugc-online-player");
  ASSERT_EQ(Await(service->EnsureInitialized()), std::nullopt);
  EXPECT_EQ(service->MyTag().size(), 16u);
  // A log-in by custom id is enough for a tag of 16 characters, but does not make the account a
  // signed-up one.
  EXPECT_FALSE(Await(service->IsSignedUp())) << "signed in by a custom id only";

  UgcQuery query;
  query.contentType = "Mission";
  query.phrase = "bridge";
  const auto page = Await(service->Search(query, std::nullopt, 30));
  ASSERT_FALSE(page.error) << *page.error;
  ASSERT_EQ(page.value.Items.size(), 1u);
  const UgcItem item = page.value.Items[0];
  EXPECT_EQ(item.Id, id);
  // The part after the # comes from the author's account and differs from run to run, so just the
  // first six characters are compared.
  EXPECT_EQ(item.AuthorLabel().substr(0, 6), "Maker#");
  EXPECT_FALSE(service->IsOwnUpload(item));

  ASSERT_EQ(Await(service->GetItem(item)), std::nullopt);
  EXPECT_EQ(Files::Read(UgcService::ItemDir(id) / "bridge.js"), "// MissionFormatVersion: 1\nmission();");
  // GetItem returns before the count has come back, so the number has to be waited for.
  ASSERT_TRUE(Pump([&] { return service->DownloadsOf(item) == 1; })) << "the get is counted";
  ASSERT_EQ(Await(service->GetItem(item)), std::nullopt);
  // Gives a second count the time to arrive. Without this wait the check below would also pass
  // while a wrong count was still on its way.
  Settle();
  EXPECT_EQ(service->DownloadsOf(item), 1) << "once a player";

  EXPECT_EQ(Await(service->SetLiked(item, true)), std::nullopt);
  EXPECT_EQ(service->LikesOf(item), 1);
  // Both are emptied so that the like seen below can come only from what LoadMyLikes reads back,
  // not from what SetLiked left in memory.
  service->likedByMe.clear();
  service->likedLoadedFor.clear();
  // LoadMyLikes gives no value, while Await needs one to know that the task has ended, so a small
  // coroutine returns 0 after it. The service is passed as a parameter so that the coroutine's
  // frame holds its own reference.
  Await([](Ref<UgcService> s) -> Task<int> {
    co_await s->LoadMyLikes();
    co_return 0;
  }(service));
  EXPECT_TRUE(service->IsLikedByMe(item)) << "the hub remembers the like";

  bool thumbed = false;
  UgcService::LoadThumb(item, [&](Ref<Texture>) { thumbed = true; });
  EXPECT_TRUE(Pump([&] { return thumbed; }));
}

// Checks the order of the two refusals: closed uploads come before the question of whether the
// account has signed up.
TEST_F(UgcOnline, ADeviceOnlyAccountIsToldToSignUpBeforeAnythingIsSent) {
  LogIn("ugc-device-only");
  UgcService::UploadsOpen = false;
  EXPECT_EQ(Await(service->UploadRefusal()), std::string(UgcService::UPLOADS_CLOSED));
  EXPECT_TRUE(service->signedUpCheckedFor.empty()) << "closed uploads ask nothing";
  UgcService::UploadsOpen = true;
  // With uploads open the same account gets the other refusal, and the result carries an error and
  // no item.
  const auto upload = Await(service->UploadMission("raid", "mission();", "", std::nullopt));
  EXPECT_EQ(upload.error, std::string(UgcService::SIGN_UP_TO_UPLOAD));
  EXPECT_FALSE(upload.value);
}

// Covers what the client fills in for a mission: the name "raid" becomes the file name "raid.js",
// the empty summary becomes the default one, and the 3 in the script's header becomes the property
// format_version.
TEST_F(UgcOnline, ASignedUpPlayerPublishesAMissionWithTheAuthorLineSecond) {
  SignUp("author@example.org");
  // A line feed in the name would end the comment and run the rest as script.
  GameSettings::Instance().profilePlayerName.Set("Ann\nmission.win();");
  const auto upload = Await(service->UploadMission("raid", "// MissionFormatVersion: 3\nmission();", "", std::nullopt));
  ASSERT_FALSE(upload.error) << *upload.error;
  ASSERT_TRUE(upload.value);
  const UgcItem item = *upload.value;
  EXPECT_EQ(item.Name, "raid");
  EXPECT_EQ(item.FileName, "raid.js");
  EXPECT_EQ(item.Summary, UgcService::DEFAULT_MISSION_SUMMARY);
  EXPECT_EQ(item.Prop("format_version"), "3");
  EXPECT_TRUE(service->IsOwnUpload(item));

  const auto mine = Await(service->GetMyUploads());
  ASSERT_EQ(mine.value.size(), 1u);
  EXPECT_EQ(mine.value[0].Id, item.Id);
  EXPECT_EQ(mine.value[0].ModerationStatus, "") << "public at once";

  ASSERT_EQ(Await(service->GetItem(item)), std::nullopt);
  const auto script = Files::Read(UgcService::ItemDir(item.Id) / "raid.js").value_or("");
  // The format header keeps the first line and the author line follows it. The line feed in the
  // player's name has become a space, so "mission.win();" stays inside the comment.
  EXPECT_EQ(script,
            "// MissionFormatVersion: 3\n// Author: Ann mission.win(); (#" + service->MyTag() + ")\nmission();");

  // Publishing the same file again updates the item; a mission never counts against the livery limit.
  const int gets = UgcService::LiveryGetsToday();
  // "raid.js" and the earlier "raid" lead to the same file name, which is how the second upload
  // finds the first one and keeps its id although no existing item is passed.
  const auto again = Await(service->UploadMission("raid.js", "mission(2);", "Second", std::nullopt));
  ASSERT_TRUE(again.value);
  EXPECT_EQ(again.value->Id, item.Id);
  EXPECT_EQ(UgcService::LiveryGetsToday(), gets);

  ASSERT_EQ(Await(service->DeleteOwnUpload(item)), std::nullopt);
  EXPECT_TRUE(Await(service->GetMyUploads()).value.empty());
}

// Walks one livery through its upload states. The local record of vehicle, name and hash decides
// the state: the same hash is Published, another hash is ChangedSinceUpload, and no record for the
// vehicle and name is NotUploaded.
TEST_F(UgcOnline, ALiveryIsPublishedChangedAndUpdatedUnderOneId) {
  // The records are kept in the preferences, so entries left by an earlier test would spoil the
  // count of one that is checked further down.
  Preferences::Delete(UgcService::OwnLiveriesKey);
  SignUp("painter@example.org");
  const std::string name(75, 'L');  // longer than the hub keeps
  // Varies just what the steps differ in: the hash, the country and the item to replace, where
  // nullopt publishes a new one.
  const auto upload = [&](std::string hash, std::string country, std::optional<UgcItem> existing) {
    return Await(service->UploadLivery(name, "f16", "F-16", "VLKL1:file", std::move(hash), "", std::nullopt,
                                       std::move(country), std::move(existing)));
  };
  const auto first = upload("hash-1", "usa", std::nullopt);
  ASSERT_FALSE(first.error) << *first.error;
  ASSERT_TRUE(first.value);
  EXPECT_EQ(first.value->Name, std::string(60, 'L'));
  EXPECT_EQ(first.value->Summary, "F-16 livery");
  // The state is asked with the full name of 75 characters although the hub keeps 60, so the
  // lookup has to cope with the cut.
  EXPECT_EQ(UgcService::UploadStateOf("f16", name, "hash-1"), LiveryUploadState::Published);
  EXPECT_EQ(UgcService::UploadStateOf("f16", name, "hash-2"), LiveryUploadState::ChangedSinceUpload);
  EXPECT_EQ(UgcService::UploadStateOf("a10", name, "hash-1"), LiveryUploadState::NotUploaded);

  // The long name finds its upload by the cut the hub keeps, so an update replaces it.
  const auto found = Await(service->FindOwnLivery(name, "f16"));
  ASSERT_TRUE(found.value);
  EXPECT_EQ(found.value->Id, first.value->Id);

  // The upload went out under "usa", so an update with "france" is refused. The record must still
  // hold hash-1 afterwards, which is why hash-2 goes on counting as a change.
  const auto refused = upload("hash-2", "france", found.value);
  EXPECT_NE(refused.error.value_or("").find("country"), std::string::npos);
  EXPECT_EQ(UgcService::UploadStateOf("f16", name, "hash-2"), LiveryUploadState::ChangedSinceUpload);

  const auto updated = upload("hash-2", "usa", found.value);
  ASSERT_TRUE(updated.value) << updated.error.value_or("");
  EXPECT_EQ(updated.value->Id, first.value->Id);
  EXPECT_EQ(updated.value->Summary, "") << "an update keeps an empty summary empty";
  EXPECT_EQ(UgcService::UploadStateOf("f16", name, "hash-2"), LiveryUploadState::Published);
  EXPECT_EQ(UgcService::ReadOwnLiveries().size(), 1u);

  // Deleting the upload also drops the local record, otherwise the livery would still show as
  // published.
  ASSERT_EQ(Await(service->DeleteOwnUpload(*updated.value)), std::nullopt);
  EXPECT_EQ(UgcService::UploadStateOf("f16", name, "hash-2"), LiveryUploadState::NotUploaded);
}

// Opens the same dialog three times: with another country, with the published country and a
// picture, and with a cancel before the check has answered.
TEST_F(UgcOnline, TheUploadDialogRefusesANewCountryAndDropsTheAnswerOfACancelledCheck) {
  Preferences::Delete(UgcService::OwnLiveriesKey);
  // The screens need a livery service, a canvas and the hub's template, so all three are set up
  // before the first dialog is opened.
  Liveries::Provide<LiveryService>();
  world.Add<Canvas>();
  UgcHubScreens::SetUIPrefabs(Assets::LoadTemplate("community/hub").As<SceneObject>()->GetComponent<UgcHubScreen>());
  SignUp("flags@example.org");
  ASSERT_FALSE(
      Await(service->UploadLivery("Tiger", "f16", "F-16", "VLKL1:file", "hash", "", std::nullopt, "de", std::nullopt))
          .error);
  VehicleDecalSet livery;
  DecalStamp& stamp = livery.stamps.emplace_back();
  stamp.shape = "star";
  stamp.SetSize(1, 1);
  // The current livery is handed over as a function that the dialog can call. It captures the JSON
  // and the country by value, so it depends on no local of the test.
  const auto context = [&](const std::string& country) {
    UgcHubScreen::LiveryContext made{.vehicleID = "f16", .vehicleName = "F-16"};
    made.currentLivery = [json = livery.ToJson(), country] {
      return UgcHubScreen::CurrentLivery{.name = "Tiger", .livery = json, .country = country};
    };
    return made;
  };
  int closings = 0;
  UgcHubScreens::ShowLiveryUploadDialog(context("transparentflag"), [&] { ++closings; });
  // The dialog object is fetched once and used for all three openings, so each opening has to
  // reset what the one before it left behind.
  const auto dialog = UgcHubScreens::UploadDialogHub();
  const auto message = [&] { return dialog->confirmMessageText->GetText(); };
  // The waiting text is there as soon as the dialog opens; the loop below then takes any other
  // text as the answer of the check.
  EXPECT_EQ(message(), "Checking your uploads...");
  ASSERT_TRUE(Pump([&] { return message() != "Checking your uploads..."; }));
  EXPECT_EQ(message(),
            "'Tiger' is published under DE — the country can't be changed after upload. Set it back, or save under a "
            "new name to upload it separately.");
  EXPECT_FALSE(dialog->confirmYesButton->Node().IsActiveSelf()) << "nothing to confirm, and nothing sent";
  dialog->confirmNoButton->Click();
  EXPECT_EQ(closings, 1);

  auto withPicture = context("de");
  withPicture.captureLogo = [] { return UgcService::GetPlaceholderLogo(); };
  UgcHubScreens::ShowLiveryUploadDialog(std::move(withPicture), [&] { ++closings; });
  ASSERT_TRUE(Pump([&] { return message() != "Checking your uploads..."; }));
  EXPECT_EQ(message(), "Update your livery 'Tiger' (DE)?");
  // Held as a reference, so the size read after the third opening is that of the same box. It has
  // to shrink from 640 by 690 back to 560 by 400 there.
  const auto& box = UiRect::Of(*dialog->confirmMessageText->Node().Parent());
  EXPECT_EQ(box.SizeDelta(), (Vec2{640, 690})) << "the picture on top of the dialog";
  EXPECT_EQ(dialog->confirmYesLabel->GetText(), "Update");
  dialog->confirmNoButton->Click();
  EXPECT_EQ(closings, 2);

  UgcHubScreens::ShowLiveryUploadDialog(context("de"), [&] { ++closings; });
  EXPECT_EQ(box.SizeDelta(), (Vec2{560, 400})) << "the last upload's picture went with its dialog";
  dialog->confirmNoButton->Click();
  EXPECT_EQ(closings, 3) << "cancelled while it checks";
  Settle();
  // The cancelled check may still answer, so frames are run to let that answer arrive. Only after
  // them does a closed dialog and an unchanged count of closings prove that it was dropped.
  for (int frame = 0; frame < 30; ++frame) Step();
  EXPECT_FALSE(dialog->Node().IsActive()) << "the late answer opens nothing";
  EXPECT_EQ(closings, 3);
}

}  // namespace
}  // namespace velkor::community
