#pragma once

#include "engine/scene/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/widgets/button.h"

namespace velkor::panel_elements {

/// A panel is shown and hidden through its group opacity; one without it is left as the scene holds it.
inline bool HasGroup(const Ref<SceneObject>& panel) { return panel && panel->GetComponent<CanvasGroup>(); }

/// Shows a panel that its flag says is hidden, at once.
inline void FadeIn(const Ref<SceneObject>& panel, bool& shown) {
  if (shown || !HasGroup(panel)) return;
  panel->GetComponent<CanvasGroup>()->alpha = 1;
  panel->SetActive(true);
  shown = true;
}

/// Hides a panel that its flag says is shown, at once.
inline void FadeOut(const Ref<SceneObject>& panel, bool& shown) {
  if (!shown || !HasGroup(panel)) return;
  panel->GetComponent<CanvasGroup>()->alpha = 0;
  panel->SetActive(false);
  shown = false;
}

/// The element that holds a button and carries its background.
inline Ref<SceneObject> Holder(const Ref<Button>& button) {
  return button ? button->Node().Parent() : Ref<SceneObject>{};
}

inline void SetHolderActive(const Ref<Button>& button, bool active) {
  if (const Ref<SceneObject> holder = Holder(button)) holder->SetActive(active);
}

inline void TintHolder(const Ref<Button>& button, Color color) {
  const Ref<SceneObject> holder = Holder(button);
  if (!holder) return;
  if (const Ref<UiImage> image = holder->GetComponent<UiImage>()) image->color = color;
}

inline Ref<UiImage> ImageOf(const Ref<Button>& button) {
  return button ? button->GetComponent<UiImage>() : Ref<UiImage>{};
}

}  // namespace velkor::panel_elements
