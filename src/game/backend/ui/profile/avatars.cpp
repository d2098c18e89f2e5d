/*
 * Draws players' avatars and lets the player change their own. The configured display option picks
 * the route: a fixed default picture, a sprite looked up by avatar id, or a PNG downloaded from an
 * address and optionally cached. A drawer falls back to the default when a lookup, download or
 * decode fails, and drops its downloads when it is disabled. The grid asks the profile module for
 * the avatar states, and selecting or buying one redraws it from the table in the reply. The
 * avatar section switches on the grid or the address form to suit the same option.
 */
#include "game/backend/ui/profile/avatars.h"

#include <cctype>

#include "engine/base/log.h"
#include "engine/net/http_client.h"
#include "engine/render/image.h"
#include "engine/render/texture.h"
#include "engine/scene/register.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/widgets/button.h"
#include "engine/ui/widgets/text_field.h"
#include "game/backend/core/assets/icons_data.h"
#include "game/backend/core/assets/prefabs.h"
#include "game/backend/core/profile/avatar_utils.h"
#include "game/backend/core/profile/online_status.h"
#include "game/backend/core/profile/qrv_profile_module.h"
#include "game/backend/core/utils/device_storage.h"
#include "game/backend/economy/economy_icons.h"
#include "game/backend/economy/store/store_window.h"
#include "game/backend/ui/popup_viewer.h"

namespace velkor::backend {
namespace {

const RegisterTypes<AvatarDrawer, AvatarStateDrawer, AvatarListScroller, AvatarSelector, AvatarWindow,
                    UpdateAvatarUrlForm>
    registered;

// The limit is inclusive: an address of 2048 characters passes the length test, one of 2049 does
// not.
constexpr std::size_t MAX_URL_LENGTH = 2048;
constexpr Color ONLINE{0, 1, 0, 1};
constexpr Color OFFLINE{1, 0, 0, 1};

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  }
  return true;
}

void SetActive(const Ref<SceneObject>& node, bool active) {
  if (node) node->SetActive(active);
}

}  // namespace

// ---- the drawer ----

void AvatarDrawer::Describe(Fields& fields) { VELKOR_FIELDS(fields, AvatarImage, OnlineImage, ProfileID); }

bool AvatarDrawer::IsFetchable(std::string_view url) {
  if (url.size() > MAX_URL_LENGTH) return false;
  if (!StartsWithNoCase(url, "https://") && !StartsWithNoCase(url, "http://")) return false;
  for (const char c : url) {
    if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f) return false;
  }
  return true;
}

// The option and both flags are copied once, so a later change to them in the config does not
// reach a drawer that is already awake. The online mark stays hidden until DrawOnlineStatus is
// called.
void AvatarDrawer::Awake() {
  Config = &QRVScriptable::Get<ProfileConfigData>();
  AvatarsData = &QRVScriptable::Get<AvatarIcons>();
  DisplayOption = Config->AvatarDisplay;
  UseCache = Config->UseCacheForAvatars;
  UseOnline = Config->EnableOnlineStatus;
  if (OnlineImage) OnlineImage->Node().SetActive(false);
  if (const auto button = GetComponent<Button>()) Listen(button->clicked, &AvatarDrawer::ClickAvatar);
  _ready = true;
}

// Replaces whatever picture an earlier use left behind. A load made before the object is enabled
// is overwritten here, so load after enabling.
void AvatarDrawer::OnEnable() { DisplayDefaultAvatar(); }

// With the id cleared, a click opens nothing until the owner sets ProfileID again. Profile
// requests already sent are not stopped here; in the address mode their callback checks that the
// node is active before it downloads.
void AvatarDrawer::OnDisable() {
  ProfileID.clear();
  StopDownloads();
}

void AvatarDrawer::LoadProfileAvatar(const std::string& profileId, const std::optional<AvatarInfo>& avatar) {
  if (!avatar || DisplayOption == AvatarDisplayOptions::ONLY_DEFAULT) return DisplayDefaultAvatar();
  if (DisplayOption == AvatarDisplayOptions::LOAD_AVATAR_SPRITE) return DisplaySpriteAvatar(avatar->AvatarID);
  // The picture last saved for this profile appears at once, and Download may then replace it with
  // the one at the current address.
  if (UseCache) ShowCached(profileId);
  // A hidden drawer has already had its downloads stopped, so none is begun that OnDisable would
  // no longer cover.
  if (Node().IsActive()) Download(avatar->AvatarURL, profileId);
}

// Used when only the id is known: the avatar id or the address is first requested from the profile
// module. The callbacks test self because the drawer may be destroyed before the answer comes.
void AvatarDrawer::LoadProfileAvatar(const std::string& profileId) {
  auto& profile = QRVModule::Get<QRVProfileModule>();
  switch (DisplayOption) {
    case AvatarDisplayOptions::ONLY_DEFAULT: return DisplayDefaultAvatar();
    case AvatarDisplayOptions::LOAD_AVATAR_SPRITE:
      profile.GetProfileAvatarID(profileId, [self = Ref(this)](const QRVGetProfileAvatarIDResult& result) {
        if (!self) return;
        if (result.IsSuccess) {
          self->DisplaySpriteAvatar(result.AvatarID);
        } else {
          self->DisplayDefaultAvatar();
        }
      });
      return;
    case AvatarDisplayOptions::LOAD_AVATAR_URL: {
      if (UseCache) ShowCached(profileId);
      QRVGetProfileRequest request;
      request.ProfileID = profileId;
      profile.GetProfileDetail(request, [self = Ref(this), profileId](const QRVGetProfileResult& result) {
        if (!self) return;
        if (!result.IsSuccess) return self->DisplayDefaultAvatar();
        // A profile without an avatar passes an empty address, on which Download returns at once
        // and leaves the current picture in place.
        if (self->Node().IsActive()) self->Download(result.Avatar ? result.Avatar->AvatarURL : "", profileId);
      });
      return;
    }
  }
}

void AvatarDrawer::LoadAvatarFromUrl(const std::string& url, const std::string& profileId) {
  if (DisplayOption != AvatarDisplayOptions::LOAD_AVATAR_URL) return;
  Download(url, profileId);
}

// Tries the cache by address first, then checks the address, and only then sends a request. A
// cache hit therefore costs no traffic.
void AvatarDrawer::Download(const std::string& url, const std::string& profileId) {
  if (url.empty()) return;
  if (UseCache && ShowCached(url)) return;
  if (!IsFetchable(url)) {
    Log::Warning("[AvatarDrawer] Not fetching an avatar from an address that is not http or https");
    return DisplayDefaultAvatar();
  }
  // The client is made on the first real download, so drawers that show sprites, defaults or
  // cached pictures never own one.
  if (!_http) _http = std::make_unique<HttpClient>();
  HttpRequest request;
  request.url = url;
  request.timeoutSeconds = AVATAR_TIMEOUT_SECONDS;
  request.maxReplyBytes = MAX_AVATAR_BYTES;
  _http->Send(std::move(request), [self = Ref(this), url, profileId](HttpResponse&& response) {
    // A cancelled request must not draw: the drawer was hidden or reused meanwhile. Other failures
    // go on to the default picture below.
    if (!self || response.failure == HttpFailure::Cancelled) return;
    auto image = response.Succeeded() ? Image::DecodePng(response.body) : std::nullopt;
    if (!image) return self->DisplayDefaultAvatar();
    if (self->UseCache) {
      // The decoded image is encoded again, so the cache holds a PNG written here and not the
      // reply's own bytes. It is saved under the address, for the lookup in Download, and under
      // the profile id, for the early display while a request is pending. Both saves must precede
      // the move of the image into the texture.
      const auto png = image->EncodePng();
      CacheUtils::Save(url, png);
      CacheUtils::Save(profileId, png);
    }
    self->ShowTexture(Texture::Create(std::move(*image)));
  });
}

void AvatarDrawer::StopDownloads() {
  if (_http) _http->Reset();
}

// Returns true only when a picture was really drawn. On false the current one is untouched, and
// Download goes on to fetch.
bool AvatarDrawer::ShowCached(std::string_view key) {
  if (key.empty() || !CacheUtils::IsInCache(key)) return false;
  const auto texture = CacheUtils::GetTexture(key);
  if (!texture) return false;
  ShowTexture(texture);
  return true;
}

void AvatarDrawer::ShowTexture(const Ref<Texture>& texture) {
  if (!texture) return DisplayDefaultAvatar();
  if (AvatarImage) AvatarImage->sprite = Sprite::FromTexture(texture, "avatar");
}

void AvatarDrawer::DrawOnlineStatus(const std::optional<OnlineStatusData>& status) {
  if (!UseOnline || !OnlineImage) return;
  OnlineImage->Node().SetActive(true);
  // A missing status counts as offline, so it is drawn in red.
  OnlineImage->color = status && status->IsOnline ? ONLINE : OFFLINE;
}

void AvatarDrawer::ClickAvatar() {
  if (!ProfileID.empty()) PopupViewer::ShowUserInfo(ProfileID);
}

void AvatarDrawer::DisplayDefaultAvatar() {
  // Config is null until Awake has run, and a call before that changes nothing.
  if (AvatarImage && Config) AvatarImage->sprite = Config->DefaultAvatar;
}

void AvatarDrawer::DisplaySpriteAvatar(const std::string& avatarId) {
  const Ref<Sprite> sprite = AvatarsData ? AvatarsData->GetSprite(avatarId) : Ref<Sprite>();
  if (!sprite) return DisplayDefaultAvatar();
  if (AvatarImage) AvatarImage->sprite = sprite;
}

// ---- a row of the grid ----

void AvatarStateDrawer::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, LockState, AvailableState, SelectedState, PurchaseState, Avatar, LockLabel, PurchaseButton,
                SelectButton);
}

void AvatarStateDrawer::Awake() {
  if (PurchaseButton) {
    PurchaseButton->Init();
    if (PurchaseButton->Button) Listen(PurchaseButton->Button->clicked, &AvatarStateDrawer::PurchaseClick);
  }
  if (SelectButton) Listen(SelectButton->clicked, &AvatarStateDrawer::SelectClick);
}

// Switches all four groups off, then at most one on; the order of the tests decides. An available
// avatar that is also purchasable shows as available, and one that is both for sale and locked by
// level shows its price, not the lock. If no case fits, all groups stay off.
void AvatarStateDrawer::Display(const QRVAvatarState& state) {
  AvatarState = state;
  for (const auto& group : {LockState, AvailableState, SelectedState, PurchaseState}) SetActive(group, false);
  if (Avatar) Avatar->sprite = AvatarUtils::GetSprite(state);
  if (state.IsAvailable && state.Selected) {
    SetActive(SelectedState, true);
  } else if (state.IsAvailable) {
    SetActive(AvailableState, true);
  } else if (state.Purchasable && !state.Purchased) {
    SetActive(PurchaseState, true);
    // The button buys through the row's own click, so the price goes in with no press of its own.
    if (PurchaseButton) PurchaseButton->Display(state.Price.CurrencyID, state.Price.CurrencyValue, nullptr);
  } else if (state.LockedByLevel && state.HasLevelLimit) {
    SetActive(LockState, true);
    if (LockLabel) LockLabel->SetText(ProfileTXTHandler::GetAvatarLockText(state.LevelLimit));
  }
}

void AvatarStateDrawer::SetCallbacks(std::function<void(const QRVAvatarState&)> select,
                                     std::function<void(const QRVAvatarState&)> purchase) {
  SelectionAction = std::move(select);
  PurchaseAction = std::move(purchase);
}

void AvatarStateDrawer::SelectClick() {
  // A copy is run because the action can end in AvatarSelector::Draw, whose SetCallbacks would
  // replace SelectionAction during the call.
  if (auto action = SelectionAction) action(AvatarState);
}

void AvatarStateDrawer::PurchaseClick() {
  if (auto action = PurchaseAction) action(AvatarState);
}

// ---- the grid ----

void AvatarSelector::Describe(Fields& fields) { VELKOR_FIELDS(fields, Scroller); }

void AvatarSelector::Awake() {
  Profile = &QRVModule::Get<QRVProfileModule>();
  Prefabs = &QRVScriptable::Get<ProfilePrefabs>();
}

// The table is requested anew each time the grid is enabled, so changes made elsewhere appear on
// reopening.
void AvatarSelector::OnEnable() {
  Profile->GetProfileAvatarTableWithStates([self = Ref(this)](const QRVGetProfileAvatarTableWithStatesResult& result) {
    if (!self) return;
    if (!result.IsSuccess) return PopupViewer::ShowSvcError(result.Error);
    self->Draw(result.TableWithStates);
  });
}

void AvatarSelector::Draw(const AvatarsTableWithStates& table) {
  if (!Scroller) return;
  // Old rows are hidden before new ones are spawned, so a shorter table leaves no leftovers.
  // Callbacks are set again after every spawn.
  Scroller->HideAll();
  const auto& rows = Scroller->Spawn(Prefabs->AvatarState, table.AvatarStates);
  for (const auto& row : rows) {
    const auto drawer = row ? row->GetComponent<AvatarStateDrawer>() : Ref<AvatarStateDrawer>();
    if (!drawer) continue;
    drawer->SetCallbacks(
        [self = Ref(this)](const QRVAvatarState& state) {
          if (self) self->Select(state);
        },
        [self = Ref(this)](const QRVAvatarState& state) {
          if (self) self->Buy(state);
        });
  }
}

void AvatarSelector::Select(const QRVAvatarState& state) {
  Profile->UpdateAvatarID(state.ID, [self = Ref(this)](const QRVUpdateAvatarIDResult& result) {
    // The error is shown even if the grid is gone by then; only the redraw needs it alive. The
    // reply carries the updated states, which saves a second request.
    if (!result.IsSuccess) return PopupViewer::ShowSvcError(result.Error);
    if (self) self->Draw(result.UpdatedStates);
  });
}

void AvatarSelector::Buy(const QRVAvatarState& state) {
  Profile->PurchaseAvatar(state.ID, [self = Ref(this)](const QRVPurchaseAvatarResult& result) {
    if (!result.IsSuccess) return PopupViewer::ShowSvcError(result.Error);
    if (self) self->Draw(result.UpdatedStates);
  });
}

// ---- the avatar section ----

void AvatarWindow::Describe(Fields& fields) { VELKOR_FIELDS(fields, UrlUploadForm, AvatarSelectForm); }

void AvatarWindow::Awake() {
  ProfileConfig = &QRVScriptable::Get<ProfileConfigData>();
  DisplayOption = ProfileConfig->AvatarDisplay;
}

// The two tests exclude each other, so at most one form is on; with ONLY_DEFAULT both are off.
void AvatarWindow::OnEnable() {
  SetActive(UrlUploadForm, DisplayOption == AvatarDisplayOptions::LOAD_AVATAR_URL);
  SetActive(AvatarSelectForm, DisplayOption == AvatarDisplayOptions::LOAD_AVATAR_SPRITE);
}

// ---- the address form ----

void UpdateAvatarUrlForm::Describe(Fields& fields) { VELKOR_FIELDS(fields, URLInput, UploadButton); }

void UpdateAvatarUrlForm::Awake() {
  if (UploadButton) Listen(UploadButton->clicked, &UpdateAvatarUrlForm::Upload);
}

void UpdateAvatarUrlForm::Start() { Profile = &QRVModule::Get<QRVProfileModule>(); }

void UpdateAvatarUrlForm::Upload() {
  // Profile is set in Start, not Awake, hence the null test beside the one for empty input.
  if (!URLInput || URLInput->Value().empty() || !Profile) return;
  Profile->UpdateAvatarUrl(URLInput->Value(), [self = Ref(this)](const QRVUpdateAvatarUrlResult& result) {
    // On a refusal the typed address stays in the field, so the player can correct it and try
    // again.
    if (!result.IsSuccess) return PopupViewer::ShowSvcError(result.Error);
    if (self) self->CleanInput();
  });
}

void UpdateAvatarUrlForm::CleanInput() {
  if (URLInput) URLInput->SetValue("");
}

}  // namespace velkor::backend
