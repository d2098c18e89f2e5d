#pragma once

#include "engine/scene/component.h"

namespace velkor {

class UiRect;

/// The slim bar of a list that is built in code: a faint track along the right edge of its parent, and a handle that
/// the scroll view moves. The caller gives it its width through the offsets and hands the handle to its scroll view.
namespace ThinScrollbar {

inline constexpr float TRACK_ALPHA = 0.08f;
inline constexpr float HANDLE_ALPHA = 0.4f;

/// "VScrollbar" under `parent`, on its layer, with its "Handle" child.
Ref<UiRect> Create(SceneObject& parent);
/// The handle of a bar that `Create` made.
Ref<SceneObject> HandleOf(const UiRect& scrollbar);

}  // namespace ThinScrollbar
}  // namespace velkor
