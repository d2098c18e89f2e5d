#pragma once

#include <vector>

#include "engine/scene/scene_object.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "game/menus/popups/file_list_popup.h"

// What the hub screen's parts do alike to the controls they hold.
namespace velkor::community::ugc_hub {

/// Shows or hides the control a reference holds, when it holds one.
void Show(const auto& ref, bool visible) {
  if (ref) ref->Node().SetActive(visible);
}

/// Destroys what a list made and empties it.
inline void DestroyAll(std::vector<Ref<SceneObject>>& objects) {
  for (const auto& object : objects) {
    if (!object) continue;
    object->SetActive(false);
    Destroy(object);
  }
  objects.clear();
}

/// A row's background and text in the colours of its state.
inline void Colour(FileListRow& item, Color background, Color text) {
  if (item.bg) item.bg->color = background;
  if (item.label) item.label->color = text;
}

}  // namespace velkor::community::ugc_hub
