// The editor panel's ways to saved and shared liveries: the load popup's gallery of the vehicle's presets and of the
// community liveries installed for it, their thumbnails rendered one a frame in the studio, the community hub in the
// same popup with the player's own presets and their upload state, the upload of a preset, and the context through
// which the hub applies what the player got, on this vehicle or after a switch to another.

#include <algorithm>
#include <map>

#include "engine/base/log.h"
#include "engine/platform/clipboard.h"
#include "engine/render/texture.h"
#include "engine/scene/asset.h"
#include "engine/ui/localization.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/widgets/button.h"
#include "game/community/screens/ugc_hub_host.h"
#include "game/community/ugc_service.h"
#include "game/core/stage/spawn_manager.h"
#include "game/core/velkor.h"
#include "game/livery/livery_upload.h"
#include "game/livery/vehicle_decal_paint_mode.h"
#include "game/livery/vehicle_decal_paint_panel.h"
#include "game/livery/vehicle_decal_store.h"
#include "game/menus/hangar/hangar_widgets.h"
#include "game/menus/hangar/item_select_panel.h"
#include "game/menus/hangar/unit_catalog.h"
#include "game/menus/loadout_editor/loadout_widgets.h"
#include "game/menus/popups/file_list_popup.h"
#include "game/menus/widgets/ui_strings.h"
#include "game/progress/inventory_wrapper.h"
#include "game/progress/item.h"

namespace velkor {
namespace {

using community::InstalledUgcLivery;
using community::LiveryUploadState;
using community::UgcHubScreen;
using community::UgcHubScreens;
using community::UgcService;
using GalleryItem = UgcHubScreen::GalleryItem;

// NOLINTBEGIN(readability-identifier-naming)
constexpr int UPLOAD_LOGO_WIDTH = 256;
// Together with the width of 256 this gives a 16:9 picture (256 / 144 = 1.78), so a change to one
// number needs the other changed as well.
constexpr int UPLOAD_LOGO_HEIGHT = 144;
constexpr int UPLOAD_LOGO_QUALITY = 85;
// NOLINTEND(readability-identifier-naming)

/// The thumbnails by key, for every panel; a texture that has gone counts as missing.
WorldLocal<std::map<std::string, Ref<Texture>>> thumbCache;

/// The livery that an installed file holds; none, and a warning, for one that no longer reads.
std::optional<VehicleDecalSet> LiveryOf(const InstalledUgcLivery& installed) {
  // Only a JsonError is caught. One file that does not parse costs its own gallery entry and
  // leaves the rest of the list intact.
  try {
    return VehicleDecalSet::FromJson(installed.file.livery);
  } catch (const JsonError& error) {
    Log::Warning("[Livery] the community livery {} does not read: {}", installed.item.Id, error.what());
    return std::nullopt;
  }
}

// An entry whose texture has been destroyed gives the same empty reference as an unknown key, so
// callers need one test, and ServeThumbJob then renders the picture again over the old entry.
Ref<Texture> CachedThumb(const std::string& key) {
  const auto found = thumbCache->find(key);
  return found != thumbCache->end() && found->second ? found->second : Ref<Texture>();
}

}  // namespace

// --- The load popup ------------------------------------------------------------------------------------------------

void VehicleDecalPaintPanel::SetCameraLock(bool locked) {
  // The popup's onHide callbacks end up here too, possibly when the mode has already been left, so
  // an empty _mode has to be accepted.
  if (_mode) _mode->cameraLock = locked;
}

// Hides the popup only when it is active, so the apply, paste and vehicle switch paths can call
// this without knowing whether the popup is open.
void VehicleDecalPaintPanel::CloseLoadPopup() {
  if (loadFileListPopup && loadFileListPopup->Node().IsActiveSelf()) loadFileListPopup->Hide();
}

// Serves as the refresh too: the remove actions of the gallery call it again after a deletion, and
// the count and the items are then built anew from what is left.
void VehicleDecalPaintPanel::OnLoadClicked() {
  if (!_mode || !loadFileListPopup) return;
  // The lock taken here is given back by the onHide callback of the frame below; a popup shown
  // without that callback would leave the camera locked.
  SetCameraLock(true);
  const int presets = static_cast<int>(VehicleDecalStore::ListPresets(_mode->vehicleID).size());
  auto items = BuildGalleryItems();
  loadFileListPopup->cancelButton->SetLabelKey("Menu-Cancel");
  loadFileListPopup->ShowCommunityTab(
      {.title = UIStrings::Get("Livery-LoadTitle"),
       .countLabel = std::to_string(presets) + " / " + std::to_string(VehicleDecalStore::MaxPresets),
       .countFull = presets >= VehicleDecalStore::MaxPresets,
       .onExtra =
           [this] {
             // The popup closes only if the clipboard text was imported. Text that is refused
             // leaves it open, with the editor's toolbar refreshed in both cases.
             if (_mode && _mode->ImportJson(Clipboard::Text())) CloseLoadPopup();
             RefreshToolbar();
           },
       .extraLabel = UIStrings::Get("Livery-Paste"),
       .onHide = [this] { SetCameraLock(false); }},
      [items = std::move(items)](UiRect& area) mutable {
        // The items are moved out of the closure, which is why it is mutable and can fill an area
        // only once. Each opening of the popup makes a new closure with new items.
        if (UgcService::Instance) UgcHubScreens::ShowHubEmbeddedGallery(area, std::move(items));
      },
      /*needsHub=*/false);  // the saved liveries are on the device, and load offline too
}

// One decal has a text of its own without a number; 0 and everything from 2 upward go through the
// text with the number filled in.
std::string VehicleDecalPaintPanel::DecalCountLabel(int stamps) {
  return stamps == 1 ? UIStrings::Get("Livery-OneDecal")
                     : UIStrings::FormatValues("Livery-Decals", {std::to_string(stamps)});
}

// Lists the presets first and the installed community liveries after them. The callbacks run long
// after this method has returned, so they capture names and copies, not references into the local
// lists.
std::vector<GalleryItem> VehicleDecalPaintPanel::BuildGalleryItems() {
  std::vector<GalleryItem> items;
  if (!_mode) return items;
  const std::string vehicle = _mode->vehicleID;
  const std::vector<std::string> presets = VehicleDecalStore::ListPresets(vehicle);
  for (const std::string& name : presets) {
    // A preset that does not load still gets an entry, with a count of 0 and the state
    // NotUploaded, so the player can still delete it.
    const auto preset = VehicleDecalStore::LoadPreset(vehicle, name);
    GalleryItem item{.title = name, .meta = DecalCountLabel(preset ? static_cast<int>(preset->stamps.size()) : 0)};
    if (preset && preset->HasCountry()) item.country = preset->country;
    const auto state = preset ? LiveryUpload::UploadStateOf(vehicle, name, *preset) : LiveryUploadState::NotUploaded;
    // The decal count already in meta is passed into the longer text, so the count stays visible
    // beside the upload state. NotUploaded keeps the plain count and no summary.
    if (state == LiveryUploadState::Published) {
      item.meta = UIStrings::FormatValues("Livery-MetaUploaded", {item.meta});
      item.summary = UIStrings::Get("Livery-SummaryUploaded");
    } else if (state == LiveryUploadState::ChangedSinceUpload) {
      item.meta = UIStrings::FormatValues("Livery-MetaChanged", {item.meta});
      item.summary = UIStrings::Get("Livery-SummaryChanged");
    }
    // Only the name is kept. RequestPresetThumb loads the preset again when the picture is asked
    // for, so the picture follows the file as it is then.
    item.loadThumb = [this, name](std::function<void(Ref<Texture>)> done) {
      RequestPresetThumb(name, std::move(done));
    };
    item.actionLabel = UIStrings::Get("Livery-Load");
    // The inner action may run only after the player has answered the question about unsaved
    // changes, so it tests _mode again at that moment.
    item.onAction = [this, name] {
      ConfirmDiscardThen([this, name] {
        if (_mode) _mode->LoadPresetIntoEditor(name);
        RefreshToolbar();
      });
    };
    item.removeLabel = UIStrings::Get("Livery-Delete");
    item.removeConfirm = UIStrings::FormatValues("Livery-DeleteSaved", {name});
    // The vehicle is captured with the name, so the deletion hits the list the entry was made from
    // even if the mode's vehicle has changed. Reopening the popup afterwards rebuilds the entries
    // and the count.
    item.onRemove = [this, vehicle, name] {
      VehicleDecalStore::DeletePreset(vehicle, name);
      if (Velkor::Instance) Velkor::Instance->Save(true);
      OnLoadClicked();
    };
    items.push_back(std::move(item));
  }

  // Without the service the gallery consists of the presets alone.
  const auto service = UgcService::Instance;
  if (!service) return items;
  for (const InstalledUgcLivery& installed : UgcService::GetInstalledLiveries(vehicle)) {
    const auto& file = installed.file;
    // The player's own upload that is still a preset here is listed once, as the preset.
    if (std::ranges::count(presets, file.name) > 0 && service->IsOwnLivery(installed.item, file.authorEntityId))
      continue;
    // A livery that does not read is left out altogether, unlike an unreadable preset, which stays
    // listed.
    const auto read = LiveryOf(installed);
    if (!read) continue;
    const VehicleDecalSet& livery = *read;
    const std::string itemId = installed.item.Id;
    GalleryItem item{.title = file.name,
                     .meta = UIStrings::FormatValues("Hub-By", {installed.item.AuthorLabel()}),
                     .summary = installed.item.Summary,
                     .country = livery.country};
    // The file id is part of the key, so when an item comes with another file its old picture no
    // longer matches and a new one is rendered.
    const std::string key = fmt::format("{}|{}|{}", vehicle, itemId, UgcService::InstalledFileId(installed.item));
    // The livery is captured by value: the local name is a reference into read, which ends with
    // this turn of the loop.
    item.loadThumb = [this, key, livery](std::function<void(Ref<Texture>)> done) {
      RequestThumb(key, livery, std::move(done));
    };
    item.actionLabel = UIStrings::Get("Hub-Apply");
    item.onAction = [this, livery, itemId] {
      ConfirmDiscardThen([this, livery, itemId] {
        if (_mode) _mode->ApplyCommunityLivery(livery, itemId);
        RefreshToolbar();
      });
    };
    item.removeLabel = UIStrings::Get("Hub-Remove");
    item.removeConfirm = UIStrings::FormatValues("Hub-RemoveLivery", {file.name});
    // The item is copied because the loop variable is gone by the time the player presses the
    // button.
    item.onRemove = [this, snapshot = installed.item] {
      UgcService::RemoveItem(snapshot);
      OnLoadClicked();
    };
    items.push_back(std::move(item));
  }
  return items;
}

// Runs the action and then closes the popup, at once when nothing is unsaved. With unsaved changes
// both steps are handed to the confirm dialog, so the popup stays open behind the question.
void VehicleDecalPaintPanel::ConfirmDiscardThen(std::function<void()> action) {
  const auto run = [this, action = std::move(action)] {
    action();
    CloseLoadPopup();
  };
  if (_mode && _mode->IsDirty()) return ShowConfirm(UIStrings::Get("Menu-UnsavedLoad"), run);
  run();
}

// --- Thumbnails ----------------------------------------------------------------------------------------------------

std::string VehicleDecalPaintPanel::ThumbKeyOf(std::string_view vehicleId, std::string_view presetName,
                                               const VehicleDecalSet& set) {
  // The modified value makes a preset saved again under its old name a new key. With
  // "tank|Winter|100" in the cache, a save that sets modified to 160 asks for "tank|Winter|160"
  // and gets a fresh picture. The older entry stays until ReleaseThumbnails.
  return std::string(vehicleId) + "|" + std::string(presetName) + "|" + std::to_string(set.modified);
}

void VehicleDecalPaintPanel::RequestPresetThumb(const std::string& presetName,
                                                std::function<void(Ref<Texture>)> callback) {
  if (!_mode) return;
  // A preset deleted meanwhile, or one without stamps, has no picture.
  const auto preset = VehicleDecalStore::LoadPreset(_mode->vehicleID, presetName);
  // The callback is not called in this case, so the requester has to live without an answer.
  if (!preset) return;
  RequestThumb(ThumbKeyOf(_mode->vehicleID, presetName, *preset), *preset, std::move(callback));
}

// With the picture in the cache the callback runs before this method returns; otherwise it runs
// from a later Update. Callers must cope with both.
void VehicleDecalPaintPanel::RequestThumb(const std::string& key, const VehicleDecalSet& livery,
                                          std::function<void(Ref<Texture>)> callback) {
  if (const auto cached = CachedThumb(key)) {
    if (callback) callback(cached);
    return;
  }
  // The same key may be queued twice. The second job finds the first one's texture in the cache
  // and costs no second render.
  thumbQueue.push_back({key, livery, std::move(callback)});
}

// One job at most is served in a call, which spreads the rendering of a long gallery over many
// frames.
void VehicleDecalPaintPanel::Update() {
  if (!thumbQueue.empty()) ServeThumbJob();
}

void VehicleDecalPaintPanel::ServeThumbJob() {
  // Without a mode there is no studio to draw in, so the waiting jobs are dropped and their
  // callbacks are not called.
  if (!_mode) return thumbQueue.clear();
  // The job stays at the front while the studio is not ready and is tried again at the next
  // Update.
  if (!_mode->StudioReady()) return;
  // The job leaves the queue before it is served, because its callback may queue further pictures
  // or lead to the queue being cleared.
  ThumbJob job = std::move(thumbQueue.front());
  thumbQueue.pop_front();
  Ref<Texture> texture = CachedThumb(job.key);
  if (!texture) {
    // Somebody else's livery is fitted to this vehicle's limits before it is drawn: the studio does that.
    texture = _mode->CaptureStudioTexture(&job.set, thumbWidth, thumbHeight);
    // Only a successful render is kept. After a failed one the job is gone without a callback, and
    // a later request for the same key starts from the beginning.
    if (texture) (*thumbCache)[job.key] = texture;
  }
  if (job.callback && texture) job.callback(texture);
}

// Destroys the textures for every panel that shares the cache, so nothing on screen should still
// show one. Queued jobs are not touched and would fill the cache again.
void VehicleDecalPaintPanel::ReleaseThumbnails() {
  for (auto& [key, texture] : *thumbCache) {
    if (texture) Destroy(texture);
  }
  thumbCache->clear();
}

// Counts the entries, including those whose texture has been destroyed elsewhere.
std::size_t VehicleDecalPaintPanel::CachedThumbs() { return thumbCache->size(); }

// --- The community hub and the player's own liveries -----------------------------------------------------------------

void VehicleDecalPaintPanel::ShowHubTab(int index) {
  if (!_mode || !loadFileListPopup) return;
  SetCameraLock(true);
  FileListPopup::Frame frame{.title = UIStrings::Get("Hub-Title"), .onHide = [this] { SetCameraLock(false); }};
  // The tab buttons appear only while uploads are open. Without them the index passed in still
  // decides which of the two pages is shown.
  if (UgcService::UploadsOpen) {
    // The order here matters: the position of a label is the index that onFilterSelected passes
    // back and that is compared with HubMyLiveriesTab below.
    frame.filters = {UIStrings::Get(HUB_TABS[0]), UIStrings::Get(HUB_TABS[1])};
    frame.activeFilter = index;
    // Choosing a tab runs this whole method again, so the page is built from the presets as they
    // are at that moment.
    frame.onFilterSelected = [this](int tab) { ShowHubTab(tab); };
  }
  loadFileListPopup->cancelButton->SetLabelKey("Hub-Close");
  if (index == HubMyLiveriesTab) {
    loadFileListPopup->ShowCommunityTab(std::move(frame), [items = BuildUploadItems()](UiRect& area) mutable {
      if (UgcService::Instance) UgcHubScreens::ShowHubEmbeddedGallery(area, std::move(items));
    });
    return;
  }
  // Every index other than HubMyLiveriesTab shows the community hub. The context is moved away on
  // the first fill, as the items are above.
  loadFileListPopup->ShowCommunityTab(std::move(frame), [context = BuildLiveryContext()](UiRect& area) mutable {
    if (UgcService::Instance) UgcHubScreens::ShowHubEmbeddedLivery(area, std::move(context));
  });
}

// Offers the current vehicle's presets for upload. Unlike the load gallery it leaves out presets
// that do not load or have no stamps, since there would be nothing to show or share.
std::vector<GalleryItem> VehicleDecalPaintPanel::BuildUploadItems() {
  std::vector<GalleryItem> items;
  if (!_mode) return items;
  const std::string vehicle = _mode->vehicleID;
  for (const std::string& name : VehicleDecalStore::ListPresets(vehicle)) {
    const auto preset = VehicleDecalStore::LoadPreset(vehicle, name);
    if (!preset || preset->stamps.empty()) continue;
    GalleryItem item{.title = name,
                     .meta = DecalCountLabel(static_cast<int>(preset->stamps.size())),
                     .country = VehicleDecalPaintMode::OwnCountryOf(*preset)};
    item.loadThumb = [this, name](std::function<void(Ref<Texture>)> done) {
      RequestPresetThumb(name, std::move(done));
    };
    // There is no question about unsaved changes here, because an upload reads the saved preset
    // and leaves the editor's livery alone.
    item.onAction = [this, name] { UploadPreset(name); };
    // An already published preset can be sent again, so two states share the update label. There
    // is no default case: a new state would leave its item without an action label.
    switch (LiveryUpload::UploadStateOf(vehicle, name, *preset)) {
      case LiveryUploadState::Published:
        item.meta = UIStrings::FormatValues("Livery-MetaUploaded", {item.meta});
        item.summary = UIStrings::Get("Livery-SummaryPublished");
        item.actionLabel = UIStrings::Get("Hub-Update");
        break;
      case LiveryUploadState::ChangedSinceUpload:
        item.meta = UIStrings::FormatValues("Livery-MetaChanged", {item.meta});
        item.summary = UIStrings::Get("Livery-SummaryUpdate");
        item.actionLabel = UIStrings::Get("Hub-Update");
        break;
      case LiveryUploadState::NotUploaded:
        item.summary = UIStrings::Get("Livery-SummaryLocal");
        item.actionLabel = UIStrings::Get("Hub-Upload");
        break;
    }
    items.push_back(std::move(item));
  }
  return items;
}

void VehicleDecalPaintPanel::UploadPreset(const std::string& presetName) {
  if (!_mode || !UgcService::Instance) return;
  // A preset deleted on another device since the list was made is not there to upload.
  const auto preset = VehicleDecalStore::LoadPreset(_mode->vehicleID, presetName);
  if (!preset) return;
  // Starts from the same context as the hub and adds the two callbacks that an upload needs, one
  // for the data and one for the picture.
  auto context = BuildLiveryContext();
  const std::string country = VehicleDecalPaintMode::OwnCountryOf(*preset);
  // The callback owns the name, the JSON and the country, so the dialog sends the preset as it was
  // when the upload was started, whatever is saved afterwards.
  context.currentLivery = [presetName, livery = preset->ToJson(), country] {
    return UgcHubScreen::CurrentLivery{.name = presetName, .livery = livery, .country = country};
  };
  // The mode is captured itself, not through the panel, and tested when the picture is wanted. If
  // it has gone by then, the result is an empty string.
  context.captureLogo = [mode = _mode, shown = *preset]() -> std::string {
    if (!mode) return {};
    return mode->CaptureStudioJpg(&shown, UPLOAD_LOGO_WIDTH, UPLOAD_LOGO_HEIGHT, UPLOAD_LOGO_QUALITY);
  };
  UgcHubScreens::ShowLiveryUploadDialog(std::move(context), [this] { OnUploadDialogClosed(); });
}

void VehicleDecalPaintPanel::OnUploadDialogClosed() {
  // An upload may have changed the state and labels of the presets, so the tab is built again. The
  // test for an active popup keeps a closing dialog from reopening one that was hidden meanwhile.
  if (_mode && loadFileListPopup && loadFileListPopup->Node().IsActiveSelf()) ShowHubTab(HubMyLiveriesTab);
}

// --- What the hub is told of the editor ------------------------------------------------------------------------------

UgcHubScreen::LiveryContext VehicleDecalPaintPanel::BuildLiveryContext() {
  // The vehicle's id, name and the options are fixed when the context is built, whereas the
  // callbacks look at the panel when they are called. They capture this, so the panel must outlive
  // the context.
  UgcHubScreen::LiveryContext context;
  if (_mode) context.vehicleID = _mode->vehicleID;
  context.vehicleName = _vehicleName;
  context.vehicles = BuildVehicleOptions();
  context.onInstalled = [this](const InstalledUgcLivery& livery) { OnCommunityLiveryInstalled(livery); };
  context.isDirty = [this] { return _mode && _mode->IsDirty(); };
  context.canSwitchTo = [this](const std::string& id) { return CanSwitchToVehicle(id); };
  context.onInstalledOther = [this](const InstalledUgcLivery& livery) { OnCommunityLiveryInstalledOther(livery); };
  // The picker hands over a view of the code. It is copied into a string so that the receiver may
  // keep it after the call.
  context.pickCountry = [this](std::function<void(std::string)> done) {
    PickCountry([done = std::move(done)](std::string_view code) {
      if (done) done(std::string(code));
    });
  };
  return context;
}

// Works in two passes: the catalog's sections decide which items are offered, then the type order
// and the order of Item::All decide how they are listed. With the types A, B and the items B1, A1,
// B2 the result is A1, B1, B2.
std::vector<UgcHubScreen::VehicleOption> VehicleDecalPaintPanel::BuildVehicleOptions() const {
  std::vector<UgcHubScreen::VehicleOption> options;
  if (!unitCatalog) return options;
  std::vector<Ref<Item>> offered;
  for (const auto& section : unitCatalog->sections) {
    if (!section.key.starts_with(VehicleSelectKeyPrefix)) continue;
    for (const auto& item : unitCatalog->GetItems(section.key)) {
      // An item found in two sections is noted once. Empty entries are dropped here.
      if (item && std::ranges::count(offered, item) == 0) offered.push_back(item);
    }
  }
  const std::vector<Ref<Item>> all = Item::All();
  for (const UnitType type : vehicleTypeOrder) {
    for (const auto& item : all) {
      // An offered item whose type does not occur in vehicleTypeOrder passes this test for no type
      // and is therefore not listed.
      if (!item || std::ranges::count(offered, item) == 0 || SpawnManager::GetUnitTypeByItem(item) != type) continue;
      options.push_back(
          {.id = std::string(item->ItemId()), .name = ItemName(*item), .icon = item->GetSprite(), .type = type});
    }
  }
  return options;
}

// Gives the first item with this id, or an empty reference, which the callers test before they use
// it.
Ref<Item> VehicleDecalPaintPanel::FindVehicleItem(std::string_view vehicleId) {
  for (const auto& item : Item::All()) {
    if (item && item->ItemId() == vehicleId) return item;
  }
  return {};
}

// The vehicle must both exist as an item and be in the player's inventory; an unknown id gives
// false.
bool VehicleDecalPaintPanel::CanSwitchToVehicle(const std::string& vehicleId) const {
  const auto item = FindVehicleItem(vehicleId);
  return item && InventoryWrapper::HasItem(item);
}

// Applies the livery without asking about unsaved changes; the hub is given isDirty for that. A
// livery that does not read leaves the popup open and the editor as it was.
void VehicleDecalPaintPanel::OnCommunityLiveryInstalled(const InstalledUgcLivery& livery) {
  const auto read = LiveryOf(livery);
  if (!_mode || !read) return;
  _mode->ApplyCommunityLivery(*read, livery.item.Id);
  CloseLoadPopup();
  RefreshToolbar();
}

void VehicleDecalPaintPanel::OnCommunityLiveryInstalledOther(const InstalledUgcLivery& livery) {
  if (!_mode) return;
  // An unknown vehicle id passes an empty item on, and the task then ends by leaving paint mode.
  StartTask(SwitchVehicleAndApply(FindVehicleItem(livery.file.vehicleID), livery));
}

// Both parameters are taken by value because the task is suspended for two frames, and a reference
// to the caller's livery could be dangling when it goes on.
Task<> VehicleDecalPaintPanel::SwitchVehicleAndApply(Ref<Item> item, InstalledUgcLivery livery) {
  // The popup is closed while _mode is still set, so that its onHide can still release the camera
  // lock on the mode being left.
  CloseLoadPopup();
  // The waiting jobs belong to the old vehicle. Left in the queue, they would be drawn with the
  // next mode's studio and cached under the old vehicle's keys.
  thumbQueue.clear();
  if (_mode) {
    _mode->CancelAndExit();
    // Emptied so that the test after Show can tell a newly started mode from the old one.
    _mode = {};
  }
  SetShown(editPanel, false);
  SetShown(colorPanel, false);
  if (selectionMarker) selectionMarker->Node().SetActive(false);
  const auto spawner = SpawnManager::Instance;
  // The old editing session has already ended at this point, so a missing item or spawner can only
  // lead out of paint mode.
  if (!item || !spawner) co_return ExitPaintMode();
  if (const auto selection = VehicleSelectPanel::Instance) selection->SelectCategoryPanelForItem(item);
  spawner->ShowPreview(item);
  // The new preview gets two frames before Show is called for it.
  co_await NextFrame();
  co_await NextFrame();
  // The flag is passed on unchanged, so the panel keeps the setting it was opened with.
  Show(_popPanelOnHide);
  if (!_mode) co_return;
  // If the livery does not read, the player stays in the editor on the new vehicle without it.
  if (const auto read = LiveryOf(livery)) _mode->ApplyCommunityLivery(*read, livery.item.Id);
  RefreshToolbar();
}

}  // namespace velkor
