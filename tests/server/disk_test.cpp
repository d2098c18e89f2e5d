// A real server whose data folder fills up, or can no longer be written: it refuses each change with a message that
// says why, serves what it holds, and takes changes again once there is room. The embedded database lives in the
// data folder, so these run on SQLite. A small disk of its own, and a read-only view of a folder, need the right to
// mount: without it the read-only case takes the folder's write permission away, and the full disk is skipped.

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <thread>

#include "protocol/wrapper.h"
#include "tests/server/support/server_process.h"

namespace velkor::server::test {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view DISK_FULL = "The server's disk is full, so nothing was saved. Try again later.";
constexpr std::string_view READ_ONLY = "The server is read-only for now, so nothing was saved.";

/// A file system mounted for a test, and gone with it.
class Mount {
 public:
  /// A tmpfs of that many bytes.
  static std::optional<Mount> Disk(const fs::path& at, int bytes) {
    fs::create_directories(at);
    const auto size = fmt::format("size={}", bytes);
    if (::mount("tmpfs", at.c_str(), "tmpfs", 0, size.c_str()) != 0) return std::nullopt;
    return Mount(at);
  }
  /// `folder` seen read-only at `at`.
  static std::optional<Mount> ReadOnlyView(const fs::path& folder, const fs::path& at) {
    fs::create_directories(at);
    if (::mount(folder.c_str(), at.c_str(), nullptr, MS_BIND, nullptr) != 0) return std::nullopt;
    Mount mount(at);
    if (::mount(nullptr, at.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) return std::nullopt;
    return mount;
  }
  Mount(Mount&& other) noexcept : _at(std::exchange(other._at, {})) {}
  Mount(const Mount&) = delete;
  Mount& operator=(const Mount&) = delete;
  ~Mount() {
    if (!_at.empty()) ::umount2(_at.c_str(), MNT_DETACH);
  }

 private:
  explicit Mount(fs::path at) : _at(std::move(at)) {}
  fs::path _at;
};

struct Player {
  std::string token;
};

Player DeviceLogin(ServerProcess& server, std::string_view device) {
  return {server.Call("LoginWithDevice", Json::Object({{"DeviceId", device}})).Data()["SessionToken"].StringOr()};
}

/// {"Error": ...} or the function's own answer, unwrapped.
Json Function(ServerProcess& server, const Player& player, std::string_view name, Json parameter) {
  const auto reply =
      server.Call("ExecuteFunction",
                  Json::Object({{"FunctionName", name}, {"FunctionParameter", std::move(parameter)}}), player.token);
  if (reply.Data()["Error"].IsObject()) return Json::Object({{"Error", reply.Data()["Error"]}});
  return Json::TryParse(protocol::Unwrap(reply.Data()["FunctionResult"].StringOr()).value_or("")).value_or(Json());
}

Json Rename(ServerProcess& server, const Player& player, std::string_view name) {
  return Function(server, player, "UpdateProfileDisplayName", Json::Object({{"DisplayName", name}}));
}

std::string NameOf(ServerProcess& server, const Player& player) {
  return server.Call("GetAccountInfo", Json::Object(), player.token).Data()["AccountInfo"]["DisplayName"].StringOr();
}

/// Writes zeros into `file` until the disk has no room left.
void Fill(const fs::path& file) {
  std::ofstream out(file, std::ios::binary);
  const std::string block(64 << 10, '\0');
  while (out.write(block.data(), static_cast<std::streamsize>(block.size())) && out.flush()) {
  }
}

TEST(Disk, AFullDiskRefusesChangesClearlyServesReadsAndRecovers) {
  if (TestDatabase::OnPostgresql()) GTEST_SKIP() << "PostgreSQL keeps its data elsewhere";
  TemporaryFolder folder;
  const auto disk = folder.Path() / "disk";
  auto mount = Mount::Disk(disk, 8 << 20);
  if (!mount) GTEST_SKIP() << "no right to mount a small disk here";
  ServerOptions options;
  options.dataFolder = disk;
  ServerProcess server(options);
  const auto ace = DeviceLogin(server, "ace-device");
  ASSERT_FALSE(ace.token.empty());
  ASSERT_FALSE(Rename(server, ace, "Before").Has("Error"));

  Fill(disk / "filler");
  // What the database's log already holds room for may still be written; past it, every change is refused.
  std::string stored = "Before";
  std::optional<std::string> refusal;
  for (int i = 0; i < 400 && !refusal; ++i) {
    const auto name = fmt::format("Pilot{}", i);
    const auto answer = Rename(server, ace, name);
    if (answer.Has("Error")) {
      refusal = answer["Error"]["Message"].StringOr();
    } else {
      stored = name;
    }
  }
  ASSERT_TRUE(refusal) << "the disk never filled";
  EXPECT_EQ(*refusal, DISK_FULL);
  const auto login = server.Call("LoginWithDevice", Json::Object({{"DeviceId", "bee-device"}}));
  EXPECT_EQ(login.status, 503);
  EXPECT_EQ(login.Parsed()["errorMessage"].StringOr(), DISK_FULL);
  EXPECT_EQ(NameOf(server, ace), stored) << "reads are served, and hold every change that was answered";
  EXPECT_EQ(server.Get("/health").status, 200);

  fs::remove(disk / "filler");
  EXPECT_FALSE(Rename(server, ace, "After").Has("Error")) << "changes are taken again once there is room";
  EXPECT_EQ(NameOf(server, ace), "After");
  EXPECT_FALSE(DeviceLogin(server, "bee-device").token.empty());
}

TEST(Disk, AReadOnlyDataFolderServesWhatItHoldsAndRefusesChanges) {
  if (TestDatabase::OnPostgresql()) GTEST_SKIP() << "PostgreSQL keeps its data elsewhere";
  TemporaryFolder folder;
  const auto data = folder.Path() / "data";
  Player ace;
  std::string itemId;
  {
    ServerOptions options;
    options.dataFolder = data;
    std::optional<ServerProcess> first(std::in_place, options);
    ace = DeviceLogin(*first, "ace-device");
    ASSERT_FALSE(Rename(*first, ace, "Ace").Has("Error"));
    const auto listed = first->Client().Request("POST", "/api/ugc/list", R"({"type": "Mission", "count": 1})");
    itemId = listed.Parsed()["items"][0]["id"].StringOr();
    ASSERT_FALSE(itemId.empty()) << listed.body;
    // Killed, so that the last changes are still in the database's log beside it: they are read all the same.
    first->Stop(9);
  }

  auto view = Mount::ReadOnlyView(data, folder.Path() / "view");
  if (!view) {
    if (::geteuid() == 0) GTEST_SKIP() << "no right to mount a read-only view here";
    fs::permissions(data, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
  }
  ServerOptions options;
  options.dataFolder = view ? folder.Path() / "view" : data;
  ServerProcess server(options);
  // The warning is logged as the store opens, which may come just after the port is told.
  const auto warned = [&] { return server.Output().find("is read-only") != std::string::npos; };
  for (int wait = 0; wait < 500 && !warned(); ++wait) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_TRUE(warned()) << server.Output();

  EXPECT_EQ(NameOf(server, ace), "Ace");
  const auto items =
      server.Client().Request("POST", "/api/ugc/items", Json::Object({{"ids", Json::Array({itemId})}}).Dump());
  EXPECT_EQ(items.Parsed()["items"].Size(), 1) << items.body;
  EXPECT_EQ(Rename(server, ace, "Other")["Error"]["Message"].StringOr(), READ_ONLY);
  const auto login = server.Call("LoginWithDevice", Json::Object({{"DeviceId", "bee-device"}}));
  EXPECT_EQ(login.status, 503);
  EXPECT_EQ(login.Parsed()["errorMessage"].StringOr(), READ_ONLY);
  const auto like = server.Client().Request(
      "POST", "/api/ugc/like", Json::Object({{"id", itemId}, {"like", true}, {"ticket", ace.token}}).Dump());
  EXPECT_EQ(like.status, 503);
  EXPECT_EQ(like.Parsed()["error"].StringOr(), READ_ONLY);
  EXPECT_EQ(NameOf(server, ace), "Ace");
  EXPECT_EQ(server.Get("/health").status, 200);
  if (!view) fs::permissions(data, fs::perms::owner_all, fs::perm_options::add);
}

}  // namespace
}  // namespace velkor::server::test
