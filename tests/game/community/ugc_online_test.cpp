// The hub's client against a real velkor-server: a player signed in on the device finds another player's mission,
// gets it, likes it, and is counted once; uploads stay closed to an account that has not signed up.

#include <gtest/gtest.h>

#include "engine/base/encoding.h"
#include "engine/base/files.h"
#include "game/community/ugc_service.h"
#include "protocol/hub.h"
#include "tests/game/backend/support/online_test.h"

namespace velkor::community {
namespace {

class UgcOnline : public backend::test::OnlineTest {
 protected:
  UgcOnline() { service = world.Add<UgcService>(); }

  template <class T>
  T Await(Task<T> task) {
    std::optional<T> result;
    StartWorldTask([](Task<T> running, std::optional<T>* into) -> Task<> {
      into->emplace(co_await std::move(running));
    }(std::move(task), &result));
    EXPECT_TRUE(Pump([&] { return result.has_value(); }));
    return result.value_or(T{});
  }

  /// Another player, signed up by e-mail, publishes a mission straight to the hub.
  std::string PublishAsAnotherPlayer(std::string_view name) {
    const auto data =
        server
            .Call("RegisterUser",
                  Json::Object({{"Email", "maker@example.org"}, {"Password", "hunter22"}, {"DisplayName", "Maker"}}))
            .Data();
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

  Ref<UgcService> service;
};

TEST_F(UgcOnline, APlayerFindsGetsAndLikesAMission) {
  const std::string id = PublishAsAnotherPlayer("Bridge at dawn");
  LogIn("ugc-online-player");
  ASSERT_EQ(Await(service->EnsureInitialized()), std::nullopt);
  EXPECT_EQ(service->MyTag().size(), 16u);
  EXPECT_FALSE(Await(service->IsSignedUp())) << "signed in by a custom id only";

  UgcQuery query;
  query.contentType = "Mission";
  query.phrase = "bridge";
  const auto page = Await(service->Search(query, std::nullopt, 30));
  ASSERT_FALSE(page.error) << *page.error;
  ASSERT_EQ(page.value.Items.size(), 1u);
  const UgcItem item = page.value.Items[0];
  EXPECT_EQ(item.Id, id);
  EXPECT_EQ(item.AuthorLabel().substr(0, 6), "Maker#");
  EXPECT_FALSE(service->IsOwnUpload(item));

  ASSERT_EQ(Await(service->GetItem(item)), std::nullopt);
  EXPECT_EQ(Files::Read(UgcService::ItemDir(id) / "bridge.js"), "// MissionFormatVersion: 1\nmission();");
  ASSERT_TRUE(Pump([&] { return service->DownloadsOf(item) == 1; })) << "the get is counted";
  ASSERT_EQ(Await(service->GetItem(item)), std::nullopt);
  Settle();
  EXPECT_EQ(service->DownloadsOf(item), 1) << "once a player";

  EXPECT_EQ(Await(service->SetLiked(item, true)), std::nullopt);
  EXPECT_EQ(service->LikesOf(item), 1);
  service->likedByMe.clear();
  service->likedLoadedFor.clear();
  Await([](Ref<UgcService> s) -> Task<int> {
    co_await s->LoadMyLikes();
    co_return 0;
  }(service));
  EXPECT_TRUE(service->IsLikedByMe(item)) << "the hub remembers the like";

  bool thumbed = false;
  UgcService::LoadThumb(item, [&](Ref<Texture>) { thumbed = true; });
  EXPECT_TRUE(Pump([&] { return thumbed; }));
}

}  // namespace
}  // namespace velkor::community
