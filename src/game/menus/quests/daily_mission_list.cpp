/*
 * Shows the missions of the saved journal as rows. The list builds them when it awakes and again
 * at each journalChanged, and a row is filled once, right after it is instantiated. A mission that
 * gets completed therefore shows up through a new set of rows, not through a change to its old
 * one.
 */
#include "engine/base/text.h"
#include "engine/scene/register.h"
#include "engine/ui/localization.h"
#include "engine/ui/text.h"
#include "game/menus/quests/quest_manager.h"

namespace velkor {

/// One of today's missions.
class DailyMissionRow final : public Component {
 public:
  Ref<LocalizedText> description;
  Ref<Text> reward;
  Ref<SceneObject> whileOpen;
  Ref<SceneObject> whenCompleted;

  void Describe(Fields& fields) { VELKOR_FIELDS(fields, description, reward, whileOpen, whenCompleted); }

  void Show(const QuestManager::Quest& quest) const {
    description->SetKey(quest.id);
    reward->SetText(std::to_string(QuestManager::DAILY_MISSION_REWARD));
    whileOpen->SetActive(!quest.completed);
    whenCompleted->SetActive(quest.completed);
  }
};

/// Keeps a row under its object for each of today's missions.
class DailyMissionList final : public Component {
 public:
  Ref<DailyMissionRow> rowPrefab;

  void Describe(Fields& fields) { VELKOR_FIELDS(fields, rowPrefab); }

 private:
  void Awake() override {
    // Without a manager the rows are still built once, since Journal is static, but they follow no
    // later change.
    if (QuestManager::Instance) Listen(QuestManager::Instance->journalChanged, &DailyMissionList::Rebuild);
    Rebuild();
  }

  void Rebuild() {
    Node().DestroyChildren();
    for (const auto& quest : QuestManager::Journal()) Instantiate(rowPrefab, Node())->Show(quest);
  }
};

namespace {
const RegisterTypes<DailyMissionRow, DailyMissionList> registered;
}  // namespace

}  // namespace velkor
