#include "server/hub/hub_seed.h"

#include <fmt/format.h>

#include "engine/base/files.h"
#include "engine/base/json.h"
#include "engine/base/log.h"
#include "server/hub/hub_store.h"
#include "server/store/store.h"

namespace velkor::server::hub {
namespace {

constexpr std::string_view MANIFEST = "missions.json";
/// The seed's script format, which every game that lists community missions can play.
constexpr int SEED_FORMAT_VERSION = 1;

std::string ReadSeedFile(const std::filesystem::path& folder, std::string_view name) {
  // The manifest names files in its own folder, and nothing outside it.
  const auto relative = std::filesystem::path(name).lexically_normal();
  if (relative.empty() || relative.is_absolute() || *relative.begin() == "..") {
    throw std::runtime_error(fmt::format("{}: '{}' is not a file of the seed", MANIFEST, name));
  }
  const auto path = folder / relative;
  auto bytes = Files::Read(path);
  if (!bytes) throw std::runtime_error(fmt::format("{}: cannot be read", path.string()));
  return std::move(*bytes);
}

std::vector<NewItem> ReadSeed(const std::filesystem::path& folder) {
  const Json manifest = Json::Parse(ReadSeedFile(folder, MANIFEST));
  const std::string author = manifest["author"].StringOr("Velkor");
  std::vector<NewItem> items;
  const Json& missions = manifest["missions"];
  for (int index = 0; index < missions.Size(); ++index) {
    const Json& mission = missions[index];
    NewItem item{.type = std::string(protocol::hub::MISSION_TYPE),
                 .name = mission["name"].StringOr(),
                 .summary = mission["summary"].StringOr(),
                 .fileName = mission["file"].StringOr(),
                 .content = ReadSeedFile(folder, mission["file"].StringOr()),
                 .thumb = ReadSeedFile(folder, mission["thumb"].StringOr()),
                 .props = {{"format_version", Json(SEED_FORMAT_VERSION)}},
                 .creatorName = author};
    const Json& genres = mission["genres"];
    for (int genre = 0; genre < genres.Size(); ++genre) item.tags.push_back(genres[genre].StringOr());
    if (item.name.empty() || item.content.empty()) {
      throw std::runtime_error(fmt::format("{}: a mission without a name or a script", MANIFEST));
    }
    items.push_back(std::move(item));
  }
  return items;
}

}  // namespace

int SeedFreshHub(Store& store, const std::filesystem::path& folder) {
  if (!std::filesystem::exists(folder / MANIFEST)) return 0;
  const auto items = ReadSeed(folder);
  int stored = 0;
  store.WriteNow([&](Transaction& db) {
    // Servers that start together on one PostgreSQL take turns, so that the second finds the first one's seed: a
    // count alone sees nothing of a seed that has not committed yet. The lock ends with the transaction.
    if (db.GetDialect() == Dialect::Postgresql) db.Query("SELECT pg_advisory_xact_lock(7151)::text");
    const auto held = db.QueryOne("SELECT COUNT(*) FROM hub_items");
    if (held && held->Int(0) > 0) return;
    for (const NewItem& item : items) StoreItem(db, SEED_PROFILE, item, std::nullopt);
    stored = static_cast<int>(items.size());
  });
  if (stored > 0) Log::Info("[Hub] seeded {} missions", stored);
  return stored;
}

}  // namespace velkor::server::hub
