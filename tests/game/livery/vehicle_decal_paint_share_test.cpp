// The editor panel's load gallery, upload entries and thumbnails, in the paint studio opened from the hangar.

#include "game/livery/vehicle_decal_paint_panel.h"

#include <gtest/gtest.h>

#include "engine/render/texture.h"
#include "engine/ui/widgets/button.h"
#include "game/community/ugc_service.h"
#include "game/livery/livery_upload.h"
#include "game/livery/vehicle_decal_paint_mode.h"
#include "game/livery/vehicle_decal_store.h"
#include "game/menus/hangar/vehicle_lineup_view.h"
#include "game/menus/loadout_editor/loadout_widgets.h"
#include "tests/game/support/test_game.h"

namespace velkor {
namespace {

// Opens the paint studio for the vehicle equipped in the hangar and keeps the panel, its mode and
// the vehicle's ID for the tests. The mode kept here is the one from set-up, so a test that moves
// the studio to another vehicle asks the panel for its mode again.
class PaintPanel : public testing::Test {
 protected:
  void SetUp() override {
    game.Boot();
    game.Run(0.5f);
    VehicleLineupView::Instance->OpenPaintForEquipped();
    game.Step();
    panel = FindComponents<VehicleDecalPaintPanel>().front();
    ASSERT_TRUE(panel->IsOpen());
    mode = panel->Mode();
    vehicle = mode->vehicleID;
  }

  // The stamps are all alike, so two sets made here differ by their count alone. A count of 0
  // gives an empty set.
  static VehicleDecalSet Stamps(int count) {
    VehicleDecalSet set;
    for (int i = 0; i < count; ++i) {
      DecalStamp& stamp = set.stamps.emplace_back();
      stamp.shape = "star";
      stamp.SetSize(0.5f, 0.5f);
    }
    return set;
  }

  /// Saves a preset as the editor does, and gives it back as the store keeps it.
  VehicleDecalSet Save(std::string_view name, int stamps) {
    // The save goes through the mode's working set, so whatever the vehicle wore in the studio is
    // replaced, and a later placement adds to these stamps.
    mode->workingSet = Stamps(stamps);
    mode->SaveAs(name);
    // The result is dereferenced unchecked, so the save must have succeeded. Hashes are taken from
    // this stored form, not from the set that was passed in.
    return *VehicleDecalStore::LoadPreset(vehicle, name);
  }

  TestGame game;
  Ref<VehicleDecalPaintPanel> panel;
  Ref<VehicleDecalPaintMode> mode;
  std::string vehicle;
};

TEST(PaintPanelLabels, DecalCountsReadAsWords) {
  EXPECT_EQ(VehicleDecalPaintPanel::DecalCountLabel(0), "0 decals");
  EXPECT_EQ(VehicleDecalPaintPanel::DecalCountLabel(1), "1 decal");
  EXPECT_EQ(VehicleDecalPaintPanel::DecalCountLabel(7), "7 decals");
}

TEST_F(PaintPanel, TheGalleryAndTheUploadsSayWhatWasPublishedAndWhatChangedSince) {
  const VehicleDecalSet blue = Save("Blue", 2);
  const VehicleDecalSet red = Save("Red", 1);
  Save("Green", 3);
  // The remembered hash is that of the stored preset, so Blue counts as unchanged.
  community::UgcService::RememberOwnLivery("aaaa", vehicle, "Blue", LiveryUpload::LiveryContentHash(blue));
  // Red is remembered with the hash of four stamps while the store holds one; that mismatch is
  // what "changed since upload" rests on.
  community::UgcService::RememberOwnLivery("bbbb", vehicle, "Red", LiveryUpload::LiveryContentHash(Stamps(4)));
  VehicleDecalStore::DeletePreset(vehicle, "Green");
  Save("Gone", 1);
  VehicleDecalStore::DeletePreset(vehicle, "Gone");

  const auto gallery = panel->BuildGalleryItems();
  std::vector<std::string> metas;
  metas.reserve(gallery.size());
  for (const auto& item : gallery) metas.push_back(item.title + ": " + item.meta);
  EXPECT_EQ(metas, (std::vector<std::string>{"Blue: 2 decals · uploaded", "Red: 1 decal · changed since upload"}))
      << "a deleted preset leaves the list";
  EXPECT_EQ(gallery[0].summary, "Uploaded to the community hub.");
  EXPECT_EQ(gallery[0].actionLabel, "Load");
  EXPECT_EQ(gallery[1].removeConfirm,
            "Delete your saved livery 'Red'?\n\nThis can't be undone. If you uploaded it, the published copy stays.");

  // Both presets have a remembered upload, so both offer "Update" whether or not the content still
  // matches; the summary alone tells them apart.
  const auto uploads = panel->BuildUploadItems();
  ASSERT_EQ(uploads.size(), 2u);
  EXPECT_EQ(uploads[0].actionLabel, "Update");
  EXPECT_EQ(uploads[0].summary, "Uploaded. Other players can find it in the Community tab.");
  EXPECT_EQ(uploads[1].actionLabel, "Update");
  EXPECT_EQ(uploads[1].summary, "Changed since it was uploaded. Update to publish this version.");
  EXPECT_FALSE(uploads[0].onRemove) << "uploads cannot be removed from here";

  // Yellow has no remembered upload, and as the latest preset saved it is the last entry.
  Save("Yellow", 1);
  const auto fresh = panel->BuildUploadItems().back();
  EXPECT_EQ(fresh.title, "Yellow");
  EXPECT_EQ(fresh.actionLabel, "Upload");
  EXPECT_EQ(fresh.summary, "Only on this device. Upload it to share it with other players.");
  (void)red;
}

TEST_F(PaintPanel, ThumbnailsAreRenderedOneAFrameAndASecondAskForTheSameIsServedFromTheCache) {
  const VehicleDecalSet blue = Save("Blue", 2);
  std::vector<Ref<Texture>> got;
  const auto keep = [&](Ref<Texture> texture) { got.push_back(texture); };
  panel->RequestPresetThumb("Blue", keep);
  panel->RequestPresetThumb("Blue", keep);
  panel->RequestPresetThumb("Missing", keep);
  EXPECT_EQ(panel->QueuedThumbs(), 2u) << "a preset that is not there has no picture to ask for";

  // Both waiting callbacks have run after the settling frames and one more, and they hold the same
  // texture.
  game.Step(VehicleDecalPaintMode::studioSettleFrames + 1);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_TRUE(got[0]);
  EXPECT_EQ(got[0], got[1]) << "rendered once";
  EXPECT_EQ(got[0]->Width(), VehicleDecalPaintPanel::thumbWidth);
  EXPECT_EQ(got[0]->Height(), VehicleDecalPaintPanel::thumbHeight);
  EXPECT_EQ(VehicleDecalPaintPanel::CachedThumbs(), 1u);

  // No step follows this request, so the third callback must run inside the call itself.
  panel->RequestPresetThumb("Blue", keep);
  EXPECT_EQ(got.size(), 3u) << "a cached picture comes at once";
  // The cache count is static and can still be read once the mode is gone. The step lets the
  // destruction take effect first.
  Destroy(Ref(mode->Node()));
  game.Step();
  EXPECT_EQ(VehicleDecalPaintPanel::CachedThumbs(), 0u) << "the cache goes with the paint mode";
  (void)blue;
}

TEST_F(PaintPanel, ReplacingAnEditedLiveryAsksFirstAndACleanOneIsReplacedAtOnce) {
  Save("Blue", 2);
  // Committing a placement adds one stamp to Blue's two, which makes three and leaves the mode
  // dirty.
  mode->StartPlacement();
  mode->CommitPlacement();
  ASSERT_TRUE(mode->IsDirty());
  const auto blue = panel->BuildGalleryItems().front();
  // The action opens the popup and leaves the three stamps alone; the click on Yes is what loads
  // Blue's two again.
  blue.onAction();
  EXPECT_TRUE(panel->confirmPopup->Node().IsActive()) << "unsaved changes are asked about";
  EXPECT_EQ(mode->StampCount(), 3);
  panel->confirmPopupYesButton->Click();
  EXPECT_EQ(mode->StampCount(), 2);
  EXPECT_EQ(mode->currentPresetName, "Blue");

  // Saving Red makes it the current preset and leaves nothing unsaved, while Blue still heads the
  // gallery, so the action below has to change the name back.
  Save("Red", 1);
  ASSERT_FALSE(mode->IsDirty());
  panel->BuildGalleryItems().front().onAction();
  EXPECT_FALSE(panel->confirmPopup->Node().IsActive());
  EXPECT_EQ(mode->currentPresetName, "Blue") << "a clean livery is replaced at once";
}

TEST_F(PaintPanel, ALiveryGotForAnotherVehicleSwitchesTheStudioThereAndDropsTheEdits) {
  const std::string first = vehicle;
  // Takes whichever of the two vehicles is not equipped: "t-72" gives "m1-abrams", and anything
  // else gives "t-72".
  const std::string other = first == "t-72" ? "m1-abrams" : "t-72";
  ASSERT_TRUE(VehicleDecalPaintPanel::FindVehicleItem(other));
  EXPECT_FALSE(VehicleDecalPaintPanel::FindVehicleItem("no-such-vehicle"));
  mode->StartPlacement();
  mode->CommitPlacement();
  VehicleDecalSet shared = Stamps(2);
  community::InstalledUgcLivery got;
  got.item.Id = "0123456789abcdef0123456789abcdef";
  got.file = {.vehicleID = other, .vehicleName = "Other", .name = "Desert", .livery = shared.ToJson()};
  panel->OnCommunityLiveryInstalledOther(got);
  game.Step(3);
  const auto now = panel->Mode();
  ASSERT_TRUE(now);
  EXPECT_EQ(now->vehicleID, other);
  EXPECT_TRUE(now->IsLocked()) << "somebody else's livery is shown, not edited";
  EXPECT_EQ(now->StampCount(), 2);
  // No stored livery and a stored one without stamps both count as dropped.
  const auto kept = VehicleDecalStore::Load(first);
  EXPECT_TRUE(!kept || kept->stamps.empty()) << "the first vehicle's unsaved stamp is dropped";
}

}  // namespace
}  // namespace velkor
