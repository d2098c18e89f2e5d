// Cloud files through the real server: the upload protocol, the bodies' addresses, checksums, and finalize as one
// transaction.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "protocol/files.h"
#include "protocol/wire.h"
#include "server/accounts/secrets.h"
#include "tests/server/support/server_process.h"

namespace velkor::server {
namespace {

using test::HttpResult;
using test::ServerProcess;

/// A signed-in player of a fresh server, and the calls on its files.
class CloudFilesTest : public ::testing::Test {
 protected:
  // A fatal failure in SetUp makes gtest skip the test body, so no test goes on without a token.
  void SetUp() override {
    const auto login = server.Call("LoginWithDevice", Json::Object({{"DeviceId", "files-device"}}));
    token = login.Data()["SessionToken"].StringOr();
    ASSERT_FALSE(token.empty()) << login.body;
  }

  // Beginning, finalizing and aborting take the same body and differ only in the call's name. An
  // empty list is sent as it is, which the test of bad names relies on.
  HttpResult Names(std::string_view call, const std::vector<std::string>& names) {
    auto list = Json::Array();
    for (auto& name : names) list.Push(name);
    return server.Call(call, Json::Object({{"FileNames", list}}), token);
  }

  /// Begins, puts and finalizes one file; the finalize's metadata of it.
  protocol::FileMetadata Upload(const std::string& name, std::string_view body) {
    const auto begun = Names("InitiateFileUploads", {name});
    const auto url = begun.Data()["UploadDetails"][0]["UploadUrl"].StringOr();
    // EXPECT and not ASSERT, because ASSERT returns without a value and so does not compile in a
    // function that returns metadata.
    EXPECT_TRUE(url.starts_with(protocol::FILE_PATH_PREFIX)) << begun.body;
    EXPECT_EQ(Put(url, body).status, 200);
    const auto finalized = Names("FinalizeFileUploads", {name});
    EXPECT_EQ(finalized.status, 200) << finalized.body;
    return protocol::FileMetadataFromJson(finalized.Data()["Metadata"][0]);
  }

  // No token goes with the body: the address handed out by InitiateFileUploads is what ties it to
  // a player and a file name.
  HttpResult Put(std::string_view url, std::string_view body) {
    return server.Client().Request("PUT", url, body,
                                   {{"x-upload-type", "WholeFile"}, {"Content-Type", "application/octet-stream"}});
  }

  protocol::GetFilesResult List() {
    return protocol::GetFilesResultFromJson(server.Call("GetFiles", Json::Object(), token).Data());
  }

  // gtest builds a new fixture for each test, so every test gets its own server and starts with no
  // files.
  ServerProcess server;
  std::string token;
};

TEST_F(CloudFilesTest, AnUploadRoundTripsWithItsMd5) {
  EXPECT_TRUE(List().metadata.empty());
  const auto text = Upload("liveries.gz", "The quick brown fox jumps over the lazy dog");
  // The MD5 of this sentence is widely published, so the server's hashing is held against a value
  // that comes from outside this code.
  EXPECT_EQ(text.checksum, "9e107d9d372bb6826bd81d3542a419d6");
  EXPECT_EQ(text.size, 43);

  std::string bytes(3 << 20, '\0');
  // The pattern runs through byte values far outside plain text: the first three bytes are 0, 247
  // and 238. A body handled as a C string would be cut at the very first one.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 7919) >> 5);
  const auto binary = Upload("replays.gz", bytes);
  EXPECT_EQ(binary.size, 3 << 20);

  const auto listed = List();
  ASSERT_EQ(listed.metadata.size(), 2u);
  EXPECT_EQ(listed.metadata[0].fileName, "liveries.gz");
  EXPECT_EQ(listed.metadata[0].checksum, text.checksum);
  EXPECT_EQ(listed.metadata[1].checksum, binary.checksum);
  const auto fetched = server.Get(listed.metadata[1].downloadUrl);
  EXPECT_EQ(fetched.status, 200);
  EXPECT_TRUE(fetched.body == bytes) << "the bytes come back as they went, NULs and all";
  EXPECT_EQ(server.Get(listed.metadata[0].downloadUrl).body, "The quick brown fox jumps over the lazy dog");

  // A new upload replaces the file; an address listed before it no longer serves the old bytes.
  const auto empty = Upload("liveries.gz", "");
  // This is the MD5 of no bytes: an empty body is a valid upload, with a checksum and an address
  // that can be fetched.
  EXPECT_EQ(empty.checksum, "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(server.Get(listed.metadata[0].downloadUrl).Error(), "FileNotFound");
  EXPECT_EQ(server.Get(empty.downloadUrl).status, 200);
  // There are still two files, but the second upload of liveries.gz has raised the profile
  // version.
  EXPECT_GT(List().profileVersion, listed.profileVersion);
  EXPECT_EQ(server.Get(std::string(protocol::FILE_PATH_PREFIX) + std::string(64, '0')).Error(), "FileNotFound");
}

TEST_F(CloudFilesTest, TheUploadProtocolRefusesWhatIsOutOfOrder) {
  // This one begun upload carries the test as far as the abort, so the order matters: nothing put
  // yet, then bodies that are refused, then one that is accepted.
  const auto begun = Names("InitiateFileUploads", {"loadouts.gz"});
  const auto url = begun.Data()["UploadDetails"][0]["UploadUrl"].StringOr();
  EXPECT_EQ(Names("InitiateFileUploads", {"loadouts.gz"}).Error(), "InvalidParams") << "one upload a name at a time";
  EXPECT_EQ(Names("FinalizeFileUploads", {"loadouts.gz"}).Error(), "NoPendingUpload") << "nothing was put yet";
  EXPECT_EQ(Names("FinalizeFileUploads", {"other.gz"}).Error(), "NoPendingUpload");
  // A body that does not come whole is refused and leaves the address for the one that does.
  for (const auto& type : {std::string(), std::string("Chunked"), std::string("wholefile")}) {
    // An empty type stands for leaving the x-upload-type header out. The lower-case wholefile
    // shows that the value is compared with regard to case.
    auto headers = std::vector<std::pair<std::string, std::string>>{{"Content-Type", "application/octet-stream"}};
    if (!type.empty()) headers.emplace_back("x-upload-type", type);
    EXPECT_EQ(server.Client().Request("PUT", url, "part", headers).Error(), "InvalidParams") << type;
  }
  ASSERT_EQ(Put(url, "first").status, 200);
  EXPECT_EQ(Put(url, "second").status, 403) << "an upload address works once";

  // Aborting drops the pending body; the begin that failed can then start again, as the game retries it.
  EXPECT_EQ(Names("AbortFileUploads", {"loadouts.gz"}).status, 200);
  EXPECT_EQ(Names("AbortFileUploads", {"loadouts.gz"}).status, 200) << "aborting nothing is no error";
  // The abort ends the address together with the upload. The name is free again, so the Upload
  // that follows can begin anew and store the five bytes of "again".
  EXPECT_EQ(Put(url, "late").Error(), "NoPendingUpload");
  EXPECT_EQ(Upload("loadouts.gz", "again").size, 5);

  // In turn: no names at all, a path leading upwards, a leading dot, a separator inside the name,
  // and one name given twice in a call.
  for (const auto& bad : {std::vector<std::string>{}, {"../escape"}, {".hidden"}, {"a/b"}, {"twice", "twice"}}) {
    EXPECT_EQ(Names("InitiateFileUploads", bad).Error(), "InvalidParams");
  }
}

TEST_F(CloudFilesTest, FinalizeIsOneTransaction) {
  const auto begun = Names("InitiateFileUploads", {"liveries.gz", "loadouts.gz"});
  const auto details = begun.Data()["UploadDetails"];
  ASSERT_EQ(details.Size(), 2) << begun.body;
  ASSERT_EQ(Put(details[0]["UploadUrl"].StringOr(), "liveries").status, 200);
  // Only liveries.gz has a body by now, so the call has to fail because of loadouts.gz.
  EXPECT_EQ(Names("FinalizeFileUploads", {"liveries.gz", "loadouts.gz"}).Error(), "NoPendingUpload");
  EXPECT_TRUE(List().metadata.empty()) << "a finalize that fails for one file keeps none";

  // Only the missing body is put. The failed finalize must have left the one for liveries.gz
  // pending, or the second attempt could not return both files.
  ASSERT_EQ(Put(details[1]["UploadUrl"].StringOr(), "loadouts").status, 200);
  const auto done = Names("FinalizeFileUploads", {"liveries.gz", "loadouts.gz"});
  EXPECT_EQ(done.Data()["Metadata"].Size(), 2) << done.body;
  EXPECT_EQ(List().metadata.size(), 2u);
}

TEST_F(CloudFilesTest, AnotherPlayersUploadStaysTheirs) {
  const auto begun = Names("InitiateFileUploads", {"liveries.gz"});
  ASSERT_EQ(Put(begun.Data()["UploadDetails"][0]["UploadUrl"].StringOr(), "mine").status, 200);
  const auto other = server.Call("LoginWithDevice", Json::Object({{"DeviceId", "someone-else"}}));
  const auto otherToken = other.Data()["SessionToken"].StringOr();
  // Pending uploads are kept per player, so the same file name finds nothing under another
  // player's token.
  EXPECT_EQ(server.Call("FinalizeFileUploads", Json::Object({{"FileNames", Json::Array({"liveries.gz"})}}), otherToken)
                .Error(),
            "NoPendingUpload");
  EXPECT_EQ(server.Call("GetFiles", Json::Object(), otherToken).Data()["Metadata"].Size(), 0);
  // The other player's failed attempt must not have used up or dropped the owner's pending body.
  EXPECT_EQ(Names("FinalizeFileUploads", {"liveries.gz"}).status, 200);
  EXPECT_EQ(server.Call("GetFiles", Json::Object(), otherToken).Data()["Metadata"].Size(), 0);
}

TEST_F(CloudFilesTest, ABodyPastTheLimitIsRefused) {
  const auto begun = Names("InitiateFileUploads", {"replays.gz"});
  const auto url = begun.Data()["UploadDetails"][0]["UploadUrl"].StringOr();
  // One byte over the limit is the smallest body that has to be refused, with HTTP's status for
  // content that is too large. The finalize after it shows that such a body does not count as put.
  EXPECT_EQ(Put(url, std::string(protocol::MAX_CLOUD_FILE_BYTES + 1, 'x')).status, 413);
  EXPECT_EQ(Names("FinalizeFileUploads", {"replays.gz"}).Error(), "NoPendingUpload");
}

TEST(CloudFiles, AServerKilledMidUploadKeepsTheLastFinalizedFileWhole) {
  std::optional<ServerProcess> first(std::in_place);
  const auto login = first->Call("LoginWithDevice", Json::Object({{"DeviceId", "uploader"}}));
  const auto token = login.Data()["SessionToken"].StringOr();
  // A version is 200,000 copies of one letter and then its number, so a mix of two versions would
  // match neither. Versions 1 and 27 share the letter b and differ in the number at the end.
  const auto body = [](int version) {
    return std::string(200'000, static_cast<char>('a' + version % 26)) + std::to_string(version);
  };

  // One client uploads new versions of a file as fast as it can while the server is killed under it.
  std::atomic<int> finalized = -1;
  std::thread uploader([&] {
    test::HttpClient http(first->Port());
    const auto names = Json::Object({{"FileNames", Json::Array({"loadouts.gz"})}});
    // The loop has no stop flag and ends when one of its three calls fails, which the kill brings
    // about. The server must therefore be stopped before the thread is joined, or the join would
    // not return.
    for (int version = 0;; ++version) {
      const auto begun = http.Call("InitiateFileUploads", names, token);
      const auto url = begun.Data()["UploadDetails"][0]["UploadUrl"].StringOr();
      if (url.empty() || http.Request("PUT", url, body(version), {{"x-upload-type", "WholeFile"}}).status != 200)
        return;
      if (http.Call("FinalizeFileUploads", names, token).status != 200) return;
      // Set only once the finalize has been answered, so what the server has stored is this
      // version or the one after it.
      finalized = version;
    }
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(700));
  first->Stop(9);
  uploader.join();
  // The value starts at -1, so this demands at least one finalized upload before the kill; without
  // one there would be no file to check.
  ASSERT_GE(finalized, 0);

  test::ServerOptions options;
  // The first ServerProcess is stopped but not yet destroyed, because its folder and database are
  // still asked for here.
  options.dataFolder = first->DataFolder();
  options.database = first->Database();
  ServerProcess second(options);
  const auto again = second.Call("LoginWithDevice", Json::Object({{"DeviceId", "uploader"}}));
  const auto listed = second.Call("GetFiles", Json::Object(), again.Data()["SessionToken"].StringOr());
  const auto metadata = protocol::GetFilesResultFromJson(listed.Data()).metadata;
  ASSERT_EQ(metadata.size(), 1u) << listed.body;
  const auto stored = second.Get(metadata[0].downloadUrl).body;
  EXPECT_EQ(Md5Hex(stored), metadata[0].checksum) << "the bytes and their checksum are of one upload";
  bool known = false;
  // With 41 as the last answered version, the bodies of 41 and 42 are accepted. It is 42 when the
  // server stored that finalize but died before its answer arrived.
  for (int version = finalized; version <= finalized + 1 && !known; ++version) known = stored == body(version);
  EXPECT_TRUE(known) << "the file is the last finalized upload, or the one whose answer the kill cut off";
}

TEST(Catalog, ListsAVersionOfTheContent) {
  ServerProcess server;
  const auto token = server.Call("LoginWithDevice", Json::Object({{"DeviceId", "shopper"}})).Data()["SessionToken"];
  const auto listing = server.Call("GetCatalogItems", Json::Object({{"CatalogVersion", ""}}), token.StringOr());
  EXPECT_EQ(listing.status, 200);
  EXPECT_TRUE(listing.Data()["Catalog"].IsArray());
  // A version name the server does not know still gets a Catalog array, as the empty name does.
  EXPECT_TRUE(server.Call("GetCatalogItems", Json::Object({{"CatalogVersion", "NoSuchVersion"}}), token.StringOr())
                  .Data()["Catalog"]
                  .IsArray());
  // The call carries no token here, so the catalog is shown to need a session.
  EXPECT_EQ(server.Call("GetCatalogItems", Json::Object()).Error(), "InvalidSessionToken");
}

}  // namespace
}  // namespace velkor::server
