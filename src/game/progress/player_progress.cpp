/*
 * Keeps the player's progress in one JSON slot file. `Awake` sets the starting state first and
 * then lays the save over it, so starting items are there even if the save does not list them. A
 * save that cannot be parsed is set aside and the starting state comes back.
 */
#include "game/progress/player_progress.h"

#include "engine/base/files.h"
#include "engine/base/log.h"
#include "engine/scene/register.h"
#include "game/progress/gold_sync.h"
#include "game/progress/item.h"

namespace velkor {
namespace {

const RegisterTypes<PlayerProgress> registered;

constexpr int SCHEMA = 1;

std::filesystem::path SlotFile() { return Files::DataFolder() / "slot1.json"; }

}  // namespace

void PlayerProgress::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, startingGold, firstLevelExp, levelExpGrowth, maxLevel);
}

double PlayerProgress::ExpOfLevel(int level) const {
  const double steps = level - 1;
  // The sum of a growing series: with the defaults 100 and 10, level 3 begins at 2 * 100 + 2 * 1 /
  // 2 * 10 = 210, and level 1 at 0.
  return steps * firstLevelExp + steps * (steps - 1) / 2 * levelExpGrowth;
}

int PlayerProgress::LevelAt(double experience) const {
  int level = 1;
  while (level < maxLevel && experience >= ExpOfLevel(level + 1)) ++level;
  return level;
}

bool PlayerProgress::HasSave() {
  std::error_code ignored;
  return std::filesystem::exists(SlotFile(), ignored);
}

std::string PlayerProgress::ReadSlotText() { return Files::Read(SlotFile()).value_or(""); }

// An empty slot is none: the game starts afresh.
bool PlayerProgress::WriteSlotText(std::string_view text) {
  if (!text.empty()) return Files::Write(SlotFile(), text);
  std::error_code error;
  std::filesystem::remove(SlotFile(), error);
  return !error;
}

Json PlayerProgress::ToJson() const {
  Json equipped = Json::Object();
  for (const auto& [type, id] : equipment) equipped.Set(EnumName(type), id);
  return Json::Object({{"schema", SCHEMA},
                       {"gold", gold},
                       {"xp", xp},
                       {"bag", Json::Array({bag.begin(), bag.end()})},
                       {"equipment", equipped},
                       {"extras", extras}});
}

// It saves after each purchase, match and change of a screen: where none can be saved, the log hears of it once.
bool PlayerProgress::Save() const {
  const bool saved = !_fileInTheWay && Files::Write(SlotFile(), ToJson().Dump(/*pretty=*/true));
  if (saved) {
    // A success arms the warning again. `exchange` below returns the old flag, so a run of
    // failures logs one line.
    _saveFailing = false;
  } else if (!std::exchange(_saveFailing, true)) {
    Log::Warning("[PlayerProgress] saving failed");
  }
  return saved;
}

void PlayerProgress::Awake() {
  Instance = this;
  StartAfresh();
  if (HasSave()) Load();
  GoldSync::OnPlayerReady();
}

void PlayerProgress::StartAfresh() {
  gold = startingGold;
  xp = 0;
  bag.clear();
  equipment.clear();
  for (const auto item : Item::All()) {
    if (!item->ownedAtStart) continue;
    bag.emplace_back(item->ItemId());
    // The items come cheapest first and `try_emplace` keeps the first entry, so the cheapest
    // starting item of each type is equipped.
    equipment.try_emplace(item->unitType, item->ItemId());
  }
}

void PlayerProgress::Load() {
  try {
    FromJson(Json::Parse(Files::Read(SlotFile()).value_or("")));
  } catch (const JsonError& error) {
    Files::SetAside(SlotFile(), error.what());
    // A file that still exists here could not be moved, so `Save` fails from now on.
    _fileInTheWay = HasSave();
    // Reading may have thrown halfway, with the gold and part of the bag already taken from the
    // file.
    StartAfresh();
  }
}

void PlayerProgress::FromJson(const Json& save) {
  gold = save["gold"].AsInt();
  xp = save["xp"].AsDouble();
  for (const Json& id : save["bag"].Items()) {
    // The bag already holds the starting items, so an id found in it is not added twice.
    if (std::ranges::find(bag, id.AsString()) == bag.end()) bag.push_back(id.AsString());
  }
  for (const auto& [name, id] : save["equipment"].Members()) {
    if (const auto type = ParseEnum<UnitType>(name)) equipment[*type] = id.AsString();
  }
  if (save["extras"].IsObject()) extras = save["extras"];
}

}  // namespace velkor
