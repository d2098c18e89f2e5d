/*
 * Keeps groups of components and calls a few members of each group per frame, in turn.
 * Registration adds to a group's list; Update turns elapsed time into owed visits, and VisitNext
 * spends them one at a time at a cursor that goes round the list. Members may register or
 * unregister from inside their own call, and the order of steps allows for that.
 */
#include "game/core/runtime/schedule_manager.h"

#include "engine/base/log.h"
#include "engine/scene/clock.h"
#include "engine/scene/register.h"

namespace velkor {
namespace {
const RegisterTypes<ScheduleManager> registered;
}  // namespace

void ScheduleManager::Add(ScheduleGroup group, Member member, float interval, int maxPerFrame) {
  if (!Instance) SceneObject::Create("Scheduler")->AddComponent<ScheduleManager>();
  GroupData* data = Instance->Find(group);
  if (!data) data = &Instance->_groups.emplace_back(GroupData{group, interval, maxPerFrame});
  if (std::ranges::find(data->items, member.component, &Member::component) == data->items.end()) {
    data->items.push_back(member);
  }
}

void ScheduleManager::Unregister(ScheduleGroup group, const Component& item) {
  GroupData* data = Instance ? Instance->Find(group) : nullptr;
  if (!data) return;
  const auto found =
      std::ranges::find(data->items, item.Id(), [](const Member& member) { return member.component.Id(); });
  if (found == data->items.end()) return;
  // With A, B, C, D and C next (index 2), removing A moves C to index 1, so the cursor follows.
  if (static_cast<std::size_t>(found - data->items.begin()) < data->nextIndex)
    --data->nextIndex;  // nobody loses a turn
  data->items.erase(found);
}

void ScheduleManager::VisitNext(GroupData& data) {
  if (data.nextIndex >= data.items.size()) data.nextIndex = 0;
  // A copy, since the call may change `items`. The cursor moves on before the call, so that a
  // member that unregisters itself pulls it back to the right successor.
  const Member member = data.items[data.nextIndex];
  if (!member.component) {
    data.items.erase(data.items.begin() + static_cast<std::ptrdiff_t>(data.nextIndex));
    return;
  }
  ++data.nextIndex;
  try {
    member.schedulable->OnScheduledUpdate(data.group);
  } catch (...) {
    Log::CurrentException(EnumName(data.group));
  }
}

void ScheduleManager::Awake() { Instance = this; }

void ScheduleManager::Update() {
  if (Time::Delta() <= 0) return;
  // The count is fixed first, so a group founded during a visit waits for the next frame.
  for (std::size_t i = 0, count = _groups.size(); i < count; ++i) {
    GroupData& data = _groups[i];
    if (data.items.empty()) continue;
    // 30 members at 0.5 s in a frame of 0.02 s are owed 0.02 / 0.5 * 30 = 1.2 visits: one is made,
    // if the cap allows, and 0.2 carried over.
    data.accumulator += Time::Delta() / data.interval * static_cast<float>(data.items.size());
    const int visits = std::min(FloorToInt(data.accumulator), data.maxPerFrame);
    // What the cap holds back is not owed for ever: once a crowd thins out, those left keep to the interval, rather
    // than being visited at the cap until the crowd's arrears are paid.
    data.accumulator = Min(data.accumulator - static_cast<float>(visits), static_cast<float>(data.maxPerFrame));
    for (int visit = 0; visit < visits && !data.items.empty(); ++visit) VisitNext(data);
  }
}

ScheduleManager::GroupData* ScheduleManager::Find(ScheduleGroup group) {
  const auto found = std::ranges::find(_groups, group, &GroupData::group);
  return found == _groups.end() ? nullptr : &*found;
}

}  // namespace velkor
