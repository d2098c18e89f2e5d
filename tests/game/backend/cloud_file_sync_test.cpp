// The cloud file of the loadouts against a real velkor-server on loopback: a copy that cannot be read is neither merged
// nor overwritten, a readable one is merged and the union sent back, and a push with nothing changed sends nothing.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/base/encoding.h"
#include "game/backend/core/auth/qrv_auth_module.h"
#include "game/backend/core/cloud_save/cloud_save_load_manager.h"
#include "game/backend/core/service/backend_service.h"
#include "game/loadout/loadout_bundle.h"
#include "tests/game/backend/support/online_test.h"

namespace velkor::backend {
namespace {

class CloudFileSync : public test::OnlineTest {
 protected:
  void SetUp() override {
    manager = world.Add<CloudSaveLoadManager>();
    ASSERT_TRUE(Pump([] { return BackendService::Instance().InFlight() == 0; }));
    ASSERT_NO_FATAL_FAILURE(LogIn("files-ace"));
    manager->loggedIn = true;
  }

  /// Waits for the pass, and tells how many requests it started.
  int Sync(bool pull) {
    const int before = BackendService::Instance().InFlight();
    manager->SyncEntityFiles(pull);
    const int started = BackendService::Instance().InFlight() - before;
    EXPECT_TRUE(Pump([&] {
      return BackendService::Instance().InFlight() == 0 &&
             std::ranges::none_of(manager->FileSyncs(), &EntityFileSync::inFlight);
    }));
    return started;
  }

  /// Puts bytes as the cloud's "loadouts.gz" through the three file calls.
  void PutCloud(const std::string& bytes) {
    const std::string entity = BackendService::Instance().Session().entityId;
    const protocol::FileNamesRequest names{entity, {"loadouts.gz"}};
    std::string url;
    bool done = false;
    const auto fail = [](const protocol::CallError& error) { FAIL() << error.message; };
    BackendService::Instance().Call(
        protocol::NativeCall::InitiateFileUploads, protocol::ToJson(names),
        [&](Json data) { url = protocol::InitiateFileUploadsResultFromJson(data).uploadDetails.at(0).uploadUrl; },
        fail);
    ASSERT_TRUE(Pump([&] { return !url.empty(); }));
    BackendService::Instance().Upload(url, bytes, [&] { done = true; }, fail);
    ASSERT_TRUE(Pump([&] { return done; }));
    done = false;
    BackendService::Instance().Call(
        protocol::NativeCall::FinalizeFileUploads, protocol::ToJson(names), [&](Json) { done = true; }, fail);
    ASSERT_TRUE(Pump([&] { return done; }));
  }

  /// The cloud's "loadouts.gz" as it is stored now.
  std::string CloudChecksum() {
    std::optional<std::string> checksum;
    BackendService::Instance().Call(
        protocol::NativeCall::GetFiles,
        protocol::ToJson(protocol::GetFilesRequest{BackendService::Instance().Session().entityId}),
        [&](Json data) {
          checksum = "";
          for (const auto& file : protocol::GetFilesResultFromJson(data).metadata) {
            if (file.fileName == "loadouts.gz") checksum = file.checksum;
          }
        },
        [&](const protocol::CallError&) { checksum = "failed"; });
    EXPECT_TRUE(Pump([&] { return checksum.has_value(); }));
    return checksum.value_or("");
  }

  static std::vector<std::string> LocalVehicles() {
    std::vector<std::string> vehicles;
    for (const auto& record : ExportBundle().records) vehicles.push_back(record.vehicleID);
    return vehicles;
  }

  static LoadoutRecord Record(std::string vehicle) {
    LoadoutRecord record;
    record.vehicleID = std::move(vehicle);
    record.modified = 1'800'000'000;
    record.customs.push_back({"cloud", {"weapon"}});
    return record;
  }

  Ref<CloudSaveLoadManager> manager;
};

TEST_F(CloudFileSync, ACorruptCopyIsLeftAloneAndAReadableOneMergesBothWays) {
  WriteRecord(Record("hemtt"));
  PutCloud("this is no gzip stream");
  const std::string corrupt = CloudChecksum();
  ASSERT_FALSE(corrupt.empty());

  for (const bool pull : {true, false, true}) {
    Sync(pull);
    EXPECT_EQ(LocalVehicles(), std::vector<std::string>{"hemtt"}) << "pull " << pull;
    EXPECT_EQ(CloudChecksum(), corrupt) << "the unreadable copy is never overwritten, pull " << pull;
  }

  LoadoutBundle cloud;
  cloud.records.push_back(Record("t-72"));
  PutCloud(Gzip(cloud.Serialize()));
  const std::string readable = CloudChecksum();
  Sync(true);
  EXPECT_EQ(LocalVehicles(), (std::vector<std::string>{"hemtt", "t-72"}));
  EXPECT_NE(CloudChecksum(), readable) << "the union went back to the cloud";

  EXPECT_EQ(Sync(false), 0) << "nothing changed, nothing sent";
  WriteRecord(Record("shilka"));
  EXPECT_GT(Sync(false), 0);
  EXPECT_EQ(Sync(false), 0);
}

}  // namespace
}  // namespace velkor::backend
