/*
 * Shows a badge's count on its dot and, in interval mode, runs a task that waits, calls the
 * derived badge's hook and ends when `ActiveUpdate` is false after a call.
 */
#include "game/backend/ui/badges.h"

#include <string>

#include "engine/scene/register.h"
#include "engine/ui/text.h"

namespace velkor::backend {
namespace {

const RegisterTypes<ManualUpdateBadge> registered;

}  // namespace

void BaseBadge::Describe(Fields& fields) { VELKOR_FIELDS(fields, Count, Back, UpdateLogic, IntervalMiliseconds); }

void BaseBadge::UpdateCount(int count) {
  if (!Back) return;
  Back->SetActive(count > 0);
  if (Count) Count->SetText(std::to_string(count));
}

void BaseBadge::StartUpdateInterval() {
  if (UpdateLogic != BadgeUpdateType::UPDATE_WITH_INTERVAL) return;
  ActiveUpdate = true;
  StartTask(UpdateLoop());
}

Task<> BaseBadge::UpdateLoop() {
  // The task ends with the badge's object.
  while (true) {
    // The cast precedes the division, so 1500 milliseconds wait 1.5 seconds, not 1.
    co_await RealSeconds(static_cast<float>(IntervalMiliseconds) / 1000);
    OnUpdateInterval();
    if (!ActiveUpdate) co_return;
  }
}

}  // namespace velkor::backend
