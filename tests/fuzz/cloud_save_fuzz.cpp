#include <cmath>
#include <cstdlib>

#include "engine/base/files.h"
#include "engine/base/preferences.h"
#include "engine/base/text.h"
#include "engine/scene/scene_object.h"
#include "game/backend/core/cloud_save/cloud_save_load_manager.h"
#include "game/community/ugc_service.h"
#include "game/livery/livery_bundle.h"
#include "game/livery/livery_service.h"
#include "game/progress/insignia_unlocks.h"
#include "game/progress/player_progress.h"
#include "tests/support/test_world.h"

// Whatever the account's save holds when the server hands it back, the game takes it as its progress or refuses it,
// and what it took saves and reads back the same; so with the bundle of liveries that the cloud files bring. The input
// is the save, then the insignia and the liveries kept beside it, then the bundle, split by zero bytes. An even first
// byte makes the save the blob as the server stores it; an odd one the slot's text, packed here as the game packs it,
// so that the cipher lets it through.
namespace {

using namespace velkor;
using backend::CloudSaveLoadManager;

/// The progress as a fresh start of the game reads it from the slot, which it then saves as the game does.
Json LoadAndSave() {
  const auto progress = SceneObject::Create("Progress")->AddComponent<PlayerProgress>();
  Json json = progress->ToJson();
  if (!std::isfinite(progress->xp)) std::abort();
  progress->Save();
  DestroyImmediate(progress->Node());
  return json;
}

/// False for a bundle that is refused whole, as the cloud save refuses it.
bool MergeLiveries(std::string_view bundle) {
  try {
    return Liveries::Get().MergeBundle(bundle);
  } catch (const LiveryFormatError&) {
    return false;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  static TestWorld* const world = [] {
    auto* made = new TestWorld;
    Liveries::Provide<LiveryService>();
    return made;
  }();
  std::ignore = world;
  Preferences::DeleteAll();
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(Files::DataFolder(), error)) {
    std::filesystem::remove_all(entry.path(), error);  // slots set aside by the last input among them
  }
  const auto parts = Split({reinterpret_cast<const char*>(data) + 1, size - 1}, '\0');
  const bool packHere = data[0] & 1;
  const std::string blob = packHere ? CloudSaveLoadManager::Compress(parts[0]) : std::string(parts[0]);

  std::optional<std::string> slot;
  try {
    slot = CloudSaveLoadManager::Decompress(blob);
  } catch (const std::runtime_error&) {
    if (packHere) std::abort();  // what the game packed, it cannot unpack
  }
  if (packHere && slot != parts[0]) std::abort();
  if (slot && PlayerProgress::WriteSlotText(*slot)) {
    const Json taken = LoadAndSave();
    if (LoadAndSave() != taken) std::abort();
  }
  if (parts.size() > 1) InsigniaUnlocks::MergeFrom(parts[1]);
  if (parts.size() > 2) community::UgcService::MergeOwnedLiveries(parts[2]);
  if (parts.size() > 3) {
    auto& liveries = Liveries::Get();
    MergeLiveries(parts[3]);
    const std::string exported = liveries.ExportBundle();
    liveries.MergeBundle(exported);
    if (liveries.ExportBundle() != exported) std::abort();  // its own bundle changed what it holds
  }
  return 0;
}
