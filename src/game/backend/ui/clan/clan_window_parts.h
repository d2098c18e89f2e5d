// What the clan's windows share: the modules they call, and the small steps of filling and showing a widget.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "engine/scene/scene_object.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/button.h"
#include "game/backend/core/profile/qrv_profile_module.h"
#include "game/backend/social/clan/qrv_clan_module.h"
#include "game/backend/ui/popup_viewer.h"

namespace velkor::backend::clan_ui {

inline QRVClanModule& ClanModule() { return QRVModule::Get<QRVClanModule>(); }
inline QRVProfileModule& ProfileModule() { return QRVModule::Get<QRVProfileModule>(); }

inline void SetText(const Ref<Text>& text, std::string_view value) {
  if (text && text->GetText() != value) text->SetText(value);
}

template <class T>
void SetShown(const Ref<T>& part, bool shown) {
  if (part) part->Node().SetActive(shown);
}
inline void SetShown(const Ref<SceneObject>& object, bool shown) {
  if (object) object->SetActive(shown);
}

/// A popup with one button, which calls `ok` when there is one.
inline void Simple(std::string_view title, std::string_view body, std::function<void()> ok = nullptr) {
  PopupViewer::ShowSimplePopup({std::string(title), std::string(body), std::move(ok)});
}

inline void OnClick(Component& owner, const Ref<Button>& button, std::function<void()> handler) {
  if (button) owner.Listen(button->clicked, std::move(handler));
}

inline std::string EntityLevel(const std::optional<EntityLevelInfo>& level) {
  return std::to_string(level && level->Level ? *level->Level : 0);
}

}  // namespace velkor::backend::clan_ui
