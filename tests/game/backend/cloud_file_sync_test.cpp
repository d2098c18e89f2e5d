// The cloud files of the loadouts and the liveries against a real velkor-server on loopback: a copy that cannot be
// read is neither merged nor overwritten, a readable one is merged and the union sent back, and a push with nothing
// changed sends nothing.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/base/encoding.h"
#include "game/backend/core/auth/qrv_auth_module.h"
#include "game/backend/core/cloud_save/cloud_save_load_manager.h"
#include "game/backend/core/service/backend_service.h"
#include "game/livery/livery_bundle.h"
#include "game/livery/livery_service.h"
#include "game/livery/vehicle_decal_store.h"
#include "game/loadout/loadout_bundle.h"
#include "tests/game/backend/support/online_test.h"

namespace velkor::backend {
namespace {

// Logs in to a test server and runs the manager's file passes by hand. Each test prepares a local
// state and a cloud copy, starts a pass, and compares the local records and the cloud's checksum
// afterwards.
class CloudFileSync : public test::OnlineTest {
 protected:
  void SetUp() override {
    manager = world.Add<CloudSaveLoadManager>();
    // Requests already under way are allowed to finish before the login, so that they do not mix
    // with the test's own.
    ASSERT_TRUE(Pump([] { return BackendService::Instance().InFlight() == 0; }));
    ASSERT_NO_FATAL_FAILURE(LogIn("files-ace"));
    manager->loggedIn = true;
  }

  /// Waits for the pass, and tells how many requests it started.
  int Sync(bool pull) {
    // Counts only what SyncEntityFiles starts before it returns; requests that follow from its
    // replies are not included. The tests therefore ask for zero or more than zero, not for an
    // exact number.
    const int before = BackendService::Instance().InFlight();
    manager->SyncEntityFiles(pull);
    const int started = BackendService::Instance().InFlight() - before;
    EXPECT_TRUE(Pump([&] {
      // A pass can have several steps, so an idle service alone does not prove that it is over.
      // Each file's own flag must be down as well.
      return BackendService::Instance().InFlight() == 0 &&
             std::ranges::none_of(manager->FileSyncs(), &EntityFileSync::inFlight);
    }));
    return started;
  }

  /// Puts bytes as the cloud's file through the three file calls.
  void PutCloud(const std::string& bytes, const std::string& file = "loadouts.gz") {
    const std::string entity = BackendService::Instance().Session().entityId;
    const protocol::FileNamesRequest names{entity, {file}};
    std::string url;
    bool done = false;
    // FAIL leaves only this lambda. The url or the flag then stays unset, and it is the asserted
    // wait that ends the helper.
    const auto fail = [](const protocol::CallError& error) { FAIL() << error.message; };
    BackendService::Instance().Call(
        protocol::NativeCall::InitiateFileUploads, protocol::ToJson(names),
        [&](const Json& data) {
          url = protocol::InitiateFileUploadsResultFromJson(data).uploadDetails.at(0).uploadUrl;
        },
        fail);
    ASSERT_TRUE(Pump([&] { return !url.empty(); }));
    // The callbacks write to locals of this function by reference, so each step is waited for
    // before the next begins. The upload also needs the url from the first reply.
    BackendService::Instance().Upload(url, bytes, [&] { done = true; }, fail);
    ASSERT_TRUE(Pump([&] { return done; }));
    // Still true from the upload; without the reset the last wait would pass before the file is
    // finalized.
    done = false;
    BackendService::Instance().Call(
        protocol::NativeCall::FinalizeFileUploads, protocol::ToJson(names), [&](const Json&) { done = true; }, fail);
    ASSERT_TRUE(Pump([&] { return done; }));
  }

  /// The cloud's file as it is stored now.
  std::string CloudChecksum(std::string_view file = "loadouts.gz") {
    // Empty optional means no reply yet, an empty string means the cloud has no such file, and
    // "failed" means the call went wrong.
    std::optional<std::string> checksum;
    BackendService::Instance().Call(
        protocol::NativeCall::GetFiles,
        protocol::ToJson(protocol::GetFilesRequest{BackendService::Instance().Session().entityId}),
        [&](const Json& data) {
          checksum = "";
          for (const auto& stored : protocol::GetFilesResultFromJson(data).metadata) {
            if (stored.fileName == file) checksum = stored.checksum;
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

  // Records differ only in their vehicle, which is what LocalVehicles lists.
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

  // Pull, push, pull: the push in the middle must not treat the local state as the newer one after
  // a failed read, and the second pull must refuse the copy just as the first did.
  for (const bool pull : {true, false, true}) {
    Sync(pull);
    EXPECT_EQ(LocalVehicles(), std::vector<std::string>{"hemtt"}) << "pull " << pull;
    EXPECT_EQ(CloudChecksum(), corrupt) << "the unreadable copy is never overwritten, pull " << pull;
  }

  LoadoutBundle cloud;
  // The cloud knows only "t-72" and this device only "hemtt", so either side lacks one record and
  // the union has to travel both ways.
  cloud.records.push_back(Record("t-72"));
  PutCloud(Gzip(cloud.Serialize()));
  const std::string readable = CloudChecksum();
  Sync(true);
  EXPECT_EQ(LocalVehicles(), (std::vector<std::string>{"hemtt", "t-72"}));
  EXPECT_NE(CloudChecksum(), readable) << "the union went back to the cloud";

  EXPECT_EQ(Sync(false), 0) << "nothing changed, nothing sent";
  WriteRecord(Record("shilka"));
  // A new local record makes the push send again. The push after it starts nothing, so a finished
  // upload counts as the known state.
  EXPECT_GT(Sync(false), 0);
  EXPECT_EQ(Sync(false), 0);
}

TEST_F(CloudFileSync, LiveriesTravelAsOneBundleAndABrokenOneIsLeftAlone) {
  Liveries::Provide<LiveryService>();
  VehicleDecalSet mine;
  mine.stamps.emplace_back().shape = "star";
  VehicleDecalStore::Save("t-72", mine);
  EXPECT_GT(Sync(false), 0);
  const std::string uploaded = CloudChecksum("liveries.gz");
  ASSERT_FALSE(uploaded.empty());

  // This copy unpacks without error and fails only when its text is read as a bundle, a later
  // stage than the broken gzip stream in the loadout test.
  PutCloud(Gzip("LIV2\nnot a bundle of this version\n"), "liveries.gz");
  const std::string broken = CloudChecksum("liveries.gz");
  Sync(true);
  EXPECT_EQ(CloudChecksum("liveries.gz"), broken) << "the unreadable copy is never overwritten";

  // The cloud's livery is a preset for another vehicle, so the merge has to add "Shark" and still
  // keep the local livery of "t-72".
  VehicleDecalSet theirs = mine.Clone();
  theirs.modified = 1'900'000'000;
  PutCloud(Gzip(LiveryBundle{{{"f-16", "Shark", theirs}}}.Serialize()), "liveries.gz");
  Sync(true);
  EXPECT_EQ(VehicleDecalStore::ListPresets("f-16"), std::vector<std::string>{"Shark"});
  ASSERT_TRUE(VehicleDecalStore::Load("t-72"));
  EXPECT_NE(CloudChecksum("liveries.gz"), broken) << "the union went back to the cloud";
  EXPECT_EQ(Sync(false), 0) << "nothing changed, nothing sent";
}

}  // namespace
}  // namespace velkor::backend
