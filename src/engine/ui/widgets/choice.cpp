/*
 * Lets the player pick one of several options, by stepping through them or from a popup list. Both
 * ways end in SetIndex, which keeps the index in range, updates the caption and signals a change.
 * A dropdown builds its list anew from the templates when it opens and destroys it on closing.
 */
#include "engine/ui/widgets/choice.h"

#include "engine/scene/register.h"
#include "engine/ui/canvas.h"
#include "engine/ui/layout.h"
#include "engine/ui/localization.h"
#include "engine/ui/text.h"
#include "engine/ui/ui.h"
#include "engine/ui/widgets/button.h"
#include "engine/ui/widgets/scroll_view.h"

namespace velkor {
namespace {

const RegisterTypes<Selector, Dropdown> registered;

constexpr int POPUP_ORDER = 30000;
constexpr float LIST_GAP = 8;
constexpr float BEYOND_ANY_SCREEN = 20000;

}  // namespace

void Choice::Describe(Fields& fields) {
  Selectable::Describe(fields);
  VELKOR_FIELDS(fields, caption, _options, _index);
}

void Choice::Awake() {
  Selectable::Awake();
  Listen(Localization::LocaleChanged(), &Choice::Show);
  Show();
}

void Choice::SetOptions(std::vector<std::string> options) {
  _options = std::move(options);
  // Silent even if the index has to move: 5 becomes 2 when three options remain.
  SetIndex(_index, Notify::No);
}

void Choice::SetIndex(int index, Notify notify) {
  // The outer max makes the index 0, not -1, for an empty list; Show then finds no option and
  // clears the caption.
  index = std::max(0, std::min(index, static_cast<int>(_options.size()) - 1));
  const bool differs = std::exchange(_index, index) != index;
  Show();
  if (differs && notify == Notify::Yes) changed(index);
}

void Choice::ShowCaption(std::string_view text) {
  if (caption) caption->SetText(text);
}

void Choice::Show() {
  ShowCaption(_index >= 0 && _index < std::ssize(_options) ? Localization::Get(_options[_index]) : "");
}

void Selector::Describe(Fields& fields) {
  Choice::Describe(fields);
  VELKOR_FIELDS(fields, previous, next, loop);
}

void Selector::Awake() {
  Choice::Awake();
  if (previous) Listen(previous->clicked, [this] { Step(-1); });
  if (next) Listen(next->clicked, [this] { Step(1); });
}

void Selector::Step(int steps) {
  if (Options().empty() || !IsInteractable()) return;
  // Stepping back from 0 of 4 options gives 3 with `loop`; without it SetIndex holds the index at
  // 0.
  SetIndex(loop ? Modulo(Index() + steps, static_cast<int>(Options().size())) : Index() + steps);
}

bool Selector::OnNavigate(Vec2 direction) {
  if (direction.x == 0) return false;
  Step(direction.x > 0 ? 1 : -1);
  // Sideways input counts as used even at the end of the options.
  return true;
}

void Dropdown::Describe(Fields& fields) {
  Choice::Describe(fields);
  VELKOR_FIELDS(fields, listTemplate, itemTemplate, maxListHeight);
}

void Dropdown::OnSubmit() {
  if (!IsInteractable()) return;
  Ui::Activated()(*this);
  Open();
}

bool Dropdown::OnCancel() {
  const bool wasOpen = IsOpen();
  Close();
  // Reports whether there was a list to close, so that an unused cancel can go on to
  // `Ui::Cancelled`.
  return wasOpen;
}

void Dropdown::OnDisable() {
  Choice::OnDisable();
  // Unlike Close, this leaves the focus alone, as the control is being disabled.
  Destroy(std::exchange(_popup, {}));
}

void Dropdown::Open() {
  if (IsOpen() || !listTemplate || !itemTemplate || Options().empty()) return;
  _popup = UiRect::Create("Popup", Node())->Node();
  _popup->AddComponent<LayoutElement>()->ignore = true;
  _popup->AddComponent<Canvas>()->order = POPUP_ORDER;

  const auto outside = UiRect::Create("Outside", _popup);
  outside->SetSize({BEYOND_ANY_SCREEN, BEYOND_ANY_SCREEN});
  const auto dismiss = outside->Node().AddComponent<PointerRelay>();
  dismiss->Listen(dismiss->pressed, [this](const PointerEvent&) { Close(); });
  for (auto* swallowed : {&dismiss->dragged, &dismiss->scrolled})
    dismiss->Listen(*swallowed, [](const PointerEvent&) {});

  const auto list = Instantiate(listTemplate, _popup);
  const auto view = list->GetComponentInChildren<ScrollView>();
  Ref<Button> current;
  for (int i = 0; i < std::ssize(Options()); ++i) {
    const auto item = Instantiate(itemTemplate, view->content)->GetComponent<Button>();
    item->SetLabel(Localization::Get(Options()[i]));
    item->SetSelected(i == Index());
    item->Listen(item->clicked, [this, i] {
      // Closing first means that listeners to `changed` find the list gone.
      Close();
      SetIndex(i);
    });
    if (i == Index()) current = item;
  }
  PlaceList(*list, Min(maxListHeight, Layout::PreferredHeight(*view->content)));
  // The items need their final places before Reveal can scroll to one.
  Layout::Rebuild(*list);
  if (current) view->Reveal(current->Node());
  Ui::SetFocus(current);
}

/// Below the control, or above it where there is more room.
void Dropdown::PlaceList(SceneObject& list, float height) {
  UiRect& rect = UiRect::Of(Node());
  // Local distance from the screen's bottom to the control's, less one gap beside the control and
  // one at the screen's edge.
  const float below = rect.LocalRect().y - rect.ScreenToLocal({}).y - 2 * LIST_GAP;
  const float above = rect.ScreenToLocal(Ui::ScreenSize()).y - rect.LocalRect().Max().y - 2 * LIST_GAP;
  // A list of 400 with 284 below and 500 above goes up; with 200 above it drops and is cut to 284.
  const bool drops = height <= below || below >= above;
  height = Min(height, drops ? below : above);
  const float side = drops ? 0 : 1, bottom = drops ? -LIST_GAP - height : LIST_GAP;
  // Holds on to the whole lower or upper edge, so the list is as wide as the control. Dropping
  // with height 200, it spans -208 to -8 from that edge.
  UiRect::Of(list).SetAnchors({{0, side}, {1, side}});
  UiRect::Of(list).SetOffsets({0, bottom}, {0, bottom + height});
}

void Dropdown::Close() {
  // Keeps a cancel on a closed dropdown from setting the focus.
  if (!IsOpen()) return;
  _popup->SetActive(false);
  Destroy(std::exchange(_popup, {}));
  Ui::SetFocus(this);
}

}  // namespace velkor
