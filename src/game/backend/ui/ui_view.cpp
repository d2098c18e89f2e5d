/*
 * Window templates are turned into live windows and kept in a map under a key made from the
 * template's object id. A request to show looks the key up, then either reactivates the window
 * found or instantiates one under the root canvas and records it. Hiding deactivates a window and
 * leaves its entry, so its state survives until it is shown again. The static calls all go through
 * Instance, which makes the manager when there is none, so even a hide or a lookup can create it.
 */
#include "game/backend/ui/ui_view.h"

#include "engine/base/log.h"
#include "engine/scene/asset.h"
#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "engine/ui/ui_rect.h"
#include "game/backend/core/assets/prefabs.h"

namespace velkor::backend {
namespace {

const RegisterTypes<CanvasRoot, LoadingScreen, UIView> registered;

Ref<UIView> instance;

}  // namespace

void LoadingScreen::Describe(Fields& fields) { VELKOR_FIELDS(fields, CircleTransform, AnimationSpeed); }

void LoadingScreen::LateUpdate() {
  if (!CircleTransform) return;
  // Scaled by the frame's time, so the speed does not depend on the frame rate: at 360 degrees a
  // second, a frame of 0.02 seconds turns the mark by -7.2 degrees about z.
  const float degrees = -AnimationSpeed * Time::Delta();
  CircleTransform->SetLocalRotation(CircleTransform->LocalRotation() * Quat::AngleAxis(degrees, {0, 0, 1}));
}

UIView& UIView::Instance() {
  // The reference tests false once its component is destroyed, so the first call after a scene
  // load makes a new manager with an empty map.
  if (!instance) {
    instance = SceneObject::Create(InstanceName)->AddComponent<UIView>();
  }
  return *instance;
}

std::uint64_t UIView::IdOf(const Ref<SceneObject>& windowTemplate) {
  const ObjectId id = windowTemplate.Id();
  // The generation fills the high 32 bits and the index the low 32: generation 2 with index 5
  // gives 8589934597. The widening must come before the shift, since shifting a 32-bit value by 32
  // is undefined.
  return (std::uint64_t{id.generation} << 32) | id.index;
}

// The order of the search matters: the canvas already held, then one marked in the scene, even an
// inactive one, then the template file, and last the canvas of the common prefabs. A new canvas is
// made only when the first two fail.
Ref<SceneObject> UIView::RootWindow() {
  if (_rootWindow) return _rootWindow;
  if (const auto marked = FindComponent<CanvasRoot>(Search::IncludeInactive)) {
    _rootWindow = Ref<SceneObject>(marked->Node());
    return _rootWindow;
  }
  const std::string path = std::string(QRVScriptable::CONTENT_FOLDER) + std::string(CanvasPath);
  Ref<SceneObject> canvas;
  if (Assets::FindFile(path + ".template.json")) canvas = Assets::LoadTemplate(path);
  if (!canvas) canvas = QRVScriptable::Get<CommonPrefabs>().Canvas;
  _rootWindow = Instantiate(canvas);
  return _rootWindow;
}

Ref<SceneObject> UIView::ShowOrCreateWindows(const Ref<SceneObject>& windowTemplate) {
  if (!windowTemplate) return {};
  const auto id = IdOf(windowTemplate);
  // An entry whose window has been destroyed counts as absent; the code below makes a new window
  // and overwrites the entry.
  if (const auto found = WindowsDictionary.find(id); found != WindowsDictionary.end() && found->second) {
    const auto& window = found->second;
    if (window->GetComponent<UiRect>()) window->SetSiblingIndex(window->Parent() ? window->Parent()->ChildCount() : 0);
    window->SetActive(true);
    return window;
  }
  const auto window = Instantiate(windowTemplate, RootWindow());
  WindowsDictionary[id] = window;
  if (window && window->GetComponent<UiRect>() && window->Parent()) {
    window->SetSiblingIndex(window->Parent()->ChildCount());
  }
  return window;
}

Ref<SceneObject> UIView::ShowWindow(Ref<SceneObject> windowTemplate) {
  return Instance().ShowOrCreateWindows(windowTemplate);
}

void UIView::HideWindow(Ref<SceneObject> windowTemplate) { HideWindow(IdOf(windowTemplate)); }

void UIView::HideWindow(std::uint64_t id) {
  auto& windows = Instance().WindowsDictionary;
  const auto found = windows.find(id);
  if (found == windows.end()) {
    Log::Info("Window not found");
    return;
  }
  if (found->second) found->second->SetActive(false);
}

void UIView::HideAllWindows() {
  for (const auto& [id, window] : WindowsDictionary) {
    if (window) window->SetActive(false);
  }
}

void UIView::HideAll() { Instance().HideAllWindows(); }

Ref<SceneObject> UIView::GetInstance(Ref<SceneObject> windowTemplate) { return GetInstance(IdOf(windowTemplate)); }

Ref<SceneObject> UIView::GetInstance(std::uint64_t id) {
  const auto& windows = Instance().WindowsDictionary;
  const auto found = windows.find(id);
  return found == windows.end() ? Ref<SceneObject>() : found->second;
}

Ref<SceneObject> UIView::RootCanvas() { return Instance().RootWindow(); }

}  // namespace velkor::backend
