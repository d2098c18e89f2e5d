/*
 * Drives the paint mode on a real vehicle in a test arena, mostly by calling it directly and
 * reading its stamps, undo stack and flags. A stamp is begun with StartPlacement and then kept by
 * CommitPlacement or dropped by CancelPlacement; edits in between go onto the same history.
 * Further tests feed it pointer presses and touches, measure the pictures of the studio, and check
 * that the sky and the painted texture are put back. The fixture enters the mode for a t-72 before
 * each of its tests; those that need their own sky, cameras or bare vehicle build a game
 * themselves.
 */
#include "game/livery/vehicle_decal_paint_mode.h"

#include <cmath>
#include <limits>

#include "engine/camera/pov_aim.h"
#include "engine/input/input.h"
#include "engine/platform/screen.h"
#include "engine/render/camera.h"
#include "engine/render/environment/sky.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/paint/paintable_texture.h"
#include "engine/render/render_texture.h"
#include "game/hud/camera/camera_manager.h"
#include "game/livery/vehicle_decal_paintable.h"
#include "game/livery/vehicle_decal_store.h"
#include "tests/game/support/test_game.h"

namespace velkor {
namespace {

// Each test gets a new fixture, so the history, selection and vehicle start afresh. The game is
// declared first and so is destroyed last, after the references to its objects.
class VehicleDecalPaintModeTest : public testing::Test {
 protected:
  VehicleDecalPaintModeTest() {
    game.OpenArena();
    unit = game.SpawnUnit("t-72", {0, 0, 0});
    mode = VehicleDecalPaintMode::Enter(*unit, "t-72");
  }

  // Builds stamps that can be drawn: a shape, a valid rotation and a size through SetSize. Tests
  // then break single fields to see them refused.
  static VehicleDecalSet Stamps(int count, float width = 1, float height = 1) {
    VehicleDecalSet set;
    for (int i = 0; i < count; ++i) {
      DecalStamp& stamp = set.stamps.emplace_back();
      stamp.shape = "star";
      stamp.localRot = Quat::IDENTITY;
      stamp.SetSize(width, height);
    }
    return set;
  }

  TestGame game;
  Ref<IUnit> unit;
  Ref<VehicleDecalPaintMode> mode;
};

// The default radius is 0.06 of the body's longest side. The largest is six times that, rounded to
// a whole number and halved, but at least 0.2.
TEST_F(VehicleDecalPaintModeTest, SizesFollowTheVehicleBody) {
  const Bounds body = mode->paintable->mainRenderer->WorldBounds();
  const float size = std::max({body.Size().x, body.Size().y, body.Size().z});
  EXPECT_FLOAT_EQ(mode->stampRadius, size * 0.06f);
  EXPECT_FLOAT_EQ(mode->minRadiusNice, 0.1f);
  EXPECT_FLOAT_EQ(mode->maxRadiusNice, std::max(std::nearbyint(size * 0.06f * 6) * 0.5f, 0.2f));
  EXPECT_FLOAT_EQ(mode->pendingWidth, mode->stampRadius);

  // The same vehicle grown to a body 20 long, and shrunk to one 1 long.
  const struct {
    // Length 20 gives a radius of 1.2; six times that is 7.2, rounded to 7 and halved to 3.5.
    // Length 1 gives 0.36, which rounds to 0, so the floor of 0.2 holds.
    float size, radius, largest;
  } bodies[] = {{20, 1.2f, 3.5f}, {1, 0.06f, 0.2f}};
  for (const auto& [size, radius, largest] : bodies) {
    // Set 4000 or 200 along z, well clear of the fixture's vehicle and of each other.
    const auto scaled = game.SpawnUnit("t-72", {0, 0, 200 * size});
    const Bounds own = VehicleDecalPaintable::Setup(*scaled)->mainRenderer->WorldBounds();
    // Measured at its own scale first, then scaled by wanted length over longest side, so the
    // expected sizes don't depend on the model.
    scaled->Node().SetLocalScale(Vec3::ONE * (size / std::max({own.Size().x, own.Size().y, own.Size().z})));
    const auto sized = VehicleDecalPaintMode::Enter(*scaled, "t-72");
    EXPECT_NEAR(sized->stampRadius, radius, 1e-4) << size;
    EXPECT_FLOAT_EQ(sized->minRadiusNice, 0.1f) << size;
    EXPECT_FLOAT_EQ(sized->maxRadiusNice, largest) << size;
    DestroyImmediate(Ref(sized->Node()));
  }
}

TEST_F(VehicleDecalPaintModeTest, TheFiftyFirstStampIsRefused) {
  // StartPlacement during a placement keeps the stamp before it, so no commit is needed to fill
  // the list.
  for (int i = 0; i < 49; ++i) mode->StartPlacement();
  EXPECT_EQ(mode->StampCount(), 49);
  mode->StartPlacement();
  EXPECT_EQ(mode->StampCount(), 50);
  mode->StartPlacement();
  mode->DuplicateSelected();
  EXPECT_EQ(mode->StampCount(), 50);

  // A row that is not there selects nothing.
  const int selected = mode->SelectedIndex;
  // The last row is 49, so 50 is one too far; -2 lies below -1, the value for no selection.
  for (const int index : {50, -2}) mode->Select(index);
  EXPECT_EQ(mode->SelectedIndex, selected);
}

TEST_F(VehicleDecalPaintModeTest, ADragIsOneStepAndTheHistoryKeepsSixty) {
  mode->StartPlacement();
  mode->CommitPlacement();
  const std::size_t before = mode->undoStack.size();
  // The first change stores the state before the drag, and those after it add nothing until
  // EndGesture. The change after that opens a second step.
  for (const float width : {0.5f, 0.6f, 0.7f}) mode->SetSelectedWidth(width);
  EXPECT_EQ(mode->undoStack.size(), before + 1);
  mode->EndGesture();
  mode->SetSelectedWidth(0.8f);
  EXPECT_EQ(mode->undoStack.size(), before + 2);

  // Toggles are single steps, so 70 of them overrun the limit and the oldest are dropped from the
  // stack.
  for (int i = 0; i < 70; ++i) mode->ToggleSelectedFlip();
  EXPECT_EQ(mode->undoStack.size(), 60);
  for (int i = 0; i < 60; ++i) mode->Undo();
  EXPECT_FALSE(mode->CanUndo());
  EXPECT_EQ(mode->redoStack.size(), 60);
  mode->Redo();
  mode->Select(0);
  mode->ToggleSelectedMirror();
  EXPECT_FALSE(mode->CanRedo());  // a new edit empties the redo stack
}

TEST_F(VehicleDecalPaintModeTest, UndoAfterSaveIsDirtyAndTakesThePresetNameBack) {
  // The preset name is part of each history step: loading B records a step with the old name, so
  // undo brings back both the old stamps and the old name.
  VehicleDecalStore::SavePreset("t-72", "B", Stamps(2));
  ASSERT_TRUE(mode->LoadPresetIntoEditor("B"));
  EXPECT_EQ(mode->currentPresetName, "B");
  EXPECT_FALSE(mode->IsDirty());
  mode->Undo();
  EXPECT_TRUE(mode->IsDirty());
  EXPECT_EQ(mode->currentPresetName, "");  // Save now asks for a name instead of overwriting B
  mode->Redo();
  EXPECT_EQ(mode->currentPresetName, "B");
  EXPECT_FALSE(mode->LoadPresetIntoEditor("missing"));
  EXPECT_EQ(mode->currentPresetName, "B");
}

TEST_F(VehicleDecalPaintModeTest, CancellingAPlacementRestoresItsStartAfterTheHistoryWasTrimmed) {
  for (int i = 0; i < 3; ++i) mode->StartPlacement();
  mode->CommitPlacement();
  // Fills the history to its limit of 60 before the placement starts, so each later step pushes an
  // old one out.
  for (int i = 0; i < 70; ++i) mode->ToggleSelectedMirror();
  mode->StartPlacement();
  const std::string start = mode->undoStack.back().livery;
  // 65 steps are more than the stack holds, so what remains all lies inside the placement. The
  // cancel therefore can't take the start from the stack and must have kept it elsewhere.
  for (int i = 0; i < 65; ++i) mode->ToggleSelectedFlip();  // trims the snapshot of the start off the stack
  mode->CancelPlacement();
  EXPECT_EQ(mode->StampCount(), 3);
  EXPECT_EQ(mode->ExportJson(), start);
  EXPECT_FALSE(mode->IsPlacing());
  // Every step of the cancelled placement goes with it: none is left to undo back into it.
  EXPECT_FALSE(mode->CanUndo());

  // Without a trim, the history is as it was before the placement began.
  mode->Select(0);
  mode->ToggleSelectedMirror();
  const std::size_t before = mode->undoStack.size();
  mode->StartPlacement();
  // With the gesture ended, the angle change is a step of its own, so the cancel has two to drop:
  // that one and the one recorded at the start.
  mode->EndGesture();
  mode->SetSelectedAngle(30);
  mode->CancelPlacement();
  EXPECT_EQ(mode->undoStack.size(), before);
}

TEST_F(VehicleDecalPaintModeTest, AForeignLiveryIsFittedAndUndrawableSizesRefused) {
  // Breaks three limits at once: 70 stamps are cut to 50, a width of 10 comes down to the largest
  // size and a height of 0.05 goes up to the smallest, 0.1.
  VehicleDecalSet big = Stamps(70, 10, 0.05f);
  mode->ApplyCommunityLivery(big, "42");
  EXPECT_EQ(mode->StampCount(), 50);
  EXPECT_EQ(mode->CurrentSet().source, "ugc:42");
  EXPECT_TRUE(mode->IsLocked());
  EXPECT_NEAR(mode->GetStamp(0)->Width(), mode->maxRadiusNice, 1e-4);
  EXPECT_NEAR(mode->GetStamp(0)->Height(), mode->minRadiusNice, 1e-4);

  // An import of it keeps its source; one with a broken size is refused.
  const std::string json = mode->ExportJson();
  // Clearing drops the source and with it the lock, so the lock seen after the import can only
  // come from the source in the JSON.
  mode->ClearAll();
  EXPECT_FALSE(mode->IsLocked());
  ASSERT_TRUE(mode->ImportJson(json));
  EXPECT_TRUE(mode->IsLocked());
  for (const float stretch : {-1.0f, 0.0f, std::numeric_limits<float>::quiet_NaN()}) {
    // The two ways in differ: an import with one broken stamp fails as a whole, while fitting
    // drops that stamp and keeps the other.
    VehicleDecalSet bad = Stamps(2);
    bad.stamps[1].stretch = stretch;
    if (!std::isnan(stretch)) EXPECT_FALSE(mode->ImportJson(bad.ToJson()));  // text holds no NaN
    mode->FitToEditorLimits(bad);
    ASSERT_EQ(bad.stamps.size(), 1);
    EXPECT_TRUE(std::isfinite(bad.stamps[0].radius));
  }
  // Refused stamps make room: a full livery behind a broken one keeps all it may have.
  VehicleDecalSet crowded = Stamps(mode->MaxStamps + 1);
  // Dropping must come before cutting: 51 less the broken one is 50. Cut to 50 first, the list
  // would end with 49.
  crowded.stamps[0].stretch = -1;
  mode->FitToEditorLimits(crowded);
  EXPECT_EQ(std::ssize(crowded.stamps), mode->MaxStamps);
  EXPECT_FALSE(mode->ImportJson("{not json"));
  // Valid JSON, but without a list of stamps it is no livery; accepting it would empty the editor.
  EXPECT_FALSE(mode->ImportJson("{}"));
}

TEST_F(VehicleDecalPaintModeTest, NewOnAnEmptyLiveryRecordsNothingAndCancelRestoresTheStoredOne) {
  mode->ClearAll();
  EXPECT_FALSE(mode->CanUndo());
  EXPECT_FALSE(mode->IsDirty());
  // Written to the store directly, past the mode, so that there is a stored livery for the exit to
  // leave in place.
  VehicleDecalStore::Save("t-72", Stamps(1));
  mode->StartPlacement();
  mode->CancelAndExit();
  EXPECT_EQ(VehicleDecalStore::Load("t-72")->stamps.size(), 1);
}

TEST_F(VehicleDecalPaintModeTest, OnlyAQuickStillPressOffTheSelectedStampIsATap) {
  Screen::SetSize(256, 256);
  const Bounds body = mode->paintable->mainRenderer->WorldBounds();
  // Looks at the side from 1.5 times the body's z size. At that distance a 50 degree view spans
  // about 1.4 times that size, which leaves free space at the screen's edges for presses off the
  // vehicle.
  const auto camera = game.Add<Camera>(body.Center() + Vec3{-body.Size().z * 1.5f, 0, 0});
  camera->Node().SetRotation(Quat::LookRotation(Vec3::RIGHT));
  camera->fieldOfView = 50;
  // The point aside is 12 pixels from the middle, within the drift of a tap; the last one is close
  // to a corner of the 256 by 256 screen.
  const Vec2 middle{128, 128}, aside{128, 140}, offVehicle{2, 250};
  Vec3 point, normal;
  ASSERT_TRUE(mode->TryRaycastVehicle(middle, point, normal));
  mode->StartPlacement();
  mode->MoveSelectedTo(point, normal);
  mode->CommitPlacement();
  const std::string placed = mode->ExportJson();
  EXPECT_EQ(mode->FindStampAt(middle), 0);
  EXPECT_EQ(mode->FindStampAt(offVehicle), -1);

  // On the selected stamp, moved less than a tap may drift: no tap, no move.
  mode->PointerPressed(middle, false);
  mode->PointerHeld(aside);
  mode->PointerReleased(aside);
  EXPECT_EQ(mode->SelectedIndex, 0);
  EXPECT_EQ(mode->ExportJson(), placed);

  // A pinch during a press off the stamp makes its release no tap.
  mode->PointerPressed(offVehicle, false);
  // The pinch is over before the release, so the press itself must remember that it happened.
  mode->SetPinching(true);
  mode->SetPinching(false);
  mode->PointerReleased(offVehicle);
  EXPECT_EQ(mode->SelectedIndex, 0);

  // Over the UI nothing counts; a plain tap off the vehicle deselects.
  mode->PointerPressed(offVehicle, true);
  mode->PointerReleased(offVehicle);
  EXPECT_EQ(mode->SelectedIndex, 0);
  mode->PointerPressed(offVehicle, false);
  mode->PointerReleased(offVehicle);
  EXPECT_EQ(mode->SelectedIndex, -1);
  mode->PointerPressed(middle, false);
  mode->PointerReleased(middle);
  EXPECT_EQ(mode->SelectedIndex, 0);

  // A drag of the selected stamp moves it, as one step.
  const std::size_t steps = mode->undoStack.size();
  mode->PointerPressed(middle, false);
  const Vec2 end{128, 100};
  // Makes sure that the end of the drag is still on the vehicle, since the stamp is expected there
  // afterwards. At 28 pixels it is well past the 12 that left the stamp in place.
  ASSERT_TRUE(mode->TryRaycastVehicle(end, point, normal));
  for (const float y : {120.0f, 110.0f, 100.0f}) mode->PointerHeld({128, y});
  mode->PointerReleased(end);
  EXPECT_EQ(mode->undoStack.size(), steps + 1);
  EXPECT_NE(mode->ExportJson(), placed);
  EXPECT_EQ(mode->FindStampAt(end), 0);
}

// Edges are given in a frame from -1 to 1 and taken at the outer sides of the pixels. Column 64 of
// 256 starts at -0.5; column 191 ends at 192, which is 0.5. Row 143 is the lowest and gives -1;
// the top of row 36 is 108 rows up, which is 0.5.
TEST(VehicleDecalPaintModeStudio, TheMaskGivesTheSilhouettesEdgesFromTheBottomLeft) {
  Image mask = Image::Filled(256, 144, Color::CLEAR);
  EXPECT_FALSE(VehicleDecalPaintMode::MeasureMask(mask).found);
  // Read back with the top row first: row 0 of the image is the frame's top.
  mask.Set(64, 143, Color::WHITE);
  mask.Set(191, 36, Color::WHITE);
  mask.Set(100, 100, Color{1, 1, 1, 0.4f});  // too faint to count
  const StudioSilhouette seen = VehicleDecalPaintMode::MeasureMask(mask);
  ASSERT_TRUE(seen.found);
  EXPECT_FLOAT_EQ(seen.xMin, -0.5f);
  EXPECT_FLOAT_EQ(seen.xMax, 0.5f);
  EXPECT_FLOAT_EQ(seen.yMin, -1);
  EXPECT_FLOAT_EQ(seen.yMax, 2.0f * 108 / 144 - 1);
}

// A surface vehicle's yaw is turned by 90 degrees, so 30 becomes -60; those that fly keep the
// angle they were given.
TEST(VehicleDecalPaintModeStudio, WhatStandsOnTheSurfaceIsSeenAQuarterMoreFromTheSide) {
  for (const UnitType type : {UnitType::Ground, UnitType::Navy, UnitType::Character})
    EXPECT_FLOAT_EQ(VehicleDecalPaintMode::StudioYaw(30, type), -60);
  for (const UnitType type : {UnitType::Air, UnitType::Heli, UnitType::FPVDrone})
    EXPECT_FLOAT_EQ(VehicleDecalPaintMode::StudioYaw(30, type), 30);
}

TEST_F(VehicleDecalPaintModeTest, TheStudioFramesTheVehicleAndPutsItsLiveryBack) {
  EXPECT_FALSE(mode->StudioReady());
  // The studio becomes ready on the sixth step after entry, and no sooner.
  game.Step(5);
  EXPECT_FALSE(mode->StudioReady());
  game.Step();
  EXPECT_TRUE(mode->StudioReady());

  mode->StartPlacement();
  mode->CommitPlacement();
  const auto painted = mode->paintable->paintableTexture;
  ASSERT_TRUE(painted);
  // Capturing another livery paints it onto the same vehicle, so these pixels show whether the
  // editor's own livery came back exactly.
  const Image before = painted->Current()->ReadPixels();
  VehicleDecalSet other = Stamps(3, 2, 2);
  other.stamps[1].stretch = -1;  // a foreign size that cannot be drawn is fitted out first
  const Ref<Texture> thumb = mode->CaptureStudioTexture(&other, 640, 360);
  ASSERT_TRUE(thumb);
  EXPECT_EQ(thumb->Width(), 640);
  EXPECT_EQ(thumb->Height(), 360);
  EXPECT_EQ(painted->Current()->ReadPixels().pixels, before.pixels);

  // The vehicle stands in the middle and its larger side fills all but the padding.
  const Image picture = thumb->ReadPixels();
  // The corner is taken as background; the scan below then finds the box of pixels that differ
  // from it by 0.1 or more, summed over the three channels.
  const Color background = picture.At(0, 0);
  // Starts inside out, so the first pixel found sets all four sides. If none is found, right stays
  // -1 and the check after the loops stops the test.
  int left = 640, right = -1, top = 360, bottom = -1;
  for (int y = 0; y < 360; ++y) {
    for (int x = 0; x < 640; ++x) {
      const Color c = picture.At(x, y);
      if (std::abs(c.r - background.r) + std::abs(c.g - background.g) + std::abs(c.b - background.b) < 0.1f) continue;
      left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
    }
  }
  ASSERT_GE(right, 0);
  // Half the extent in a frame from -1 to 1 equals the share of the full width: 614 of 640 pixels
  // is about 0.96, which leaves some 2 percent on either side.
  const float halfWidth = (right + 1 - left) / 640.0f, halfHeight = (bottom + 1 - top) / 360.0f;
  EXPECT_NEAR(std::max(halfWidth, halfHeight), 0.96f, 0.03f);
  EXPECT_NEAR((left + right + 1) / 2.0f, 320, 16);
  EXPECT_NEAR((top + bottom + 1) / 2.0f, 180, 16);
  DestroyImmediate(thumb);

  const std::string jpeg = mode->CaptureStudioJpg(nullptr, 256, 144, 85);
  const auto decoded = Image::Decode(jpeg);
  ASSERT_TRUE(decoded);
  // The two bytes that open a JPEG file, which show that the text is the encoded file and not raw
  // pixels.
  EXPECT_EQ(jpeg.substr(0, 2), "\xFF\xD8");
  EXPECT_EQ(decoded->width, 256);
  EXPECT_EQ(decoded->height, 144);
}

TEST(VehicleDecalPaintModeStudio, EntrySetsTheStudioSkyAndLeavingGivesTheHangarsBack) {
  using namespace std::chrono;
  TestGame game;
  game.OpenArena();
  Sky& sky = *game.Spawn("environment/sky")->GetComponent<Sky>();
  // Set before entry and all different from the studio's values, so that each one must be both
  // replaced and restored.
  sky.latitude = 50;
  sky.SetDate(2026y / March / 3);
  sky.SetTimeOfDay(19.5f);
  const auto before = sky.TargetWeather();
  const auto unit = game.SpawnUnit("t-72", {0, 0, 0});
  const auto mode = VehicleDecalPaintMode::Enter(*unit, "t-72");
  EXPECT_EQ(sky.Date(), 2026y / September / 21);
  EXPECT_FLOAT_EQ(sky.TimeOfDay(), 11);
  EXPECT_FLOAT_EQ(sky.latitude, 37.58f);
  // Without this, a missing weather on both sides of the next comparison would pass as equal.
  ASSERT_TRUE(sky.TargetWeather());
  EXPECT_EQ(sky.TargetWeather(), sky.FindWeather("Clear Sky"));
  mode->CancelAndExit();
  // The mode's instance is expected to be gone, and the sky to be back, one step after the exit.
  game.Step();
  EXPECT_FALSE(VehicleDecalPaintMode::Instance);
  EXPECT_EQ(sky.Date(), 2026y / March / 3);
  EXPECT_FLOAT_EQ(sky.TimeOfDay(), 19.5f);
  EXPECT_FLOAT_EQ(sky.latitude, 50);
  EXPECT_EQ(sky.TargetWeather(), before);
}

TEST(VehicleDecalPaintModeCamera, TheOrbitCameraFramesTheVehicleAndHoldsStillWhileAStampIsDragged) {
  // The destructor switches touch off even when a failed assertion leaves the test early. Declared
  // before the game, it does so after the game is gone.
  struct Phone {
    Phone() { Device::SetTouch(true); }
    ~Phone() { Device::SetTouch(false); }
  } phone;
  TestGame game;
  game.OpenArena();
  game.Spawn("game/cameras");
  const auto unit = game.SpawnUnit("t-72", {0, 0, 0});
  const auto mode = VehicleDecalPaintMode::Enter(*unit, "t-72");
  World::Shift({-800, 0, 300});  // before the framing, which follows the world
  game.Step(4);
  mode->StartPlacement();
  mode->CommitPlacement();
  ASSERT_EQ(mode->SelectedIndex, 0);
  // The stamp's position is local to the vehicle, so it goes through the vehicle to the world and
  // then to the screen, where the drag must begin.
  const Vec3 seen = Camera::Main()->WorldToScreenPoint(unit->Node().TransformPoint(mode->GetStamp(0)->localPos));
  const PovAim& aim = *CameraManager::Instance->freeTouchCamera->GetComponent<PovAim>();
  // One finger goes down, moves 48 pixels to the right in six parts and lifts. A step after each
  // event lets the game handle them in separate frames; the last three let the release take
  // effect.
  const auto drag = [&](Vec2 from) {
    Input::Queue(TouchEvent{0, TouchPhase::Began, from});
    game.Step();
    for (int i = 1; i <= 6; ++i) {
      Input::Queue(TouchEvent{0, TouchPhase::Moved, from + Vec2{8.0f * static_cast<float>(i), 0}});
      game.Step();
    }
    Input::Queue(TouchEvent{0, TouchPhase::Ended, from + Vec2{48, 0}});
    game.Step(3);
  };

  const SceneObject& root = *CameraManager::Instance->freeTouchCameraRoot;
  EXPECT_LT(Distance(root.Position(), mode->paintable->mainRenderer->WorldBounds().Center()), 0.01f);

  const std::string placed = mode->ExportJson();
  const float yaw = aim.horizontal.value;
  drag({seen.x, seen.y});
  EXPECT_NE(mode->ExportJson(), placed) << "the stamp moves";
  EXPECT_FLOAT_EQ(aim.horizontal.value, yaw) << "and the camera stays";

  const std::string moved = mode->ExportJson();
  // Starts near a screen corner, away from the vehicle, so the same movement must now reach the
  // camera and leave the livery as it is.
  drag({4, 4});
  EXPECT_EQ(mode->ExportJson(), moved);
  EXPECT_NE(aim.horizontal.value, yaw) << "a drag off the vehicle turns the camera";

  // Nor does one in the decal picker, over the vehicle.
  game.Spawn("menus/popups/decal-picker");
  game.Run(1);  // and the camera has come to rest
  // Read again, because the drag before has turned the camera.
  const float turned = aim.horizontal.value;
  drag({seen.x - 200, seen.y});
  EXPECT_FLOAT_EQ(aim.horizontal.value, turned) << "a drag in the picker leaves the camera";
}

TEST(VehicleDecalPaintModeBare, AVehicleWithNothingToPaintStillGetsUsableSizes) {
  TestGame game;
  game.OpenArena();
  const auto bare = game.SpawnUnit("t-72", {0, 0, 0});
  const auto paintable = VehicleDecalPaintable::Setup(*bare);
  // Taken away before entry, so there is no body to measure. A size of 0 would give a radius of 0,
  // and a stamp of that size can't be drawn.
  paintable->mainRenderer = {};
  const auto mode = VehicleDecalPaintMode::Enter(*bare, "t-72");
  EXPECT_GT(mode->stampRadius, 0);
  EXPECT_GE(mode->maxRadiusNice, 0.2f);
  mode->StartPlacement();
  EXPECT_EQ(mode->StampCount(), 1);
}

}  // namespace
}  // namespace velkor
