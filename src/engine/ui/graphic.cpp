/*
 * Keeps UiSystem's worldGraphics to the enabled graphics that have no canvas above them: enabling
 * and reparenting decide the side, and disabling takes the graphic off the list.
 */
#include "engine/ui/graphic.h"

#include "engine/scene/register.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"

namespace velkor {

void Graphic::Describe(Fields& fields) { VELKOR_FIELDS(fields, color, raycastTarget, alwaysOnTop); }

UiRect& Graphic::GetRect() const { return UiRect::Of(Node()); }

void Graphic::OnEnable() { OnReparented(); }
void Graphic::OnDisable() { SetInWorld(false); }

void Graphic::OnReparented() {
  if (!IsActiveAndEnabled()) return;
  const bool onCanvas = static_cast<bool>(Canvas::RootOf(Node()));
  SetInWorld(!onCanvas);
  if (onCanvas) GetRect().LocalRect();
}

void Graphic::SetInWorld(bool inWorld) {
  // An unchanged state ends here, so a graphic is listed once however often it is reparented.
  if (std::exchange(_inWorld, inWorld) == inWorld) return;
  auto& graphics = UiSystem::Get().worldGraphics;
  if (inWorld) {
    graphics.emplace_back(this);
  } else {
    std::erase(graphics, Ref(this));
  }
}

}  // namespace velkor
