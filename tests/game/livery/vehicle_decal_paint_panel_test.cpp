// The editor panel's load gallery, upload entries and thumbnails, on a paint mode in a bare arena.

#include "game/livery/vehicle_decal_paint_panel.h"

#include <gtest/gtest.h>

#include "engine/render/texture.h"
#include "engine/ui/canvas.h"
#include "game/community/ugc_service.h"
#include "game/livery/livery_upload.h"
#include "game/livery/vehicle_decal_paint_mode.h"
#include "game/livery/vehicle_decal_store.h"
#include "tests/game/support/test_game.h"

namespace velkor {

struct VehicleDecalPaintPanelProbe {
  static void SetMode(VehicleDecalPaintPanel& panel, Ref<VehicleDecalPaintMode> mode) { panel._mode = mode; }
};

namespace {

using community::UgcHubScreen;

class PaintPanel : public testing::Test {
 protected:
  PaintPanel() {
    game.OpenArena();
    unit = game.SpawnUnit("t-72", {0, 0, 0});
    mode = VehicleDecalPaintMode::Enter(*unit, "t-72");
    const auto canvas = game.Add<Canvas>();
    panel = Instantiate(Assets::LoadTemplate("menus/livery/editor"), Ref(canvas->Node()))
                ->GetComponent<VehicleDecalPaintPanel>();
    VehicleDecalPaintPanelProbe::SetMode(*panel, mode);
  }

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
    mode->workingSet = Stamps(stamps);
    mode->SaveAs(name);
    return *VehicleDecalStore::LoadPreset("t-72", name);
  }

  TestGame game;
  Ref<IUnit> unit;
  Ref<VehicleDecalPaintMode> mode;
  Ref<VehicleDecalPaintPanel> panel;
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
  community::UgcService::RememberOwnLivery("aaaa", "t-72", "Blue", LiveryUpload::LiveryContentHash(blue));
  community::UgcService::RememberOwnLivery("bbbb", "t-72", "Red", LiveryUpload::LiveryContentHash(Stamps(4)));
  VehicleDecalStore::DeletePreset("t-72", "Green");
  Save("Gone", 1);
  VehicleDecalStore::DeletePreset("t-72", "Gone");

  const auto gallery = panel->BuildGalleryItems();
  std::vector<std::string> metas;
  for (const auto& item : gallery) metas.push_back(item.title + ": " + item.meta);
  EXPECT_EQ(metas, (std::vector<std::string>{"Blue: 2 decals · uploaded", "Red: 1 decal · changed since upload"}))
      << "a deleted preset leaves the list";
  EXPECT_EQ(gallery[0].summary, "Uploaded to the community hub.");
  EXPECT_EQ(gallery[0].actionLabel, "Load");
  EXPECT_EQ(gallery[1].removeConfirm,
            "Delete your saved livery 'Red'?\n\nThis can't be undone. If you uploaded it, the published copy stays.");

  const auto uploads = panel->BuildUploadItems();
  ASSERT_EQ(uploads.size(), 2u);
  EXPECT_EQ(uploads[0].actionLabel, "Update");
  EXPECT_EQ(uploads[0].summary, "Uploaded. Other players can find it in the Community tab.");
  EXPECT_EQ(uploads[1].actionLabel, "Update");
  EXPECT_EQ(uploads[1].summary, "Changed since it was uploaded. Update to publish this version.");
  EXPECT_FALSE(uploads[0].onRemove) << "uploads cannot be removed from here";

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

  game.Step(VehicleDecalPaintMode::studioSettleFrames + 1);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_TRUE(got[0]);
  EXPECT_EQ(got[0], got[1]) << "rendered once";
  EXPECT_EQ(got[0]->Width(), VehicleDecalPaintPanel::thumbWidth);
  EXPECT_EQ(got[0]->Height(), VehicleDecalPaintPanel::thumbHeight);
  EXPECT_EQ(VehicleDecalPaintPanel::CachedThumbs(), 1u);

  panel->RequestPresetThumb("Blue", keep);
  EXPECT_EQ(got.size(), 3u) << "a cached picture comes at once";
  Destroy(Ref(mode->Node()));
  game.Step();
  EXPECT_EQ(VehicleDecalPaintPanel::CachedThumbs(), 0u) << "the cache goes with the paint mode";
  (void)blue;
}

}  // namespace
}  // namespace velkor
