// Uploads from the full hub screen: the pick list of the missions the editor saved on this device, the confirmation
// with its summary and rules, and the upload, which lands the player on their own uploads.

#include "engine/base/preferences.h"
#include "engine/base/text.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/widgets/button.h"
#include "engine/ui/widgets/text_field.h"
#include "game/community/screens/ugc_hub_screen.h"
#include "game/community/ugc_service.h"
#include "game/menus/popups/file_list_popup.h"

namespace velkor::community {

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
  OpenConfirm("Upload '" + StripJs(saveName) + "' to the community hub?\n\n" + std::string(UPLOAD_RULES), "Upload",
              /*withSummary=*/true, /*swapButtons=*/false,
              [this, saveName] { StartTask(DoUpload(saveName, std::string(Trim(confirmSummaryInput->Value())))); });
}

Task<> UgcHubScreen::DoUpload(std::string saveName, std::string summary) {
  const auto service = UgcService::Instance;
  if (!service) co_return;
  const Ref<UgcHubScreen> self(this);
  std::string script = Preferences::GetString(saveName);
  if (script.empty()) co_return ShowMessageRow("Save data missing: " + saveName);
  ShowMessageRow("Uploading '" + StripJs(saveName) + "'...");
  if (summary.empty()) summary = std::string(UgcService::DEFAULT_MISSION_SUMMARY);
  const auto result = co_await service->UploadMission(saveName, std::move(script), std::move(summary), std::nullopt);
  if (!self || !IsActiveAndEnabled()) co_return;
  if (result.error) co_return ShowMessageRow("Upload failed: " + *result.error);
  _uploadPickMode = false;
  _tab = HubTab::MyUploads;
  Refresh();
  ShowNotice("Uploaded. It's public now.");
}

}  // namespace velkor::community
