/*
 * Holds one button's parts and remembers their colours, which MissionEditorObjectBrowser gives
 * back to a tab that is no longer chosen.
 */
#include "game/editor/browser/ui_holder.h"

#include "engine/scene/register.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/widgets/button.h"

namespace velkor {
namespace {

const RegisterTypes<UIHolder> registered;

}  // namespace

void UIHolder::Describe(Fields& fields) { VELKOR_FIELDS(fields, bg, icon, text, button); }

// Call it before the parts are painted: a later call would keep the lit colours as the originals.
void UIHolder::RememberColors() {
  if (bg) originalBgColor = bg->color;
  if (icon) originalIconColor = icon->color;
  if (text) originalTextColor = text->color;
}

}  // namespace velkor
