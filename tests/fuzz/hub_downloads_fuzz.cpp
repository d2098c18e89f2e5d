#include <chrono>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "engine/base/files.h"
#include "engine/base/text.h"
#include "engine/render/image.h"
#include "engine/scene/task.h"
#include "game/community/ugc_service.h"
#include "game/livery/livery_service.h"
#include "tests/engine/net/loopback_server.h"
#include "tests/support/test_world.h"

// Whatever the hub answers, the game reads it without harm: a page of items, each item got onto the device with
// whatever its file holds, and the thumbnails. Nothing is written outside the store of installed items, every item
// there reads back as it was got, and the lists of installed missions and liveries read whatever the files hold.
//
// The input is the page's reply, the bytes of every item's file and those of every thumbnail, split by zero bytes.
// "$hub" in the reply stands for the hub's own address, so that an item's file and thumbnail can lie there.
namespace {

using namespace velkor;
using namespace velkor::community;
namespace fs = std::filesystem;

/// Items of one page that are got: enough for one to write over another.
constexpr int MOST_ITEMS = 4;

struct Fuzzed {
  std::mutex mutex;
  std::string page, file, thumb;
  LoopbackServer hub{[this](const ReceivedRequest& request) {
    const std::lock_guard lock(mutex);
    const auto& head = request.head;
    const auto contains = [&](std::string_view part) { return head.find(part) < head.find("\r\n"); };
    if (contains("/content/")) return ServerReply{PlainReply(200, file)};
    if (contains("/thumb/")) return ServerReply{PlainReply(200, thumb)};
    return ServerReply{PlainReply(200, page, "Content-Type: application/json\r\n")};
  }};
  TestWorld world;
  Ref<UgcService> service;

  Fuzzed() {
    UgcService::ServerOverride = hub.Url("/api/ugc/");
    UgcService::fileTimeoutSeconds = UgcService::thumbTimeoutSeconds = 5;
    service = world.Add<UgcService>();
    Liveries::Provide<LiveryService>();
  }

  template <class T>
  std::optional<T> Await(Task<T> task) {
    std::optional<T> result;
    StartWorldTask([](Task<T> running, std::optional<T>* into) -> Task<> {
      into->emplace(co_await std::move(running));
    }(std::move(task), &result));
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!result && std::chrono::steady_clock::now() < giveUp) {
      world.Step();
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return result;
  }
};

Fuzzed& Fixture() {
  static auto* fuzzed = new Fuzzed;
  return *fuzzed;
}

std::string Substitute(std::string text, std::string_view name, std::string_view value) {
  for (auto at = text.find(name); at != std::string::npos; at = text.find(name, at + value.size())) {
    text.replace(at, name.size(), value);
  }
  return text;
}

/// Every file of the data folder is an installed item's, or the settings'.
void CheckDataFolder() {
  const fs::path store = UgcService::UgcDir();
  std::error_code error;
  for (auto entry = fs::recursive_directory_iterator(Files::DataFolder(), error);
       entry != fs::recursive_directory_iterator(); entry.increment(error)) {
    if (!entry->is_regular_file(error)) continue;
    const fs::path path = entry->path();
    const bool installed = path.parent_path().parent_path() == store;
    const bool settings = path.parent_path() == Files::DataFolder();
    if (!installed && !settings) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto& fuzzed = Fixture();
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const auto parts = Split(input, '\0');
  {
    const std::lock_guard lock(fuzzed.mutex);
    fuzzed.page = Substitute(std::string(parts[0]), "$hub", fuzzed.hub.Url("/api/ugc"));
    fuzzed.file = parts.size() > 1 ? std::string(parts[1]) : std::string();
    fuzzed.thumb = parts.size() > 2 ? std::string(parts[2]) : std::string();
  }
  std::error_code error;
  fs::remove_all(UgcService::UgcDir(), error);

  const auto page = fuzzed.Await(fuzzed.service->Search(UgcQuery{}, std::nullopt, 10));
  if (!page) std::abort();  // the search never ended
  if (page->error) return 0;
  int got = 0;
  for (const UgcItem& item : page->value.Items) {
    const auto name = UgcService::ContentFileName(item);
    if (name.empty() || name == "." || name == ".." || name == UgcService::ITEM_FILE ||
        name.find_first_of("/\\") != std::string::npos) {
      std::abort();  // a file name that leaves the item's folder, or takes its record's place
    }
    if (UgcItem::FromSnapshot(item.ToSnapshot()) != item) std::abort();
    UgcService::LoadThumb(item, nullptr);  // read while the gets below are waited for
    if (got++ == MOST_ITEMS) continue;
    const auto failed = fuzzed.Await(fuzzed.service->GetItem(item));
    if (!failed) std::abort();
    if (!*failed && UgcService::ReadSnapshot(item.Id) != item) std::abort();  // got, yet not as it was
  }
  // A thumbnail is fetched once a run for each address: the bytes are read here too, whatever the address.
  if (const auto image = Image::Decode(fuzzed.thumb)) {
    const auto pixels = static_cast<std::size_t>(image->width) * image->height * image->channels;
    if (image->width <= 0 || image->height <= 0 || image->pixels.size() != pixels) std::abort();
  }
  CheckDataFolder();
  for (const auto& mission : UgcService::GetInstalledMissions()) std::ignore = Files::Read(mission.script);
  std::ignore = UgcService::GetInstalledLiveries(std::nullopt);
  return 0;
}
