#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "engine/scene/component.h"

// What the hangar's and the shop's screens share.

namespace velkor {

class Item;
class Sprite;
class ToggleGroup;
class UiImage;

std::string ItemName(const Item& item);
std::string ItemDescription(const Item& item);

/// From content/menus/hangar/icons/; none for an empty name.
Ref<Sprite> HangarIcon(std::string_view name);

// Harmless for a part that the template leaves out.
void SetShown(Ref<SceneObject> part, bool shown);
void ShowSprite(Ref<UiImage> image, Ref<Sprite> sprite);  ///< the image is hidden without one

/// They are out of the layout at once, and destroyed at the end of the frame: one may be the button just pressed.
void ClearChildren(SceneObject& list);

/// Turns to the page of that name, if there is one.
void OpenPage(ToggleGroup& tabs, std::string_view pageName);

/// Tells a pop-up when the player has pressed somewhere else.
class OutsidePress {
 public:
  /// The press that opens a pop-up must not close it.
  void IgnoreThisFrame();

  /// A press of the mouse or the first finger began in this frame, on none of these nor on anything in them.
  bool Misses(std::initializer_list<Ref<SceneObject>> areas);

 private:
  int _ignoredFrame = -1;
  std::vector<Ref<SceneObject>> _hits;
};

}  // namespace velkor
