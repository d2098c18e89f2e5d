#include "game/progress/player_progress.h"

#include "engine/base/files.h"
#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/scene/register.h"
#include "game/progress/gold_sync.h"
#include "game/progress/item.h"

namespace velkor {
namespace {

const RegisterTypes<PlayerProgress> registered;

constexpr int SCHEMA = 1;

std::filesystem::path SlotFile() { return Files::DataFolder() / "slot1.json"; }

/// The top-level members of a slot that does not parse as a whole, each kept if it parses on its own: a bad byte then
/// costs the field that holds it, not the rest of the slot.
Json SalvageMembers(std::string_view text) {
  Json salvaged = Json::Object();
  const std::size_t open = text.find('{');
  if (open == text.npos) return salvaged;
  const auto keep = [&](std::string_view member) {
    const auto one = Json::TryParse(fmt::format("{{{}}}", member));
    if (one && one->Size() == 1) salvaged.Set(one->Members()[0].key, one->Members()[0].value);
  };
  int depth = 0;
  bool inString = false, escaped = false;
  std::size_t start = open + 1;
  for (std::size_t i = start; i < text.size() && depth >= 0; ++i) {
    const char c = text[i];
    if (inString) {
      inString = escaped || c != '"';
      escaped = !escaped && c == '\\';
    } else if (c == '"') {
      inString = true;
    } else if (c == '{' || c == '[') {
      ++depth;
    } else if ((c == '}' || c == ']') && --depth < 0) {
      keep(text.substr(start, i - start));
    } else if (c == ',' && depth == 0) {
      keep(text.substr(start, i - start));
      start = i + 1;
    }
  }
  if (depth >= 0) keep(text.substr(start));  // the closing brace was lost
  return salvaged;
}

}  // namespace

void PlayerProgress::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, startingGold, firstLevelExp, levelExpGrowth, maxLevel);
}

double PlayerProgress::ExpOfLevel(int level) const {
  const double steps = level - 1;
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
    equipment.try_emplace(item->unitType, item->ItemId());
  }
}

// A slot that does not parse is set aside as it stands, and what can be read of it is played on.
void PlayerProgress::Load() {
  const std::string text = Files::Read(SlotFile()).value_or("");
  try {
    FromJson(Json::Parse(text));
  } catch (const JsonError& error) {
    Files::SetAside(SlotFile(), error.what());
    _fileInTheWay = HasSave();
    FromJson(SalvageMembers(text));
  }
}

// Each field that reads is taken, and each that does not keeps what a fresh start gives.
void PlayerProgress::FromJson(const Json& save) {
  std::vector<std::string> lost;
  const auto read = [&](std::string_view field, const auto& take) {
    try {
      if (!save.Has(field)) throw JsonError("missing");
      take(save[field]);
    } catch (const JsonError&) {
      lost.emplace_back(field);
    }
  };
  read("gold", [&](const Json& value) { gold = value.AsInt(); });
  read("xp", [&](const Json& value) { xp = std::isfinite(value.AsDouble()) ? value.AsDouble() : throw JsonError(""); });
  read("bag", [&](const Json& ids) {
    if (!ids.IsArray()) throw JsonError("not a list");
    for (const Json& id : ids.Items()) {
      if (!id.IsString()) lost.push_back("an item of the bag");
      if (id.IsString() && std::ranges::find(bag, id.AsString()) == bag.end()) bag.push_back(id.AsString());
    }
  });
  read("equipment", [&](const Json& equipped) {
    if (!equipped.IsObject()) throw JsonError("not an object");
    for (const auto& [name, id] : equipped.Members()) {
      const auto type = ParseEnum<UnitType>(name);
      if (type && id.IsString()) equipment[*type] = id.AsString();
      if (type && !id.IsString()) lost.push_back("an item of the equipment");
    }
  });
  read("extras", [&](const Json& kept) { extras = kept.IsObject() ? kept : throw JsonError("not an object"); });
  if (!lost.empty())
    Log::Warning("[PlayerProgress] the save's {} could not be read, and start afresh", Join(lost, ", "));
}

}  // namespace velkor
