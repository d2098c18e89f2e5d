/*
 * Keeps UI objects in line with the player's settings. OptionFollower does the listening, and its
 * subclasses supply just the setting to follow and what to do with its value. TouchPlacement
 * instead moves its object to a described position whenever it is enabled on a mobile device.
 */
#include "game/hud/common/option_followers.h"

#include "engine/scene/register.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_rect.h"
#include "game/core/settings/game_settings.h"
#include "game/core/velkor.h"

namespace velkor {
namespace {
const RegisterTypes<UIScaler, UIOpacity, HudOpacityCanvasGroup, TouchPlacement> registered;
}  // namespace

void OptionFollower::Awake() {
  Listen(Option().changed, [this] { Apply(Option()); });
  // The listener hears later changes alone, so the present value has to be applied once here.
  Apply(Option());
}

Setting<float>& UIScaler::Option() const { return GameSettings::Instance().optionUIScale; }
// Scales x and y together and keeps the object's own z.
void UIScaler::Apply(float scale) { Node().SetLocalScale({scale, scale, Node().LocalScale().z}); }

Setting<float>& UIOpacity::Option() const { return GameSettings::Instance().optionMobileControllerOpacity; }
// The group is added on first use, so the object need not be set up with one.
void UIOpacity::Apply(float opacity) { Node().GetOrAddComponent<CanvasGroup>()->alpha = opacity; }

Setting<float>& HudOpacityCanvasGroup::Option() const { return GameSettings::Instance().optionHudOpacity; }
void HudOpacityCanvasGroup::Apply(float opacity) { Node().GetOrAddComponent<CanvasGroup>()->alpha = opacity; }

void TouchPlacement::Describe(Fields& fields) { VELKOR_FIELDS(fields, pos); }

void TouchPlacement::OnEnable() {
  if (Velkor::IsMobile()) UiRect::Of(Node()).SetAnchoredPosition(pos);
}

}  // namespace velkor
