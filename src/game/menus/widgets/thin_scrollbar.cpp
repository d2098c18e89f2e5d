/*
 * Builds a scrollbar as two nested rectangles, a track and a handle that stretches over it, and
 * later finds the handle by its child name, so the name given in Create and the one looked up must
 * stay the same.
 */
#include "game/menus/widgets/thin_scrollbar.h"

#include "engine/scene/scene_object.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"

namespace velkor {

Ref<UiRect> ThinScrollbar::Create(SceneObject& parent) {
  const Ref<UiRect> bar = UiRect::Create("VScrollbar", Ref<SceneObject>(parent));
  bar->SetAnchors({{1, 0}, {1, 1}});
  bar->Node().SetLayer(parent.Layer());
  bar->Node().AddComponent<UiImage>()->color = {1, 1, 1, TRACK_ALPHA};
  const Ref<UiRect> handle = UiRect::Create("Handle", Ref<SceneObject>(bar->Node()));
  handle->SetAnchors(Anchors::Stretch());
  handle->SetOffsets({}, {});
  handle->Node().SetLayer(parent.Layer());
  UiImage& image = *handle->Node().AddComponent<UiImage>();
  image.color = {1, 1, 1, HANDLE_ALPHA};
  // The handle takes no pointer hits of its own; the track's image keeps its default.
  image.raycastTarget = false;
  return bar;
}

Ref<SceneObject> ThinScrollbar::HandleOf(const UiRect& scrollbar) { return scrollbar.Node().FindChild("Handle"); }

}  // namespace velkor
