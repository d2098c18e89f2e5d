/*
 * Draws clan emblems and runs their editors, all from one `ClanIcons` set whose `DisplayMode`
 * picks the simple or the layered form. The icon lists feed the editors, which work with indexes,
 * while the tables built from them by `Initialize` serve the drawer, which looks pictures up by
 * id. `ClanAvatarSelector` hands the caller's record to the editor of the current mode. That
 * editor keeps a pointer to it, holds the player's choice as indexes, and turns them back into ids
 * when `GetAvatarInfo` is called.
 */
#include "game/backend/ui/clan/clan_avatars.h"

#include <algorithm>

#include "engine/scene/register.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/widgets/button.h"
#include "engine/ui/widgets/toggle.h"
#include "game/backend/core/assets/qrv_scriptable.h"
#include "game/backend/ui/popup_viewer.h"

namespace velkor::backend {
namespace {

const RegisterTypes<ClanPrefabs, ClanIcons, ClanAvatarDrawer, SimpleAvatarSelector, ComplexAvatarTab,
                    ComplexAvatarTabListener, ComplexAvatarSelector, ClanAvatarSelector>
    registered;

constexpr AvatarComplexPart ALL_PARTS[] = {AvatarComplexPart::BACKGROUND, AvatarComplexPart::FOREGROUND,
                                           AvatarComplexPart::EMBLEM};

void SetShown(const Ref<UiImage>& image, bool shown) {
  if (image) image->Node().SetActive(shown);
}

// Sets the colour along with the sprite, so an image that was tinted before goes back to white
// when no tint is given.
void Draw(const Ref<UiImage>& image, Ref<Sprite> sprite, Color tint = Color{1, 1, 1, 1}) {
  if (!image) return;
  image->sprite = sprite;
  image->color = tint;
}

/// The list index of the icon `id`, or 0 when it is empty or not listed.
int IndexOf(const std::vector<IconData>& icons, std::string_view id) {
  // Index 0 also stands for "not found", so an editor opens on the first icon then. With icons a,
  // b, c, the id "c" gives 2 and an unlisted "z" gives 0; callers must still check for an empty
  // list.
  if (id.empty()) return 0;
  const auto found = std::ranges::find(icons, id, &IconData::ID);
  return found == icons.end() ? 0 : static_cast<int>(found - icons.begin());
}

// Turns a failed load of the icon set into null, so the components here can test a pointer and go
// on without icons.
const ClanIcons* LoadIcons() {
  try {
    return &QRVScriptable::Get<ClanIcons>();
  } catch (const std::exception&) {
    return nullptr;
  }
}

}  // namespace

void ClanPrefabs::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, WindowLoader, ClanInviteResult, ClanRequestedUser, ClanMember, ClanTask, ColorButton);
}

// ---- the icon set ----

void ClanIcons::Describe(Fields& fields) {
  IconsData::Describe(fields);
  VELKOR_FIELDS(fields, DefaultAvatar, DisplayMode, Backgrounds, Foregrounds, Emblems, ColorsToSet);
}

void ClanIcons::Initialize() {
  // Clearing first lets `Initialize` run again without keeping old entries. `emplace` does not
  // overwrite, so of two icons with the same id the first one stays, the same one `IndexOf` finds.
  const auto fill = [](auto& table, const std::vector<IconData>& list) {
    table.clear();
    for (const auto& icon : list) table.emplace(icon.ID, icon.Sprite);
  };
  fill(SimpleIconsDictionary, AllSprites);
  fill(BackgroundIconsDictionary, Backgrounds);
  fill(ForegroundIconsDictionary, Foregrounds);
  fill(EmblemsIconsDictionary, Emblems);
}

// An empty or unknown id gives an empty reference. The table's `std::less<>` lets `find` take the
// view without building a string.
Ref<Sprite> ClanIcons::Lookup(const std::map<std::string, Ref<Sprite>, std::less<>>& table, std::string_view id) {
  if (id.empty()) return {};
  const auto found = table.find(id);
  return found == table.end() ? Ref<Sprite>() : found->second;
}

void ClanIcons::RemoveFrom(std::vector<IconData>& list, std::string_view id) {
  if (id.empty()) return;
  const auto found = std::ranges::find(list, id, &IconData::ID);
  if (found == list.end()) return;
  list.erase(found);
  list.shrink_to_fit();
}

Color ClanIcons::GetColorByIndex(int index) const {
  if (index < 0 || index >= static_cast<int>(ColorsToSet.size())) return Color{1, 1, 1, 1};
  return ColorsToSet[static_cast<std::size_t>(index)];
}

// ---- the drawer ----

void ClanAvatarDrawer::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, AvatarImage, BackgroundImage, ForegroundImage, EmblemImage);
}

// Sets `Icons` and `DisplayMode`, which `Load` depends on; a `Load` that comes earlier works with
// the defaults, simple mode and no icon set. The images of the unused form are hidden here, once,
// and `Load` does not change which are shown.
void ClanAvatarDrawer::Awake() {
  Icons = LoadIcons();
  DisplayMode = Icons ? Icons->DisplayMode : ClanAvatarViewMode::SIMPLE;
  const bool complex = DisplayMode == ClanAvatarViewMode::COMPLEX;
  SetShown(AvatarImage, !complex);
  for (const auto& layer : {BackgroundImage, ForegroundImage, EmblemImage}) SetShown(layer, complex);
  if (const auto button = GetComponent<Button>()) Listen(button->clicked, &ClanAvatarDrawer::ClickAvatar);
}

void ClanAvatarDrawer::Load(const std::string& clanId, const std::optional<ClanAvatarInfo>& avatar) {
  ClanID = clanId;
  ClanAvatar = avatar;
  if (DisplayMode == ClanAvatarViewMode::COMPLEX) {
    DisplayComplexIcon(avatar);
  } else {
    DisplaySimpleIcon(avatar);
  }
}

void ClanAvatarDrawer::DisplaySimpleIcon(const std::optional<ClanAvatarInfo>& avatar) {
  // The default picture stands for a clan with no avatar record or with an empty icon id.
  if (!avatar || avatar->SimpleIconID.empty() || !Icons) return DisplayDefaultAvatar();
  Draw(AvatarImage, Icons->GetSimpeIcon(avatar->SimpleIconID));
}

void ClanAvatarDrawer::DisplayComplexIcon(const std::optional<ClanAvatarInfo>& avatar) {
  // Takes a pointer to one of the three layer members, so one lambda reads them all. A missing
  // record or layer becomes a default `ColorAvatar`, so its image is still redrawn below and does
  // not keep the layer of the clan shown before.
  const auto layer = [&](const std::optional<ColorAvatar> ClanAvatarInfo::* part) {
    return avatar && (*avatar).*part ? *((*avatar).*part) : ColorAvatar{};
  };
  const auto background = layer(&ClanAvatarInfo::ComplexBackground);
  const auto foreground = layer(&ClanAvatarInfo::ComplexForeground);
  const auto emblem = layer(&ClanAvatarInfo::ComplexEmblem);
  if (!Icons) return;
  Draw(BackgroundImage, Icons->GetBackgroundIcon(background.AvatarID), Icons->GetColorByIndex(background.ColorID));
  Draw(ForegroundImage, Icons->GetForegroundIcon(foreground.AvatarID), Icons->GetColorByIndex(foreground.ColorID));
  Draw(EmblemImage, Icons->GetEmblemIcon(emblem.AvatarID), Icons->GetColorByIndex(emblem.ColorID));
}

void ClanAvatarDrawer::DisplayDefaultAvatar() { Draw(AvatarImage, Icons ? Icons->DefaultAvatar : Ref<Sprite>()); }

void ClanAvatarDrawer::ClickAvatar() {
  // Before `Load` has given an id, a press does nothing.
  if (!ClanID.empty()) PopupViewer::ShowClanInfo(ClanID);
}

// ---- the single-icon editor ----

void SimpleAvatarSelector::Describe(Fields& fields) { VELKOR_FIELDS(fields, AvatarHolder, Left, Right); }

void SimpleAvatarSelector::Awake() {
  if (Left) Listen(Left->clicked, &SimpleAvatarSelector::SelectLeftHandler);
  if (Right) Listen(Right->clicked, &SimpleAvatarSelector::SelectRightHandler);
}

// Copies the icon list but keeps a pointer to `avatar`. The record itself stays unchanged until
// `GetAvatarInfo` writes the chosen id into it.
void SimpleAvatarSelector::Load(const std::vector<IconData>& icons, ClanAvatarInfo& avatar) {
  AvatarInfo = &avatar;
  Icons = icons;
  SelectIndex = IndexOf(Icons, avatar.SimpleIconID);
  if (!Icons.empty()) DisplayFromIndex(SelectIndex);
}

void SimpleAvatarSelector::DisplayFromIndex(int index) {
  if (index < 0 || index >= static_cast<int>(Icons.size())) return;
  Draw(AvatarHolder, Icons[static_cast<std::size_t>(index)].Sprite);
}

void SimpleAvatarSelector::SelectRightHandler() {
  // The size is cast before 1 is taken off, so an empty list gives -1 instead of a huge unsigned
  // number. With three icons, stepping stops at index 2.
  if (Icons.empty() || SelectIndex >= static_cast<int>(Icons.size()) - 1) return;
  DisplayFromIndex(++SelectIndex);
}

void SimpleAvatarSelector::SelectLeftHandler() {
  if (SelectIndex <= 0) return;
  DisplayFromIndex(--SelectIndex);
}

// Writes to the loaded record, or to `_own` before any `Load`, and returns a copy. The index needs
// no check here because `Load` and the two handlers keep it inside a list that is not empty. An id
// that was not in the list is replaced by the first icon's, even if the player pressed nothing.
ClanAvatarInfo SimpleAvatarSelector::GetAvatarInfo() {
  auto& avatar = AvatarInfo ? *AvatarInfo : _own;
  avatar.SimpleIconID = Icons.empty() ? std::string() : Icons[static_cast<std::size_t>(SelectIndex)].ID;
  return avatar;
}

// ---- the layered editor ----

void ComplexAvatarTab::Describe(Fields& fields) { VELKOR_FIELDS(fields, TabType); }

void ComplexAvatarTabListener::Describe(Fields& fields) { VELKOR_FIELDS(fields, AllTabs); }

void ComplexAvatarTabListener::Awake() {
  for (const auto& tab : AllTabs) {
    if (const auto toggle = tab ? tab->GetComponent<Toggle>() : Ref<Toggle>()) {
      Listen(toggle->changed, &ComplexAvatarTabListener::OnToggleSelected);
    }
  }
}

// The signal carries just on or off, not which toggle sent it, so the tabs are searched for the
// first one that is on. The "off" of the tab being left is ignored.
void ComplexAvatarTabListener::OnToggleSelected(bool on) {
  if (!on) return;
  for (const auto& tab : AllTabs) {
    const auto toggle = tab ? tab->GetComponent<Toggle>() : Ref<Toggle>();
    if (!toggle || !toggle->IsOn()) continue;
    // Stored before the signal is raised, so listeners that read `ActiveTab` see the new layer. A
    // tab without a `ComplexAvatarTab` leaves the previous layer active.
    if (const auto part = tab->GetComponent<ComplexAvatarTab>()) ActiveTab = part->GetTabType();
    OnTabSelected(ActiveTab);
    return;
  }
}

void ComplexAvatarSelector::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, BackgroundHolder, ForegroundHolder, EmblemHolder, TabListener, ColorButtonsRoot, Left, Right);
}

void ComplexAvatarSelector::Awake() {
  // Must come before `DrawColorTable`, which makes no buttons while `Icons` is null.
  Icons = LoadIcons();
  if (Left) Listen(Left->clicked, &ComplexAvatarSelector::SelectLeftHandler);
  if (Right) Listen(Right->clicked, &ComplexAvatarSelector::SelectRightHandler);
  if (TabListener) Listen(TabListener->OnTabSelected, &ComplexAvatarSelector::OnChangeComplexPart);
  DrawColorTable();
}

// Adds one button per palette colour under the root and removes none, so a second call would add a
// second row of them.
void ComplexAvatarSelector::DrawColorTable() {
  if (!Icons || !ColorButtonsRoot) return;
  const auto& prefabs = QRVScriptable::Get<ClanPrefabs>();
  for (int index = 0; index < static_cast<int>(Icons->ColorsToSet.size()); ++index) {
    const auto button = prefabs.ColorButton ? Instantiate(prefabs.ColorButton, ColorButtonsRoot) : Ref<SceneObject>();
    if (!button) return;
    button->SetName(fmt::format("Colour{}", index + 1));
    if (const auto image = button->GetComponent<UiImage>())
      image->color = Icons->ColorsToSet[static_cast<std::size_t>(index)];
    if (const auto press = button->GetComponent<Button>()) {
      // `index` is captured by value because the loop goes on changing it. The layer is read at
      // the time of the press, so one set of buttons serves all three tabs.
      Listen(press->clicked, [this, index] {
        const auto part = TabListener ? TabListener->ActiveTab : AvatarComplexPart::BACKGROUND;
        ColorsIndex[part] = index;
        DrawAvatarColor(part);
      });
    }
  }
}

Ref<UiImage> ComplexAvatarSelector::Holder(AvatarComplexPart part) const {
  switch (part) {
    case AvatarComplexPart::BACKGROUND: return BackgroundHolder;
    case AvatarComplexPart::FOREGROUND: return ForegroundHolder;
    case AvatarComplexPart::EMBLEM: return EmblemHolder;
  }
  return {};
}

// Returns a reference into the loaded record, or into `_own` before `Load`, so assigning to the
// result edits that record directly. The background also serves as the fallback for a value
// outside the enum.
std::optional<ColorAvatar>& ComplexAvatarSelector::Layer(AvatarComplexPart part) {
  auto& avatar = AvatarInfo ? *AvatarInfo : _own;
  switch (part) {
    case AvatarComplexPart::FOREGROUND: return avatar.ComplexForeground;
    case AvatarComplexPart::EMBLEM: return avatar.ComplexEmblem;
    case AvatarComplexPart::BACKGROUND: break;
  }
  return avatar.ComplexBackground;
}

void ComplexAvatarSelector::Load(const std::vector<IconData>& backgrounds, const std::vector<IconData>& foregrounds,
                                 const std::vector<IconData>& emblems, ClanAvatarInfo& avatar) {
  // Set first, because `Layer` below picks its record by this pointer.
  AvatarInfo = &avatar;
  IconsPreset = {{AvatarComplexPart::BACKGROUND, backgrounds},
                 {AvatarComplexPart::FOREGROUND, foregrounds},
                 {AvatarComplexPart::EMBLEM, emblems}};
  IconsIndex.clear();
  ColorsIndex.clear();
  // A palette of 8 gives 7, so a stored colour 12 becomes 7 and -1 becomes 0. An empty palette
  // gives -1, raised to 0 below because `std::clamp` needs an upper bound not under the lower.
  // `Awake` must have set `Icons` by now, or all colours fall to 0.
  const int lastColor = Icons ? static_cast<int>(Icons->ColorsToSet.size()) - 1 : 0;
  for (const auto part : ALL_PARTS) {
    auto& layer = Layer(part);
    // A layer the record lacks is created in the caller's record already at this point, not just
    // on `GetAvatarInfo`.
    if (!layer) layer = ColorAvatar{};
    IconsIndex[part] = IndexOf(IconsPreset[part], layer->AvatarID);
    // A colour outside the palette, a negative one above all, is the palette's nearest.
    ColorsIndex[part] = std::clamp(layer->ColorID, 0, std::max(lastColor, 0));
  }
  // The preview shows the whole emblem at once: every layer's picture, not only the open tab's.
  for (const auto part : ALL_PARTS) {
    // A layer without icons skips its picture but still gets its colour from the next call.
    if (!IconsPreset[part].empty()) DisplayFromPart(part);
    DrawAvatarColor(part);
  }
}

void ComplexAvatarSelector::DisplayFromPart(AvatarComplexPart part) {
  // Indexing the maps adds an empty list or a 0 for a part not seen yet, so this also works before
  // `Load`: 0 is not below a size of 0, and the picture stays as it is.
  const auto& icons = IconsPreset[part];
  const int index = IconsIndex[part];
  if (index >= 0 && index < static_cast<int>(icons.size())) {
    if (const auto holder = Holder(part)) holder->sprite = icons[static_cast<std::size_t>(index)].Sprite;
  }
  DrawAvatarColor(part);
}

void ComplexAvatarSelector::DrawAvatarColor(AvatarComplexPart part) {
  const auto holder = Holder(part);
  if (!holder) return;
  if (!Icons || Icons->ColorsToSet.empty()) {
    holder->color = Color{1, 1, 1, 1};
    return;
  }
  // Clamps again, since a press or `Load` may not have set this part's index and the palette is
  // read afresh on each call.
  const int last = static_cast<int>(Icons->ColorsToSet.size()) - 1;
  holder->color = Icons->ColorsToSet[static_cast<std::size_t>(std::clamp(ColorsIndex[part], 0, last))];
}

void ComplexAvatarSelector::SelectRightHandler() {
  // Without a tab listener the arrows edit the background, as the colour buttons do.
  const auto part = TabListener ? TabListener->ActiveTab : AvatarComplexPart::BACKGROUND;
  const int count = static_cast<int>(IconsPreset[part].size());
  if (count == 0 || IconsIndex[part] >= count - 1) return;
  ++IconsIndex[part];
  DisplayFromPart(part);
}

void ComplexAvatarSelector::SelectLeftHandler() {
  const auto part = TabListener ? TabListener->ActiveTab : AvatarComplexPart::BACKGROUND;
  if (IconsPreset[part].empty() || IconsIndex[part] <= 0) return;
  --IconsIndex[part];
  DisplayFromPart(part);
}

// Redraws the layer of the opened tab from its stored indexes; each layer keeps its own, so
// switching tabs loses no choice.
void ComplexAvatarSelector::OnChangeComplexPart(AvatarComplexPart part) {
  if (!IconsPreset[part].empty()) DisplayFromPart(part);
}

// Writes all three layers back, not just the open tab's. A layer with no icons gets an empty id
// but keeps its colour index, and an id that `Load` did not find becomes that of the first icon.
ClanAvatarInfo ComplexAvatarSelector::GetAvatarInfo() {
  for (const auto part : ALL_PARTS) {
    auto& layer = Layer(part);
    if (!layer) layer = ColorAvatar{};
    const auto& icons = IconsPreset[part];
    const int index = IconsIndex[part];
    layer->AvatarID = index >= 0 && index < static_cast<int>(icons.size()) ? icons[static_cast<std::size_t>(index)].ID
                                                                           : std::string();
    layer->ColorID = ColorsIndex[part];
  }
  return AvatarInfo ? *AvatarInfo : _own;
}

// ---- the switch ----

void ClanAvatarSelector::Describe(Fields& fields) { VELKOR_FIELDS(fields, SimpleSelector, ComplexSelector); }

// Falls back to simple without an icon set, as the drawer does, so both agree on the form.
ClanAvatarViewMode ClanAvatarSelector::Mode() const {
  const auto* icons = LoadIcons();
  return icons ? icons->DisplayMode : ClanAvatarViewMode::SIMPLE;
}

void ClanAvatarSelector::Load(ClanAvatarInfo& avatar) {
  const auto mode = Mode();
  if (SimpleSelector) SimpleSelector->Node().SetActive(mode == ClanAvatarViewMode::SIMPLE);
  if (ComplexSelector) ComplexSelector->Node().SetActive(mode == ClanAvatarViewMode::COMPLEX);
  const auto* icons = LoadIcons();
  // Without the icon set the simple editor is shown but not loaded, so it does not take hold of
  // `avatar`.
  if (!icons) return;
  if (mode == ClanAvatarViewMode::COMPLEX) {
    if (ComplexSelector) ComplexSelector->Load(icons->Backgrounds, icons->Foregrounds, icons->Emblems, avatar);
  } else if (SimpleSelector) {
    SimpleSelector->Load(icons->AllSprites, avatar);
  }
}

// Asks the editor that `Load` filled, as long as the mode has not changed in between. If that
// editor is not assigned, the result is a default record, not the one passed to `Load`.
ClanAvatarInfo ClanAvatarSelector::GetAvatarInfo() {
  if (Mode() == ClanAvatarViewMode::COMPLEX)
    return ComplexSelector ? ComplexSelector->GetAvatarInfo() : ClanAvatarInfo{};
  return SimpleSelector ? SimpleSelector->GetAvatarInfo() : ClanAvatarInfo{};
}

}  // namespace velkor::backend
