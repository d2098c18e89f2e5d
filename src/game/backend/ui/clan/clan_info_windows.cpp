// Founding a clan, finding one by name, and the clan's details that its leaders edit.

#include "game/backend/ui/clan/clan_windows.h"

#include <fmt/format.h>

#include "engine/ui/localization.h"
#include "engine/ui/widgets/slider.h"
#include "engine/ui/widgets/text_field.h"
#include "engine/ui/widgets/toggle.h"
#include "game/backend/ui/clan/clan_avatars.h"
#include "game/backend/ui/clan/clan_window_parts.h"
#include "game/backend/ui/profile/profile_windows.h"

namespace velkor::backend {

using namespace clan_ui;

// ---- founding ----

void CreateClanForm::Describe(Fields& fields) {
  DescribeBase(fields);
  VELKOR_FIELDS(fields, NameInput, DescriptionInput, AvatarSelector, VisibilityToggle, CreateButton);
}

void CreateClanForm::Awake() {
  ClanScreenBase::Awake();
  QRVClan = &ClanModule();
  OnClick(*this, CreateButton, [this] { CreateClan(); });
}

// Returns the form to a fresh draft. The button is enabled again here because CreateClan disables
// it while a request is out, and the avatar is rebuilt from defaults so that no earlier design
// carries over.
void CreateClanForm::Load() {
  if (CreateButton) CreateButton->interactable = true;
  // A new emblem starts in three colours of the palette, so that its layers stand apart from the first.
  _avatar = ClanAvatarInfo{};
  _avatar.ComplexBackground = ColorAvatar{"", 0};
  _avatar.ComplexForeground = ColorAvatar{"", 5};
  _avatar.ComplexEmblem = ColorAvatar{"", 7};
  if (AvatarSelector) AvatarSelector->Load(_avatar);
}

// Tells the player about bad input itself, so the caller only has to stop. A missing field counts
// as an empty one: a filled name with an empty description gives false and the popup.
bool CreateClanForm::ValidInputs() {
  const bool valid = NameInput && DescriptionInput && !NameInput->Value().empty() && !DescriptionInput->Value().empty();
  if (!valid) Simple(Localization::Get(ClanTXTHandler::ErrorTitle), Localization::Get(ClanTXTHandler::InvalidInput));
  return valid;
}

void CreateClanForm::CreateClan() {
  // The fields are checked first, so they are known to exist when read below. The button's state
  // then blocks a second request while one is pending.
  if (!ValidInputs() || (CreateButton && !CreateButton->interactable)) return;
  QRVCreateClanRequest request;
  request.DisplayName = NameInput->Value();
  request.Description = DescriptionInput->Value();
  request.AvatarInfo = AvatarSelector ? AvatarSelector->GetAvatarInfo() : ClanAvatarInfo{};
  // Only a toggle that exists and is off gives BY_REQUEST; a form without the toggle founds an
  // open clan.
  request.Visibility =
      VisibilityToggle && !VisibilityToggle->IsOn() ? ClanVisibility::BY_REQUEST : ClanVisibility::OPEN;
  // Disabled before the call, not after: if the answer came back within the call, disabling
  // afterwards would undo the callback's enabling and leave the button dead.
  if (CreateButton) CreateButton->interactable = false;
  QRVClan->CreateClan(request, [self = Ref<CreateClanForm>(this)](const QRVCreateClanResult& result) {
    if (!self) return;
    // Enabled ahead of the error check, so that a refused name can be corrected and sent again.
    if (self->CreateButton) self->CreateButton->interactable = true;
    if (!result.IsSuccess) return Simple(Localization::Get(ClanTXTHandler::ErrorTitle), result.Error.Message);
    // Going back is handed to the popup as its action instead of being done here, so the form
    // stays behind the message. The Ref is tested again because time passes between the two.
    Simple(Localization::Get(ClanTXTHandler::SuccessTitle), Localization::Get(ClanTXTHandler::ClanCreated), [self] {
      if (self) self->BackHandler();
    });
  });
}

// ---- one clan ----

void ClanInfoForm::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, DisplayName, Members, Level, Description, RequestButton, JoinButton, Avatar);
}

void ClanInfoForm::Awake() {
  Clan = &ClanModule();
  Profile = &ProfileModule();
  OnClick(*this, RequestButton, [this] { SendJoinRequest(); });
  OnClick(*this, JoinButton, [this] { JoinHandler(); });
}

// Keeps a copy of the entity, because both button handlers take the clan ID from Entity when
// pressed, long after this call has returned.
void ClanInfoForm::Display(const ClanEntity& entity) {
  Entity = entity;
  SetText(DisplayName, entity.DisplayName);
  SetText(Description, entity.Description);
  SetText(Members, std::to_string(entity.MembersCount));
  SetText(Level, EntityLevel(entity.LevelInfo));
  // The player's own clan offers neither button. For another clan the visibility picks one:
  // BY_REQUEST shows RequestButton, OPEN shows JoinButton.
  const bool own = Profile && entity.ClanID == Profile->ClanID();
  SetShown(RequestButton, entity.Visibility == ClanVisibility::BY_REQUEST && !own);
  SetShown(JoinButton, entity.Visibility == ClanVisibility::OPEN && !own);
  if (Avatar) Avatar->Load(entity.ClanID, entity.Avatar);
}

void ClanInfoForm::SendJoinRequest() {
  Clan->SendJoinRequest(Entity.ClanID, [self = Ref<ClanInfoForm>(this)](const QRVBaseResult& result) {
    // A success hides the button, so the same request is not sent twice from this view; a failure
    // leaves it for another try.
    if (self) SetShown(self->RequestButton, !result.IsSuccess);
    if (!result.IsSuccess) return Simple(Localization::Get(ClanTXTHandler::ErrorTitle), result.Error.Message);
    Simple(Localization::Get(ClanTXTHandler::SuccessTitle), Localization::Get(ClanTXTHandler::ClanSendJoin));
  });
}

void ClanInfoForm::JoinHandler() {
  Clan->JoinToClan(Entity.ClanID, [self = Ref<ClanInfoForm>(this)](const QRVJoinToClanResult& result) {
    if (self) SetShown(self->JoinButton, !result.IsSuccess);
    if (!result.IsSuccess) return Simple(Localization::Get(ClanTXTHandler::ErrorTitle), result.Error.Message);
    Simple(Localization::Get(ClanTXTHandler::SuccessTitle), Localization::Get(ClanTXTHandler::JoinClan));
    // Tells the listener that the player now has a clan; ClanSearchForm answers by going back. It
    // is skipped when the form is gone, though the message above still shows.
    if (self) self->OnJoin();
  });
}

void ClanSearchForm::Describe(Fields& fields) {
  DescribeBase(fields);
  VELKOR_FIELDS(fields, SearchInput, SearchButton, ClanInfo);
}

void ClanSearchForm::Awake() {
  ClanScreenBase::Awake();
  QRVClan = &ClanModule();
  OnClick(*this, SearchButton, [this] { OnSearch(); });
  // Submitting the text field and pressing the button run the same search.
  if (SearchInput) Listen(SearchInput->submitted, [this] { OnSearch(); });
  if (ClanInfo) Listen(ClanInfo->OnJoin, [this] { BackHandler(); });
}

// The clan panel stays hidden until a search succeeds, so an empty or earlier result is not on
// view when the form opens.
void ClanSearchForm::Load() { SetShown(ClanInfo, false); }

void ClanSearchForm::OnDisable() {
  if (SearchInput) SearchInput->SetValue("", Notify::No);
}

void ClanSearchForm::OnSearch() {
  // An empty name sends nothing and shows no message.
  if (!SearchInput || SearchInput->Value().empty()) return;
  QRVClan->SearchClanByName(SearchInput->Value(), [self = Ref<ClanSearchForm>(this)](const QRVGetClanEntityResult& r) {
    if (self) self->OnGetClan(r);
  });
}

void ClanSearchForm::OnGetClan(const QRVGetClanEntityResult& result) {
  // A failed search returns before the panel is touched, so a clan found earlier stays on view.
  if (!result.IsSuccess) return PopupViewer::ShowSvcError(result.Error);
  SetShown(ClanInfo, true);
  // A success that carries no entity is drawn as a default one, with empty texts, instead of
  // leaving the last clan in the panel.
  if (ClanInfo) ClanInfo->Display(result.ClanEntity.value_or(ClanEntity{}));
}

// ---- the clan's details ----

void ClanMetaScreen::Describe(Fields& fields) {
  DescribeBase(fields);
  VELKOR_FIELDS(fields, InfoPanel, EditAvatarPanel, DisplayName, Members, Description, Level, Expirience, ExpSlider,
                Avatar, IsOpen, AvatarSelector, EditName, EditDescription, EditAvatar, SaveAvatar, CancelAvatar);
}

void ClanMetaScreen::Awake() {
  ClanScreenBase::Awake();
  Clan = &ClanModule();
  Profile = &ProfileModule();
  if (IsOpen) Listen(IsOpen->changed, &ClanMetaScreen::OnVisibilityChange);
  OnClick(*this, EditName, [this] { EditDisplayNameHandler(); });
  OnClick(*this, EditDescription, [this] { EditDescriptionHandler(); });
  OnClick(*this, EditAvatar, [this] { EditAvatarHandler(); });
  OnClick(*this, SaveAvatar, [this] { SaveAvatarHandler(); });
  OnClick(*this, CancelAvatar, [this] { CancelAvatarHandler(); });
}

void ClanMetaScreen::Load() {
  // Both panels are hidden until the answer comes, which also closes an avatar edit left open. On
  // failure they stay hidden and only the error shows.
  SetShown(InfoPanel, false);
  SetShown(EditAvatarPanel, false);
  Clan->GetClanFullInformation(Profile->ClanID(),
                               [self = Ref<ClanMetaScreen>(this)](const QRVGetClanFullInfoResult& r) {
                                 if (!r.IsSuccess) return PopupViewer::ShowSvcError(r.Error);
                                 if (!self) return;
                                 SetShown(self->InfoPanel, true);
                                 self->Display(r.Info);
                               });
}

void ClanMetaScreen::Display(const ClanFullInfo& info) {
  // ClanInfo is the last state known to be accepted: the edit handlers start from it, compare new
  // input with it, fall back to it on failure and update it on success.
  ClanInfo = info;
  SetText(DisplayName, info.DisplayName);
  SetText(Description, info.Description);
  SetText(Members, std::to_string(info.MembersCount));
  // Set without notifying, since a change event would run OnVisibilityChange and send an update to
  // the clan merely for drawing it.
  if (IsOpen) IsOpen->SetOn(info.Visibility == ClanVisibility::OPEN, Notify::No);
  DisplayLevel(info.LevelInfo);
  if (Avatar) Avatar->Load(info.ClanID, info.AvatarInfo);
}

// The numbers are shown as totals, while the bar shows progress within the current level. With a
// previous threshold of 100, a next one of 300 and 150 earned, the text reads 150/300 and the bar
// stands at (150 - 100) / 200 = 0.25.
void ClanMetaScreen::DisplayLevel(const LevelInfo& level) {
  SetText(Level, std::to_string(level.CurrentLevel));
  SetText(Expirience, fmt::format("{}/{}", level.CurrentExp, level.NextLevelExp));
  // Cast to double before the subtraction, so that the division below keeps its fraction. A span
  // of zero or less means there is no next level to measure against.
  const double span = static_cast<double>(level.NextLevelExp) - level.PrevLevelExp;
  // At the top level the bar stands full; before any level data, empty.
  const double share = span > 0 ? (static_cast<double>(level.CurrentExp) - level.PrevLevelExp) / span
                                : (level.CurrentExp > 0 ? 1.0 : 0.0);
  if (ExpSlider) ExpSlider->SetValue(static_cast<float>(share), Notify::No);
}

void ClanMetaScreen::EditDisplayNameHandler() {
  EditTextPopupRequest request;
  request.Title = Localization::Get(ClanTXTHandler::EditNameTitle);
  request.InitialInput = ClanInfo.DisplayName;
  request.SaveAction = [self = Ref<ClanMetaScreen>(this)](const std::string& name) {
    // An unchanged name is not sent.
    if (!self || name == self->ClanInfo.DisplayName) return;
    // The label and ClanInfo change only once the update is accepted; on failure the label is set
    // from ClanInfo, which still holds the old name. The closure copies the name, as the popup's
    // string is only borrowed by reference.
    self->Clan->UpdateClanDisplayName(name, [self, name](const QRVBaseResult& result) {
      if (!self) return;
      if (!result.IsSuccess) {
        SetText(self->DisplayName, self->ClanInfo.DisplayName);
        return PopupViewer::ShowSvcError(result.Error);
      }
      self->ClanInfo.DisplayName = name;
      SetText(self->DisplayName, name);
    });
  };
  PopupViewer::ShowEditTextPopup(request);
}

void ClanMetaScreen::EditDescriptionHandler() {
  EditTextPopupRequest request;
  request.Title = Localization::Get(ClanTXTHandler::EditDescriptionTitle);
  request.InitialInput = ClanInfo.Description;
  // Follows the same steps as the name edit: unchanged text is dropped, and the cached description
  // moves only on success.
  request.SaveAction = [self = Ref<ClanMetaScreen>(this)](const std::string& text) {
    if (!self || text == self->ClanInfo.Description) return;
    self->Clan->UpdateClanDescription(text, [self, text](const QRVBaseResult& result) {
      if (!self) return;
      if (!result.IsSuccess) {
        SetText(self->Description, self->ClanInfo.Description);
        return PopupViewer::ShowSvcError(result.Error);
      }
      self->ClanInfo.Description = text;
      SetText(self->Description, text);
    });
  };
  PopupViewer::ShowEditTextPopup(request);
}

void ClanMetaScreen::EditAvatarHandler() {
  SetShown(InfoPanel, false);
  SetShown(EditAvatarPanel, true);
  // Editing works on a copy, so ClanInfo keeps the current avatar until a save succeeds. A clan
  // without one starts from a default avatar.
  _editing = ClanInfo.AvatarInfo.value_or(ClanAvatarInfo{});
  if (AvatarSelector) AvatarSelector->Load(_editing);
}

void ClanMetaScreen::SaveAvatarHandler() {
  // The panels switch back at once, before the answer. Until it comes, and after a failure, the
  // info panel keeps showing the old avatar.
  SetShown(InfoPanel, true);
  SetShown(EditAvatarPanel, false);
  // Without a selector nothing could be edited, so the copy taken on opening is sent.
  const auto avatar = AvatarSelector ? AvatarSelector->GetAvatarInfo() : _editing;
  Clan->UpdateClanAvatar(avatar, [self = Ref<ClanMetaScreen>(this), avatar](const QRVBaseResult& result) {
    if (!result.IsSuccess) return PopupViewer::ShowSvcError(result.Error);
    if (!self) return;
    self->ClanInfo.AvatarInfo = avatar;
    if (self->Avatar) self->Avatar->Load(self->ClanInfo.ClanID, avatar);
  });
}

// Nothing needs undoing, because ClanInfo was not touched and the next edit loads the selector
// from it again.
void ClanMetaScreen::CancelAvatarHandler() {
  SetShown(InfoPanel, true);
  SetShown(EditAvatarPanel, false);
}

// The toggle has already moved when this runs, so a success only records the value and a failure
// has to move it back. Turning it on and being refused sets it to off again.
void ClanMetaScreen::OnVisibilityChange(bool on) {
  const auto visibility = on ? ClanVisibility::OPEN : ClanVisibility::BY_REQUEST;
  Clan->UpdateClanVisibility(visibility, [self = Ref<ClanMetaScreen>(this), on, visibility](const QRVBaseResult& r) {
    if (!self) return;
    if (r.IsSuccess) {
      self->ClanInfo.Visibility = visibility;
      return;
    }
    // Without notifying, for a change event here would call this handler again and send a second
    // update.
    if (self->IsOpen) self->IsOpen->SetOn(!on, Notify::No);
    PopupViewer::ShowSvcError(r.Error);
  });
}

}  // namespace velkor::backend
