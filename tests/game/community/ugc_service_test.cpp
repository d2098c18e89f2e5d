// The hub's client against a scripted server on the loopback: how a reply is judged, what each call sends, how item
// objects are read, the shared configuration load, likes, the install store with its swaps and path checks, stalled
// transfers, thumbnails, what an upload sends and records, and the owned liveries with their restore and the day's
// count.

#include "game/community/ugc_service.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <mutex>
#include <thread>

#include "engine/base/files.h"
#include "engine/base/preferences.h"
#include "engine/base/text.h"
#include "engine/render/image.h"
#include "engine/render/texture.h"
#include "game/community/hub_service.h"
#include "game/community/ugc_transfer.h"
#include "tests/engine/net/loopback_server.h"
#include "tests/support/test_world.h"

namespace velkor::community {
namespace {

namespace fs = std::filesystem;

/// The path of a request's first line: "POST /api/ugc/list HTTP/1.1" gives "/api/ugc/list".
std::string PathOf(const ReceivedRequest& request) {
  // In "POST /api/ugc/list HTTP/1.1" the first space is at 4, so start is 5; the next space is at
  // 18, which leaves 13 characters for the path.
  const auto start = request.head.find(' ') + 1;
  return request.head.substr(start, request.head.find(' ', start) - start);
}

std::string JsonReply(const Json& body, int status = 200) {
  return PlainReply(status, body.Dump(), "Content-Type: application/json\r\n");
}

// The members of extra are set after the defaults, so a test can add keys as well as replace one,
// as with a type of "Livery".
Json Item(std::string_view id, Json extra = Json::Object()) {
  auto item = Json::Object({{"id", id}, {"type", "Mission"}, {"name", fmt::format("Mission {}", id)}});
  for (const auto& [key, value] : extra.Members()) item.Set(key, value);
  return item;
}

// Points the client at a server inside the test process and runs a world for its tasks. Tests set
// replies with Serve, drive the client with Await or Pump, and look at what was sent with Sent.
class UgcClient : public testing::Test {
 protected:
  UgcClient() {
    // The address is set before the service is added, so no request of the service can go to the
    // real hub.
    UgcService::ServerOverride = hub.Url("/api/ugc/");
    service = world.Add<UgcService>();
  }
  // Both settings are static and outlive the fixture. One test shortens the time-out to half a
  // second and another moves the address, so they are put back here for the tests that follow.
  ~UgcClient() override {
    UgcService::ServerOverride.clear();
    UgcService::fileTimeoutSeconds = 60;
  }

  /// What the server sends for a path, by its last part ("list", "content/f1"); {"ok": true} when nothing is set.
  void Serve(std::string_view path, std::string bytes, ServerReply::Then then = ServerReply::Then::KeepOpen) {
    const std::lock_guard lock(mutex);
    // A reply stays in force for each later request to its path until another one replaces it.
    // Tests use this to let a call fail first and succeed afterwards.
    replies[std::string(path)] = {std::move(bytes), then};
  }
  void ServeJson(std::string_view path, const Json& body, int status = 200) { Serve(path, JsonReply(body, status)); }

  /// The bodies of the requests to a path, in order.
  std::vector<Json> Sent(std::string_view path) {
    const std::lock_guard lock(mutex);
    std::vector<Json> bodies;
    for (const auto& [to, body] : received) {
      // A body that is no JSON, such as the empty one of a plain download, is kept as a null
      // value, so the size of the list is still the number of requests.
      if (to == path) bodies.push_back(Json::TryParse(body).value_or(Json()));
    }
    return bodies;
  }

  // Starts the task in the world and pumps frames until its result is stored. After the ten
  // seconds of Pump the test fails and gets a default T, instead of hanging.
  template <class T>
  T Await(Task<T> task) {
    std::optional<T> result;
    StartWorldTask([](Task<T> running, std::optional<T>* into) -> Task<> {
      into->emplace(co_await std::move(running));
    }(std::move(task), &result));
    EXPECT_TRUE(Pump([&] { return result.has_value(); }));
    return result.value_or(T{});
  }

  // Steps the world until the condition holds, and returns false once the limit has passed. The
  // condition is checked first, so one that already holds costs no frame. The short sleep leaves
  // the server time to answer between two steps.
  bool Pump(const std::function<bool()>& done, std::chrono::seconds limit = std::chrono::seconds(10)) {
    const auto giveUp = std::chrono::steady_clock::now() + limit;
    while (!done()) {
      if (std::chrono::steady_clock::now() > giveUp) return false;
      world.Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
  }

  /// An item whose file the server serves.
  UgcItem Served(std::string id, std::string fileName, const std::string& content, const std::string& fileId = "f1") {
    UgcItem item;
    item.Id = std::move(id);
    item.Name = "Raid";
    item.ContentType = "Mission";
    item.FileId = fileId;
    item.FileName = std::move(fileName);
    item.FileUrl = hub.Url("/api/ugc/content/" + fileId);
    Serve("content/" + fileId, PlainReply(200, content));
    return item;
  }

  // Guards replies and received, which the server's handler uses while the test body sets replies
  // or reads requests. These three are declared before the server, so they are destroyed after it
  // and the handler finds them alive to its last request.
  std::mutex mutex;
  std::map<std::string, ServerReply> replies;
  std::vector<std::pair<std::string, std::string>> received;
  LoopbackServer hub{[this](const ReceivedRequest& request) {
    const std::lock_guard lock(mutex);
    // Cuts the nine characters of "/api/ugc/", so "/api/ugc/content/f1" becomes "content/f1", the
    // form that Serve and Sent use. A request must begin with that prefix for its key to come out
    // right.
    std::string path = PathOf(request).substr(std::string_view("/api/ugc/").size());
    // Recorded before the reply is looked up, so a call to a path without a set reply is seen by
    // Sent as well.
    received.emplace_back(path, request.body);
    const auto found = replies.find(path);
    return found != replies.end() ? found->second : ServerReply{JsonReply(Json::Object({{"ok", true}}))};
  }};
  // World and service come after the server, so they are destroyed first and the server is still
  // there while they shut down.
  TestWorld world;
  Ref<UgcService> service;
};

TEST_F(UgcClient, AReplyIsJudgedBeforeItIsRead) {
  struct Case {
    std::string what;
    std::string bytes;
    std::optional<std::string> error;  ///< none for a success
  };
  const std::string notice(UgcService::CONNECTION_NOTICE);
  // Three groups: a body that is not a JSON object gives the connection notice; an object counts
  // as a success only with the boolean true under "ok" and a good status; a refusal uses the
  // server's own words if there are any and a general text if not.
  const std::vector<Case> cases = {
      {"zero bytes with 200", PlainReply(200, ""), notice},
      {"not JSON", PlainReply(200, "<html>"), notice},
      {"a list, not an object", PlainReply(200, "[1]"), notice},
      {"a refusal without words", JsonReply(Json::Object({{"ok", false}})), "Community hub error"},
      {"ok with a failure status", JsonReply(Json::Object({{"ok", true}}), 500), "Community hub error"},
      {"ok as a number", JsonReply(Json::Object({{"ok", 1}})), "Community hub error"},
      {"ok as a text", JsonReply(Json::Object({{"ok", "true"}})), "Community hub error"},
      {"the server's own words", JsonReply(Json::Object({{"ok", false}, {"error", "Not your upload"}}), 403),
       "Not your upload"},
      {"a success", JsonReply(Json::Object({{"ok", true}, {"tag", "x"}})), std::nullopt},
  };
  for (const auto& c : cases) {
    Serve("me", c.bytes);
    const auto reply = Await(UgcService::Post("me", Json::Object()));
    EXPECT_EQ(reply.error, c.error) << c.what;
    // A caller may test either the error or the value, because a failed reply carries no object
    // and a good one carries no error.
    EXPECT_EQ(reply.value.IsObject(), !c.error) << c.what << ": exactly one of the two is set";
  }
  // A port that refuses connections stands for a server that is down. It must lead to the same
  // notice as an unreadable reply.
  UgcService::ServerOverride = fmt::format("http://127.0.0.1:{}/api/ugc/", LoopbackServer::RefusingPort());
  EXPECT_EQ(Await(UgcService::Post("me", Json::Object())).error, notice) << "nobody listening";
}

// The sent bodies are compared as text, so the order of the keys is part of what is checked, as is
// the absence of filters that were not set.
TEST_F(UgcClient, ASearchSendsItsFiltersInOrderAndReadsItsPage) {
  ServeJson("list", Json::Object({{"ok", true}, {"items", Json::Array({Item("a"), 7, Item("b")})}}));
  UgcQuery query;
  query.contentType = "Mission";
  // A count of 0 is raised to 1, and the 80 asked for further down is cut to 50, so the count that
  // goes out stays from 1 to 50.
  const auto page = Await(service->Search(query, std::nullopt, 0));
  ASSERT_FALSE(page.error);
  EXPECT_EQ(page.value.Items.size(), 2u) << "what is not an object is passed over";
  EXPECT_FALSE(page.value.HasMore()) << "no \"next\": the last page";
  EXPECT_EQ(Sent("list").back().Dump(), R"({"type":"Mission","sort":"newest","count":1,"excludeSensitive":false})");

  ServeJson("list", Json::Object({{"ok", true}, {"items", Json::Array()}, {"next", "t2"}}));
  // A value outside the known sorts must still give a valid request, and falls back to "newest".
  query.sort = static_cast<UgcSort>(7);
  query.genre = "Naval";
  query.phrase = "bridge";
  // An empty vehicle is the same as none: the key does not appear in the expected body.
  query.vehicleID = "";
  // The token of the page before goes out as "offset", and the reply's "next" becomes the token
  // for the page after.
  const auto next = Await(service->Search(query, "t1", 80));
  EXPECT_EQ(next.value.ContinuationToken, "t2");
  EXPECT_TRUE(next.value.HasMore());
  EXPECT_EQ(Sent("list").back().Dump(), R"({"type":"Mission","sort":"newest","count":50,"excludeSensitive":false,)"
                                        R"("offset":"t1","genre":"Naval","phrase":"bridge"})");

  // A count that is no number fails the search with words for the player instead of raising.
  ServeJson("list",
            Json::Object({{"ok", true}, {"items", Json::Array({Item("c", Json::Object({{"likes", "many"}}))})}}));
  EXPECT_EQ(Await(service->Search(query, std::nullopt, 30)).error, std::string(UNREADABLE_REPLY));
}

TEST_F(UgcClient, ItemObjectsAreReadWithTheirCounts) {
  // Properties are stored as text whatever their JSON type: 1.0 becomes "1", null becomes an empty
  // text and true becomes "True". Counts accept a number written as text, while "hidden" has to be
  // a real boolean.
  const auto item = service->ReadItem(Item("x", Json::Object({{"creatorName", ""},
                                                              {"creatorTag", "abcd567890123456"},
                                                              {"created", 1700000000},
                                                              {"props", Json::Object({{"one", 1},
                                                                                      {"half", 2.5},
                                                                                      {"whole", 1.0},
                                                                                      {"none", Json()},
                                                                                      {"flag", true},
                                                                                      {"format_version", "1.9"}})},
                                                              {"tags", Json::Array({"Naval", Json()})},
                                                              {"hidden", "true"},
                                                              {"likes", 3},
                                                              {"downloads", "12"}})));
  // An empty creator name is shown as "unknown", followed by the first four characters of the
  // 16-character tag.
  EXPECT_EQ(item.AuthorLabel(), "unknown#abcd");
  EXPECT_EQ(item.Prop("one"), "1");
  EXPECT_EQ(item.Prop("half"), "2.5");
  EXPECT_EQ(item.Prop("whole"), "1");
  EXPECT_EQ(item.Prop("none"), "");
  EXPECT_EQ(item.Prop("flag"), "True");
  EXPECT_EQ(item.Tags, (std::vector<std::string>{"Naval", ""}));
  EXPECT_EQ(item.ModerationStatus, "") << "\"hidden\" as a text is not true";
  EXPECT_EQ(service->LikesOf(item), 3);
  EXPECT_EQ(service->DownloadsOf(item), 12);
  EXPECT_TRUE(UgcService::IsMissionFormatCompatible(item)) << "1.9 is cut to 1";
  // The snapshot has to bring back each field that takes part in the comparison, since installed
  // items are read from it.
  EXPECT_EQ(UgcItem::FromSnapshot(item.ToSnapshot()), item);

  UgcItem other;
  other.CreatorName = "Ann";
  // An id of 15 characters yields no tag, so the label is the bare name without a #.
  other.CreatorId = std::string(15, 'a');
  EXPECT_EQ(other.AuthorLabel(), "Ann");
  // The version is read as a number and cut to a whole one, so 2, 2.0 and 3e0 with spaces around
  // it are all too new. Text that is no number, and a negative number, do not stand in the way.
  for (const auto& [value, compatible] : std::vector<std::pair<std::string, bool>>{
           {"2", false}, {"2.0", false}, {" 3e0 ", false}, {"abc", true}, {"-5", true}}) {
    other.Props = {{"format_version", value}};
    EXPECT_EQ(UgcService::IsMissionFormatCompatible(other), compatible) << value;
  }
  other.Props = {};
  EXPECT_TRUE(UgcService::IsMissionFormatCompatible(other));
  // Props is a list of pairs and not a map, so a key can occur twice; readers take the first one.
  other.Props = {{"vehicle", "f16"}, {"vehicle", "a10"}};
  EXPECT_TRUE(UgcService::IsLiveryItem(other));
  EXPECT_EQ(UgcService::LiveryVehicleOf(other), "f16") << "the first of a key";
  EXPECT_EQ(UgcService::SortName(UgcSort::MostDownloaded), "downloads");
  EXPECT_EQ(service->ReadItems(Json::Object({{"items", "none"}})).size(), 0u);
}

// The client shares one configuration between its calls: a good load is kept, while a failed one
// leaves the way open for another try.
TEST_F(UgcClient, TheConfigurationLoadsOnceAndAgainAfterAFailure) {
  Serve("config", PlainReply(503, ""));
  EXPECT_EQ(Await(service->EnsureInitialized()), std::string(UgcService::CONNECTION_NOTICE));
  ServeJson("config", Json::Object({{"ok", true},
                                    {"genres", Json::Array({"Naval", "Strike"})},
                                    {"featured", Json::Array({"m1", "l1", "s1"})},
                                    {"sensitive", Json::Array({"s1"})}}));
  EXPECT_EQ(Await(service->EnsureInitialized()), std::nullopt);
  EXPECT_EQ(Await(service->EnsureInitialized()), std::nullopt);
  // Three calls lead to two requests: the first failed, the second loaded, and the third used what
  // was there.
  EXPECT_EQ(Sent("config").size(), 2u) << "a failed load is tried again, a good one is not";
  EXPECT_EQ(service->Genres, (std::vector<std::string>{"Naval", "Strike"}));
  EXPECT_TRUE(service->IsSensitive(service->ReadItem(Item("s1"))));

  ServeJson(
      "items",
      Json::Object({{"ok", true},
                    {"items", Json::Array({Item("m1"), Item("l1", Json::Object({{"type", "Livery"}})), Item("s1")})}}));
  // Of the three featured items, l1 drops out as a livery and s1 as sensitive, which leaves m1.
  // With false, s1 stays and there are two.
  const auto featured = Await(service->GetFeaturedMissions(true));
  ASSERT_EQ(featured.value.size(), 1u) << "no liveries, and no sensitive mission when they are left out";
  EXPECT_EQ(featured.value[0].Id, "m1");
  EXPECT_EQ(Await(service->GetFeaturedMissions(false)).value.size(), 2u);
  // The request names all three ids, the livery among them, since the type is known only from the
  // items that come back.
  EXPECT_EQ(Sent("items").back()["ids"].Size(), 3);
}

TEST_F(UgcClient, FeaturedWithoutIdsAsksNothing) {
  // The configuration names no featured items, so the answer is an empty list and no request for
  // items is made.
  ServeJson("config", Json::Object({{"ok", true}}));
  const auto featured = Await(service->GetFeaturedMissions(false));
  EXPECT_FALSE(featured.error);
  EXPECT_TRUE(featured.value.empty());
  EXPECT_TRUE(Sent("items").empty());
}

// The count and the own like change together, and only after a reply whose count can be read.
TEST_F(UgcClient, ALikeStoresItsCountOnlyWhenItCanBeRead) {
  const auto item = service->ReadItem(Item("x"));
  ServeJson("like", Json::Object({{"ok", true}, {"likes", 1}}));
  EXPECT_EQ(Await(service->SetLiked(item, true)), std::nullopt);
  EXPECT_EQ(service->LikesOf(item), 1);
  EXPECT_TRUE(service->IsLikedByMe(item));
  const auto sent = Sent("like").back();
  // The device value is not fixed, so it is taken from the request itself and put into the
  // expected text; everything around it, the order included, is compared exactly.
  EXPECT_EQ(sent.Dump(), R"({"id":"x","like":true,"device":")" + sent["device"].StringOr() + R"("})")
      << "signed out: the device and no ticket, after the call's own keys";

  ServeJson("like", Json::Object({{"ok", true}, {"likes", "lots"}}));
  EXPECT_EQ(Await(service->SetLiked(item, false)), std::string(UNREADABLE_REPLY));
  EXPECT_EQ(service->LikesOf(item), 1) << "a failed like changes nothing";
  EXPECT_TRUE(service->IsLikedByMe(item));

  ServeJson("like", Json::Object({{"ok", true}, {"likes", 0}}));
  EXPECT_EQ(Await(service->SetLiked(service->ReadItem(Item("y")), false)), std::nullopt)
      << "taking back a like that was never given still asks";
  // The three are the like, the failed attempt to take it back, and the one for y, which has no
  // like to take back.
  EXPECT_EQ(Sent("like").size(), 3u);
}

// Follows file names and ids from the server to the disk: what ends up in the store must lie
// inside the item's own folder, whatever the item says.
TEST_F(UgcClient, AGetInstallsTheFileInsideTheItemsFolder) {
  // Just the last part of the name is used, so "../../x.js" is stored as "x.js" in the folder of
  // m1.
  const auto item = Served("m1", "../../x.js", "mission();");
  EXPECT_EQ(Await(service->GetItem(item)), std::nullopt);
  EXPECT_EQ(Files::Read(UgcService::ItemDir("m1") / "x.js"), "mission();");
  EXPECT_FALSE(fs::exists(UgcService::UgcDir() / "x.js"));
  EXPECT_EQ(UgcService::ReadSnapshot("m1"), item);
  EXPECT_TRUE(UgcService::IsInstalled(item));
  // The count is sent apart from the get and may arrive after it has returned, hence the wait.
  ASSERT_TRUE(Pump([&] { return !Sent("download").empty(); })) << "a get is counted";
  EXPECT_EQ(Sent("download").back()["id"].StringOr(), "m1");
  const auto missions = UgcService::GetInstalledMissions();
  ASSERT_EQ(missions.size(), 1u);
  EXPECT_EQ(missions[0].script, UgcService::ItemDir("m1") / "x.js");

  struct Case {
    std::string fileName;
    std::string stored;
  };
  // "item.json" is not accepted as a file name, and an empty name or a last part of ".." gives
  // none, so these become "mission.js". A backslash separates folders just as a slash does, also
  // on systems where it is an ordinary character.
  for (const auto& c : std::vector<Case>{
           {"item.json", "mission.js"}, {"", "mission.js"}, {"a/..", "mission.js"}, {"dir\\notes.txt", "notes.txt"}}) {
    auto other = Served("m2", c.fileName, "x", "f2");
    ASSERT_EQ(Await(service->GetItem(other)), std::nullopt) << c.fileName;
    EXPECT_TRUE(fs::exists(UgcService::ItemDir("m2") / c.stored)) << c.fileName;
  }
  // The four cases share the id m2 and each get replaces the install before it. What is left there
  // is notes.txt, so m1 is the one mission.
  EXPECT_EQ(UgcService::GetInstalledMissions().size(), 1u) << "notes.txt is installed but is no mission";

  // An item without a file is refused before its folder is made, so no empty install is left
  // behind.
  UgcItem none;
  none.Id = "m3";
  EXPECT_EQ(Await(service->GetItem(none)), std::string(UgcService::NO_FILE));
  EXPECT_FALSE(fs::exists(UgcService::ItemDir("m3")));
  // The id names the folder of the install, so one that climbs out with ".." is refused as a whole
  // and not shortened like a file name.
  auto climbing = Served("../m4", "x.js", "x");
  EXPECT_EQ(Await(service->GetItem(climbing)), std::string(UgcService::BAD_ITEM_ID));
  EXPECT_FALSE(UgcService::IsGotten(climbing));
  auto local = Served("m5", "x.js", "x");
  // The address must be one the client downloads from; a file address is refused even though the
  // rest of the item is in order.
  local.FileUrl = "file:///etc/passwd";
  EXPECT_EQ(Await(service->GetItem(local)), std::string(UgcService::BAD_ADDRESS));

  // The rest of the game sees the installed missions through the hub's service, offline too.
  HubService hubService(false);
  const auto listed = hubService.GetInstalledMissions();
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0].id, "m1");
  EXPECT_EQ(listed[0].authorLabel, "unknown");
  EXPECT_EQ(listed[0].file, (UgcService::ItemDir("m1") / "x.js").string());
  hubService.RemoveItem("m1");
  EXPECT_FALSE(UgcService::IsGotten(item));
  EXPECT_TRUE(hubService.GetInstalledMissions().empty());
}

// Lets an update fail in three ways, by a bad status, a name that cannot be written and a stalled
// transfer, and checks after each that version one is still in place. The last update then
// succeeds.
TEST_F(UgcClient, AFailedUpdateKeepsTheOldInstall) {
  const auto installed = Served("m1", "raid.js", "version one();");
  ASSERT_EQ(Await(service->GetItem(installed)), std::nullopt);

  auto changed = installed;
  changed.FileId = "f2";
  // An update is offered because the item's file id f2 differs from the installed f1; the content
  // is not compared.
  EXPECT_TRUE(UgcService::IsUpdateAvailable(changed));
  changed.FileUrl = hub.Url("/api/ugc/content/f2");
  Serve("content/f2", PlainReply(500, "broken"));
  EXPECT_TRUE(Await(service->UpdateItem(changed)).has_value());
  EXPECT_EQ(Files::Read(UgcService::ItemDir("m1") / "raid.js"), "version one();");
  EXPECT_EQ(UgcService::InstalledFileId(changed), "f1");

  // A file that cannot be written (its name is longer than a folder allows) leaves the install as it was too.
  auto unwritable = changed;
  unwritable.FileName = std::string(300, 'n') + ".js";
  Serve("content/f2", PlainReply(200, "version two();"));
  EXPECT_TRUE(Await(service->UpdateItem(unwritable)).has_value());
  EXPECT_EQ(Files::Read(UgcService::ItemDir("m1") / "raid.js"), "version one();");
  EXPECT_EQ(UgcService::InstalledFileId(changed), "f1");

  // A stalled transfer ends at its time-out, the install as it was, and frees the item.
  UgcService::fileTimeoutSeconds = 0.5f;
  Serve("content/f2", "", ServerReply::Then::Hang);
  const auto started = std::chrono::steady_clock::now();
  EXPECT_TRUE(Await(service->UpdateItem(changed)).has_value());
  // The bound of 5 seconds lies well above the half-second time-out and below the ten seconds of
  // Pump, so it tells a time-out of the transfer from a wait that was given up.
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
  EXPECT_EQ(Files::Read(UgcService::ItemDir("m1") / "raid.js"), "version one();");

  Serve("content/f2", PlainReply(200, "version two();"));
  // Succeeds only if the stalled attempt before it has let go of the item.
  EXPECT_EQ(Await(service->UpdateItem(changed)), std::nullopt);
  EXPECT_EQ(Files::Read(UgcService::ItemDir("m1") / "raid.js"), "version two();");
  EXPECT_FALSE(UgcService::IsUpdateAvailable(changed));
  // Without a file id there is nothing to compare with the installed one, so no update is offered.
  changed.FileId = "";
  EXPECT_FALSE(UgcService::IsUpdateAvailable(changed));
}

TEST_F(UgcClient, ThumbnailsComeOnceAndThePlaceholderIsFixed) {
  const auto& logo = UgcService::GetPlaceholderLogo();
  // The same address both times: the picture is made once and then handed out by reference.
  EXPECT_EQ(&logo, &UgcService::GetPlaceholderLogo());
  const auto decoded = Image::Decode(logo);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->width, 256);
  EXPECT_EQ(decoded->height, 144);
  // The picture is compared with a tolerance of 2, as lossy compression may shift a colour
  // slightly.
  EXPECT_NEAR(decoded->pixels[0], 28, 2);
  EXPECT_NEAR(decoded->pixels[2], 36, 2);

  UgcItem item;
  item.ThumbUrl = hub.Url("/api/ugc/thumb/f1");
  Serve("thumb/f1", PlainReply(200, logo, "Content-Type: image/jpeg\r\n"));
  Ref<Texture> first;
  UgcService::LoadThumb(item, [&](Ref<Texture> texture) { first = texture; });
  ASSERT_TRUE(Pump([&] { return static_cast<bool>(first); }));
  EXPECT_EQ(first->Width(), 256);
  bool atOnce = false;
  // No frame runs between this call and the check, so the flag can only be set from within
  // LoadThumb itself.
  UgcService::LoadThumb(item, [&](Ref<Texture> texture) { atOnce = texture == first; });
  EXPECT_TRUE(atOnce) << "from the cache, before LoadThumb returns";
  EXPECT_EQ(Sent("thumb/f1").size(), 1u);

  bool called = false;
  UgcItem without;
  // Neither an item without an address nor one with unreadable bytes calls back, so a caller must
  // show something of its own until a picture comes.
  UgcService::LoadThumb(without, [&](Ref<Texture>) { called = true; });
  UgcItem broken;
  broken.ThumbUrl = hub.Url("/api/ugc/thumb/f9");
  Serve("thumb/f9", PlainReply(200, "not a picture"));
  UgcService::LoadThumb(broken, [&](Ref<Texture>) { called = true; });
  // Waits until the broken picture has been asked for, then runs five more frames, so that a wrong
  // callback has the time to show up.
  Pump([&] { return Sent("thumb/f9").size() == 1; });
  world.Step(5);
  EXPECT_FALSE(called);
}

TEST_F(UgcClient, TheAuthorLineGoesSecondAfterAFormatHeaderAndNeverTwice) {
  struct Case {
    std::string script;
    std::string sent;
  };
  const std::string line = "// Author:  (#)\n";  // signed out: no name, no tag
  // The author line goes second only if the header ends with a line feed; a script that is nothing
  // but a header gets it in front. A script that already has "// Author:" somewhere, even behind
  // code, is left as it is.
  for (const auto& c : std::vector<Case>{
           {"// MissionFormatVersion: 2\nmission();", "// MissionFormatVersion: 2\n" + line + "mission();"},
           {"mission();", line + "mission();"},
           {"// MissionFormatVersion: 2", line + "// MissionFormatVersion: 2"},
           {"mission(); // Author: Bee (#b)", "mission(); // Author: Bee (#b)"},
       }) {
    EXPECT_EQ(service->InjectAuthorLine(c.script), c.sent) << c.script;
  }
  EXPECT_EQ(UgcService::EnsureJsExtension("raid"), "raid.js");
  // A name with ".js" inside it is left alone although it does not end that way.
  EXPECT_EQ(UgcService::EnsureJsExtension("raid.js.txt"), "raid.js.txt");
  // Each accented letter takes two bytes in UTF-8, so the three characters kept are five bytes
  // long. A cut after three bytes would lose the last letter.
  EXPECT_EQ(UgcService::Clip("\u00e9t\u00e9 long", 3), "\u00e9t\u00e9") << "characters, not bytes";
}

// Two uploads may share vehicle and name. The first record that matches then decides the state, so
// the order of the records matters.
TEST_F(UgcClient, OwnLiveryRecordsKeepNamesWithControlCharactersAndDecideByTheFirst) {
  Preferences::Delete(UgcService::OwnLiveriesKey);
  UgcService::RememberOwnLivery("i1", "f16", "Tiger\tstripes\nII", "h1");
  UgcService::RememberOwnLivery("i2", "f16", "Tiger\tstripes\nII", "h2");
  ASSERT_EQ(UgcService::ReadOwnLiveries().size(), 2u) << "a tab or line feed in the name loses no record";
  EXPECT_EQ(UgcService::UploadStateOf("f16", "Tiger\tstripes\nII", "h1"), LiveryUploadState::Published);
  // Although i2 was recorded with h2, the record of i1 stands first and holds h1, so h2 counts as
  // changed.
  EXPECT_EQ(UgcService::UploadStateOf("f16", "Tiger\tstripes\nII", "h2"), LiveryUploadState::ChangedSinceUpload);
  UgcService::RememberOwnLivery("i1", "f16", "Tiger\tstripes\nII", "h3");  // the same id again replaces its record
  EXPECT_EQ(UgcService::ReadOwnLiveries().size(), 2u);
  // Recording i1 again has moved it behind i2. The record of i2 is now the first match, and its h2
  // is the published state.
  EXPECT_EQ(UgcService::UploadStateOf("f16", "Tiger\tstripes\nII", "h2"), LiveryUploadState::Published);
  UgcService::ForgetOwnLivery("i2");
  UgcService::ForgetOwnLivery("i1");
  EXPECT_EQ(UgcService::UploadStateOf("f16", "Tiger\tstripes\nII", "h3"), LiveryUploadState::NotUploaded);

  // A record is one line of four fields parted by tabs: id, vehicle, name and hash. The line with
  // three fields and the empty line are passed over, and the good one after them is still read.
  Preferences::SetString(UgcService::OwnLiveriesKey, "i9\tf16\tshort\n\ni8\tf16\tBlue\th8");
  EXPECT_EQ(UgcService::ReadOwnLiveries(), (std::vector<std::vector<std::string>>{{"i8", "f16", "Blue", "h8"}}));

  UgcItem other;
  other.Id = "i7";
  other.CreatorId = "someone";
  EXPECT_FALSE(service->IsKnownOwnLivery(other));
  EXPECT_FALSE(service->IsOwnLivery(other, "")) << "signed out, a file's own tag proves nothing";
  // Ownership is checked on the client first, so a refused delete leaves no request behind.
  EXPECT_EQ(Await(service->DeleteOwnUpload(other)), std::string(UgcService::NOT_YOUR_UPLOAD));
  EXPECT_TRUE(Sent("delete").empty());
}

// The count is stored together with its date and holds only for that date; a stored count from
// another day reads as 0.
TEST_F(UgcClient, TheTenthLiveryGetOfADayPassesAndTheCountStartsAfreshTheNextDay) {
  Preferences::SetString(UgcService::LiveryGetDateKey, "19991231");
  Preferences::SetInt(UgcService::LiveryGetCountKey, 10);
  EXPECT_EQ(UgcService::LiveryGetsToday(), 0) << "another day";
  // Before the tenth get the count is 9, still below the limit; recording that get brings it to
  // 10.
  for (int get = 1; get <= 10; ++get) {
    EXPECT_LT(UgcService::LiveryGetsToday(), UgcService::LiveryGetDailyLimit) << "get " << get << " may go";
    UgcService::RecordLiveryGet();
  }
  EXPECT_EQ(UgcService::LiveryGetsToday(), 10) << "the eleventh is refused";
  // Recording also replaces the old date. If it stayed, each later read would see another day and
  // return 0.
  EXPECT_EQ(Preferences::GetString(UgcService::LiveryGetDateKey), UgcService::Today());
}

// Ids that arrive from the cloud are merged into the owned list, and their liveries are then
// fetched in the background. A second list of seen ids keeps a livery that was removed here from
// coming back.
TEST_F(UgcClient, OwnedLiveriesFromTheCloudAreRestoredInRunsOfAHundredAndNotAgain) {
  // The lists are static and may already be loaded by another test, so the flag is cleared and
  // both stored lists are deleted before they are read again.
  UgcService::liveryListsLoaded = false;
  Preferences::Delete(UgcService::OwnedLiveriesKey);
  Preferences::Delete(UgcService::SeenLiveriesKey);
  UgcService::LoadLiveryLists();
  EXPECT_TRUE(UgcService::ownedLiveries.empty()) << "no livery installed on this device";

  const auto livery = [&] {
    auto item = Served(std::string(32, 'a'), "livery.json", "VLKL1:x", "fl");
    item.ContentType = "Livery";
    return item;
  }();
  // The server gives this one livery in answer to each of the three requests, so 249 of the ids
  // have no item behind them. The restore has to finish all the same.
  const auto listed = Item(
      livery.Id,
      Json::Object({{"type", "Livery"}, {"fileId", "fl"}, {"fileName", "livery.json"}, {"fileUrl", livery.FileUrl}}));
  ServeJson("items", Json::Object({{"ok", true}, {"items", Json::Array({listed})}}));
  std::vector<std::string> ids;
  ids.reserve(250);
  // Each number is written as 32 hexadecimal digits with leading zeros, which gives distinct ids
  // of exactly the length that is accepted.
  for (int i = 0; i < 250; ++i) ids.push_back(fmt::format("{:032x}", i + 1));
  ids[0] = livery.Id;
  // "short" and the id of 33 characters must be dropped, which leaves 250 ids and so runs of 100,
  // 100 and 50.
  UgcService::MergeOwnedLiveries(Join(ids, ",") + ",short," + std::string(33, 'b'));
  // Waits for the flag as well as for the third request, because the reply to that request still
  // has to be handled after it was sent.
  ASSERT_TRUE(Pump([&] { return Sent("items").size() == 3 && !service->restoringLiveries; }));
  std::vector<std::size_t> runs;
  for (const auto& body : Sent("items")) runs.push_back(body["ids"].Size());
  EXPECT_EQ(runs, (std::vector<std::size_t>{100, 100, 50}));
  EXPECT_EQ(UgcService::ownedLiveries.size(), 250u) << "only ids of 32 characters";
  EXPECT_TRUE(UgcService::IsGotten(livery));
  EXPECT_EQ(UgcService::LiveryGetsToday(), 0) << "a restore counts no get";
  // The list is written in sorted order. The id of 32 letters a was put first but sorts behind the
  // ones that begin with zeros, so the expected ids are sorted too.
  std::ranges::sort(ids);
  EXPECT_EQ(UgcService::SerializeOwnedLiveries(), Join(ids, ","));

  // A livery removed on this device stays seen: the next merge fetches nothing.
  UgcService::RemoveItem(livery);
  UgcService::MergeOwnedLiveries(livery.Id);
  // A few frames go by first so that a restore started by the merge could set its flag; right
  // after the call the flag alone would prove little.
  world.Step(5);
  ASSERT_TRUE(Pump([&] { return !service->restoringLiveries; }));
  EXPECT_EQ(Sent("items").size(), 3u);
  EXPECT_FALSE(UgcService::IsGotten(livery));
}

}  // namespace
}  // namespace velkor::community
