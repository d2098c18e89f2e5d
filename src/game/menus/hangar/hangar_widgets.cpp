/*
 * Small helpers for the menus: they look up an item's texts and icons, show or hide optional parts
 * and notice a press outside a pop-up. For the last, a pop-up calls IgnoreThisFrame as it opens
 * and then asks Misses every frame, since a press counts only in the frame in which it begins.
 */
#include "game/menus/hangar/hangar_widgets.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/input/input.h"
#include "engine/scene/clock.h"
#include "engine/ui/localization.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/widgets/toggle.h"
#include "game/progress/item.h"

namespace velkor {
namespace {

// The mouse goes first; a touch is considered only if no left click began in this frame.
std::optional<Vec2> PressOfThisFrame() {
  if (Input::WasPressed(MouseButton::Left)) return Input::MousePosition();
  const auto touches = Input::Touches();
  if (!touches.empty() && touches.front().phase == TouchPhase::Began) return touches.front().position;
  return std::nullopt;
}

}  // namespace

std::string ItemName(const Item& item) {
  return item.title.empty() ? std::string(item.ItemId()) : Localization::Get(item.title);
}

std::string ItemDescription(const Item& item) { return Localization::Get(item.description); }

Ref<Sprite> HangarIcon(std::string_view name) {
  return name.empty() ? Ref<Sprite>() : Assets::Load<Sprite>(fmt::format("menus/hangar/icons/{}", name));
}

void SetShown(Ref<SceneObject> part, bool shown) {
  if (part) part->SetActive(shown);
}

void ShowSprite(Ref<UiImage> image, Ref<Sprite> sprite) {
  if (!image) return;
  image->sprite = sprite;
  image->SetEnabled(static_cast<bool>(sprite));
}

void ClearChildren(SceneObject& list) {
  // Walks a copy, so that the list may change during the loop.
  for (const auto child : std::vector(list.Children())) {
    child->SetActive(false);
    Destroy(child);
  }
}

void OpenPage(ToggleGroup& tabs, std::string_view pageName) {
  const auto page = std::ranges::find_if(tabs.pages, [&](Ref<SceneObject> each) { return each->Name() == pageName; });
  // The position in the list is the index to select. An unknown name leaves the current page open.
  if (page != tabs.pages.end()) tabs.Select(static_cast<int>(page - tabs.pages.begin()));
}

void OutsidePress::IgnoreThisFrame() { _ignoredFrame = Time::FrameCount(); }

bool OutsidePress::Misses(std::initializer_list<Ref<SceneObject>> areas) {
  const auto press = PressOfThisFrame();
  // If the pop-up opened in frame 120, a press in 120 is ignored and one in 121 counts.
  if (!press || Time::FrameCount() == _ignoredFrame) return false;
  Ui::RaycastAll(*press, _hits);
  // A press that hits nothing at all is also a miss.
  return std::ranges::none_of(_hits, [&](Ref<SceneObject> hit) {
    return std::ranges::any_of(areas, [&](Ref<SceneObject> area) { return hit->IsUnder(*area); });
  });
}

}  // namespace velkor
