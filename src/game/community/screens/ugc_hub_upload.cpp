// Uploads from the full hub screen: the pick list of the missions the editor saved on this device, the confirmation
// with its summary and rules, and the upload, which lands the player on their own uploads.

#include "engine/base/preferences.h"
#include "engine/base/text.h"
#include "engine/render/image.h"
#include "engine/render/texture.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/widgets/button.h"
#include "engine/ui/widgets/text_field.h"
#include "game/community/screens/ugc_hub_screen.h"
#include "game/community/screens/ugc_hub_widgets.h"
#include "game/community/ugc_service.h"
#include "game/menus/popups/file_list_popup.h"

namespace velkor::community {

using ugc_hub::DestroyAll;
using ugc_hub::Show;

namespace {

// NOLINTBEGIN(readability-identifier-naming)
constexpr int CHIP_FONT_SIZE = 20;
constexpr Color UNCHOSEN_CHIP_TEXT{0.85f, 0.85f, 0.85f, 1};
constexpr float RULES_FONT_SIZE = 20;
constexpr float RULES_BOTTOM = 80;
constexpr float RULES_INSET = 40;
constexpr float RULES_HEIGHT = 56;
constexpr std::string_view NOT_AVAILABLE = "Community content not available";
// NOLINTEND(readability-identifier-naming)

}  // namespace

std::vector<std::string> UgcHubScreen::GetLocalSaveNames() {
  std::vector<std::string> names;
  const std::string joined = Preferences::GetString(SAVE_KEYS_PREFS);  // the parts point into it
  for (const auto part : Split(joined, ',')) {
    if (!part.empty()) names.emplace_back(part);
  }
  return names;
}

std::string UgcHubScreen::StripJs(std::string_view name) {
  return std::string(name.ends_with(".js") ? name.substr(0, name.size() - 3) : name);
}

void UgcHubScreen::FillUploadPickList() {
  const auto names = GetLocalSaveNames();
  if (names.empty()) return ShowMessageRow("No local missions — create one in the map editor first");
  ShowMessageRow("Choose a mission to upload");
  for (const auto& name : names) {
    const auto row = MakeRow(name, "", /*dim=*/false);
    if (row->thumb) row->thumb->Node().SetActive(false);
    SetupTextAction(*row, "upload", true, [this, name] { StartTask(ShowUploadConfirm(name)); });
  }
}

Task<> UgcHubScreen::ShowUploadConfirm(std::string saveName) {
  const auto service = UgcService::Instance;
  if (!service) co_return;
  const Ref<UgcHubScreen> self(this);
  const bool signedUp = co_await service->IsSignedUp();
  if (!self) co_return;
  if (!signedUp) co_return ShowNotice(std::string(UgcService::SIGN_UP_TO_UPLOAD));
  _confirmSelectedGenre.reset();
  OpenConfirm("Upload '" + StripJs(saveName) + "' to the community hub?", "Upload",
              /*withSummary=*/true, /*swapButtons=*/false,
              [this, saveName] { StartTask(DoUpload(saveName, std::string(Trim(confirmSummaryInput->Value())))); });
  BuildConfirmGenreChips();
  ShowUploadRules(UPLOAD_RULES);
}

Task<> UgcHubScreen::DoUpload(std::string saveName, std::string summary) {
  const auto service = UgcService::Instance;
  if (!service) co_return;
  const Ref<UgcHubScreen> self(this);
  std::string script = Preferences::GetString(saveName);
  if (script.empty()) co_return ShowMessageRow("Save data missing: " + saveName);
  ShowMessageRow("Uploading '" + StripJs(saveName) + "'...");
  if (summary.empty()) summary = std::string(UgcService::DEFAULT_MISSION_SUMMARY);
  std::optional<std::vector<std::string>> tags;
  if (_confirmSelectedGenre) tags = std::vector{*_confirmSelectedGenre};
  const auto result = co_await service->UploadMission(saveName, std::move(script), std::move(summary), std::move(tags));
  if (!self || !IsActiveAndEnabled()) co_return;
  if (result.error) co_return ShowMessageRow("Upload failed: " + *result.error);
  _uploadPickMode = false;
  _tab = HubTab::MyUploads;
  Refresh();
  ShowNotice("Uploaded. It's public now.");
}

void UgcHubScreen::BuildConfirmGenreChips() {
  DestroyAll(_confirmChipRows);
  Show(confirmChipBar, !_genreOptions.empty());
  for (const std::string& genre : _genreOptions) {
    const auto chip = MakeBarItem(*confirmChipBar, genre, /*active=*/false, CHIP_FONT_SIZE);
    _confirmChipRows.push_back(Ref(chip->Node()));
    OnClick(*chip->button, [this, genre] {
      _confirmSelectedGenre = _confirmSelectedGenre == genre ? std::nullopt : std::optional(genre);
      for (const auto& object : _confirmChipRows) {
        const auto each = object ? object->GetComponent<FileListRow>() : Ref<FileListRow>();
        if (!each) continue;
        const bool chosen = _confirmSelectedGenre && each->label->GetText() == *_confirmSelectedGenre;
        if (each->bg) each->bg->color = chosen ? ACTIVE_BG : INACTIVE_CHIP_BG;
        each->label->color = chosen ? ACTIVE_TEXT : UNCHOSEN_CHIP_TEXT;
      }
    });
  }
}

void UgcHubScreen::ShowUploadRules(std::string_view text) {
  if (!_uploadRulesText) {
    const auto box = confirmMessageText->Node().Parent();
    _uploadRulesText = Instantiate(confirmMessageText, box);
    _uploadRulesText->Node().SetName("UploadRules");
    _uploadRulesText->style.size = RULES_FONT_SIZE;
    _uploadRulesText->color = META_TEXT;
    auto& rect = UiRect::Of(_uploadRulesText->Node());
    rect.SetAnchors({{0, 0}, {1, 0}});
    rect.SetPivot({0.5f, 0});
    rect.SetOffsets({RULES_INSET / 2, RULES_BOTTOM}, {-RULES_INSET / 2, RULES_BOTTOM + RULES_HEIGHT});
  }
  _uploadRulesText->SetText(text);
  Show(_uploadRulesText, true);
}

// --- A livery's upload through the dialog ---------------------------------------------------------------------------

void UgcHubScreen::SetUploadPreview(const std::string& bytes) {
  ClearUploadPreview();
  auto image = Image::Decode(bytes);
  if (!image) return;
  _uploadPreviewTexture = Texture::Create(std::move(*image));
  if (!_confirmPreview) {
    _confirmPreview = Instantiate(detailThumb, confirmMessageText->Node().Parent());
    _confirmPreview->Node().SetName("Preview");
  }
  _confirmPreview->texture = _uploadPreviewTexture;
  _confirmPreview->color = Color::WHITE;
}

void UgcHubScreen::ClearUploadPreview() {
  if (_uploadPreviewTexture) Destroy(_uploadPreviewTexture);
  _uploadPreviewTexture = {};
  if (_confirmPreview) _confirmPreview->texture = {};
}

Task<> UgcHubScreen::PrepareLiveryUpload(CurrentLivery current, std::string logo) {
  const int seq = ++_dialogSeq;
  const Ref<UgcHubScreen> self(this);
  ShowDialogBusy("Checking your uploads...", /*cancellable=*/true);
  const auto service = UgcService::Instance;
  if (!service) co_return ShowNotice(std::string(NOT_AVAILABLE));
  co_await service->EnsureInitialized();
  if (!self || seq != _dialogSeq || !service) co_return;
  const bool signedUp = co_await service->IsSignedUp();
  if (!self || seq != _dialogSeq || !service) co_return;
  if (!signedUp) co_return ShowNotice(std::string(UgcService::SIGN_UP_TO_UPLOAD));
  const std::string vehicleId = _livery ? _livery->vehicleID : std::string();
  const auto found = co_await service->FindOwnLivery(current.name, vehicleId);
  if (!self || seq != _dialogSeq) co_return;
  if (found.error) co_return ShowNotice("Upload failed: " + *found.error);

  const std::optional<UgcItem>& earlier = found.value;
  const std::string chosen = IsCountry(current.country) ? current.country : std::string();
  if (earlier) {
    const std::string published = UgcService::LiveryCountryOf(*earlier);
    if (published != chosen) {
      co_return ShowNotice("'" + current.name + "' is published " +
                           (IsCountry(published) ? "under " + CountryLabel(published) : "without a country") +
                           " — the country can't be changed after upload. Set it back, or save under a new name "
                           "to upload it separately.");
    }
  }
  const std::string countryPart = IsCountry(chosen) ? " (" + CountryLabel(chosen) + ")" : std::string();
  auto yes = [this, current, earlier, logo] {
    StartTask(DoUploadLivery(current, std::string(Trim(confirmSummaryInput->Value())), earlier, logo));
  };
  if (earlier) {
    OpenConfirm("Update your livery '" + current.name + "'" + countryPart + "?", "Update", /*withSummary=*/true,
                /*swapButtons=*/false, std::move(yes));
    confirmSummaryInput->SetValue(earlier->Summary, Notify::No);
    ShowUploadRules(NSFW_RULE);
  } else {
    const std::string vehicleName = _livery ? _livery->vehicleName : std::string();
    OpenConfirm("Upload livery '" + current.name + "'" + countryPart + " for " + vehicleName + "?", "Upload",
                /*withSummary=*/true, /*swapButtons=*/false, std::move(yes));
    ShowUploadRules(UPLOAD_RULES);
  }
}

Task<> UgcHubScreen::DoUploadLivery(CurrentLivery current, std::string summary, std::optional<UgcItem> existing,
                                    std::string logo) {
  const int seq = ++_dialogSeq;
  const Ref<UgcHubScreen> self(this);
  ShowDialogBusy("Uploading '" + current.name + "'...", /*cancellable=*/false);
  const auto service = UgcService::Instance;
  if (!service || !_livery) co_return ShowNotice(std::string(NOT_AVAILABLE));
  const std::string country = IsCountry(current.country) ? current.country : std::string();
  const bool update = existing.has_value();
  // The file is made here, as it is sent, so that it carries the author's name and tag as they are now.
  const auto packed = Liveries::Get().PackSharedFile({.vehicleID = _livery->vehicleID,
                                                      .vehicleName = _livery->vehicleName,
                                                      .name = current.name,
                                                      .author = UgcService::CurrentUsername().value_or(""),
                                                      .authorEntityId = service->MyTag(),
                                                      .country = country,
                                                      .livery = current.livery});
  if (!packed) co_return ShowNotice("Upload failed: this livery can't be shared");
  std::optional<std::string> picture;
  if (!logo.empty()) picture = std::move(logo);
  const auto result = co_await service->UploadLivery(current.name, _livery->vehicleID, _livery->vehicleName,
                                                     packed->file, packed->contentHash, std::move(summary),
                                                     std::move(picture), country, std::move(existing));
  if (!self || seq != _dialogSeq || !IsActiveAndEnabled()) co_return;
  if (result.error) co_return ShowNotice("Upload failed: " + *result.error);
  ShowNotice(update ? "Updated. The new version is public now." : "Uploaded. It's public now.");
}

}  // namespace velkor::community
