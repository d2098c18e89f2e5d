/*
 * Drives the booted game through its main menu with scripted input and compares the outcome with
 * what the singletons, the preferences and the panels report. Input lines go through Play, which
 * runs enough frames for the interface to respond; Click chains such lines, and CanClick tells
 * whether a control can be reached at the moment. The tests of the shop, the lineup and the
 * loadout editor share this fixture, with a freshly booted game for each. The plain tests at the
 * end call the text, ordering and rating helpers directly.
 */
#include <gmock/gmock.h>

#include <map>
#include <set>

#include "engine/camera/pov_aim.h"
#include "engine/camera/virtual_camera.h"
#include "engine/input/input_playback.h"
#include "engine/platform/screen.h"
#include "engine/render/camera.h"
#include "engine/render/environment/sky.h"
#include "engine/render/renderer.h"
#include "engine/ui/text.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_rect.h"
#include "game/core/runtime/floating_origin.h"
#include "game/core/stage/spawn_manager.h"
#include "game/hud/camera/camera_manager.h"
#include "game/loadout/vehicle_lineup.h"
#include "game/menus/hangar/item_ui_collection.h"
#include "game/menus/hangar/unit_spec.h"
#include "game/menus/hangar/unit_spec_display.h"
#include "game/menus/loadout_editor/custom_presets.h"
#include "game/menus/loadout_editor/hardpoint_cells.h"
#include "game/menus/loadout_editor/loadout_widgets.h"
#include "game/menus/loadout_editor/weapon_texts.h"
#include "game/menus/navigation/ui_state_manager.h"
#include "game/menus/shop/new_shop.h"
#include "game/progress/inventory_wrapper.h"
#include "game/progress/item.h"
#include "game/progress/player_progress.h"
#include "game/units/ground/trailer_hitch.h"
#include "tests/game/support/test_game.h"

namespace velkor {
namespace {

using testing::ElementsAre;

/// The whole game at its main menu, driven as a player would.
class Hangar : public testing::Test {
 protected:
  void SetUp() override {
    game.Boot();
    game.Run(0.5f);  // the menu fades in
  }

  // The line is stamped with time 0 and the playback is held at 0, so it is due at once. The
  // twelve frames leave room for a press and its release, and for the panel to react.
  void Play(std::string_view line) {
    InputPlayback playback(fmt::format("0 {}", line), Ui::ScreenSize().y, Ui::LocateControl);
    for (int frame = 0; frame < 12; ++frame) {
      playback.AdvanceTo(0);
      game.Step();
    }
  }
  // Controls are played one after another, since a later one often exists only on the panel that
  // an earlier one opens.
  void Click(std::initializer_list<std::string_view> controls) {
    for (const std::string_view control : controls) Play(fmt::format("click {}", control));
  }
  // LocateControl throws when it cannot find the control; here that is an answer, not a failure.
  static bool CanClick(std::string_view control) {
    try {
      Ui::LocateControl(control);
      return true;
    } catch (const std::runtime_error&) {
      return false;
    }
  }

  /// Scrolls the list under a tab until the control is in reach.
  void ScrollTo(std::string_view control, std::string_view tab) {
    // The point lies 200 below the tab, over the list. Interface heights grow upwards while the
    // script counts from the top, hence the subtraction in the next line.
    const Vec2 list = Ui::LocateControl(tab) - Vec2{0, 200};
    Play(fmt::format("mouse {} {}", list.x, Ui::ScreenSize().y - list.y));
    // Gives up quietly after 40 notches; the click that follows is what reveals a control that was
    // not found.
    for (int notch = 0; notch < 40 && !CanClick(control); ++notch) Play("scroll -1");
  }
  void OpenEditorOfMig() { Click({"Slot 2", "Jets", "MiG-29", "Select", "Weapons"}); }
  // Looked up anew on each call, because selecting another vehicle changes the preview unit.
  static WeaponLoadout& Loadout() { return *SpawnManager::Instance->PreviewUnit()->GetComponent<WeaponLoadout>(); }
  // Returns a copy, so a test can keep the names and compare them after the stores have changed.
  static WeaponSelections Mounted() {
    WeaponSelections names;
    for (const auto& hardpoint : Loadout().hardpoints) names.push_back(Loadout().MountedName(hardpoint));
    return names;
  }
  static std::vector<std::string> CustomNames() {
    std::vector<std::string> names;
    for (const auto& preset : WeaponLoadout::LoadCustomPresets("mig-29")) names.push_back(preset.name);
    return names;
  }
  /// The labels of the preset rows that are marked as the slot's.
  static std::vector<std::string> MarkedRows() {
    std::vector<std::string> marked;
    // Rows without a mark of their own are passed over.
    for (const auto row : FindComponents<LoadoutRow>()) {
      if (row->activeMark && row->activeMark->IsActive()) marked.push_back(row->label->GetText());
    }
    return marked;
  }
  static std::string_view Panel() { return UIStateManager::Instance->CurrentPanel(); }
  // Returned by reference, so that a test can set the balance as well as read it.
  static int& Gold() { return PlayerProgress::Instance->gold; }

  TestGame game;
};

TEST_F(Hangar, EveryCounterWantsTheFullPriceAndSavesTheSale) {
  const struct {
    std::vector<std::string_view> way;
    std::string_view id, card;
  } counters[] = {{{"Shop"}, "su-25", "Su-25"}, {{"Shop", "Featured"}, "f-16", "F-16"}, {{"Slot 2"}, "t-72", "T-72"}};
  for (const auto& [way, id, card] : counters) {
    SCOPED_TRACE(id);
    const auto item = Item::Find(id);
    // A fixed price makes 499 exactly one short and 500 exactly enough.
    item->price = 500;
    UIStateManager::Instance->OpenPanel("Main");
    game.Step();
    for (const std::string_view control : way) Click({control});

    Gold() = 499;
    Click({card});
    // A counter may hide the button or show it and refuse the sale; both are accepted, as long as
    // nothing is bought.
    if (CanClick("Buy")) Click({"Buy"});
    // The purchase is also tried directly, past the interface, and must be refused there too.
    EXPECT_FALSE(InventoryWrapper::BuyItem(item) || InventoryWrapper::HasItem(item));
    EXPECT_EQ(Gold(), 499);

    Gold() = 500;
    Click({card, "Buy"});
    EXPECT_EQ(Gold(), 0);
    EXPECT_FALSE(CanClick("Buy"));
    // A second progress object has to read the sale from storage, which shows that it was saved
    // and not merely held in memory.
    const auto reloaded = game.Add<PlayerProgress>();
    EXPECT_THAT(reloaded->bag, testing::Contains(id));
  }
  EXPECT_EQ(VehicleLineup::Instance->GetEquippedVehicle(), Item::Find("t-72")) << "only a select panel fills the slot";
  // Slot indices start at 0, so this is Slot 3. The T-72 was bought by way of Slot 2; the two shop
  // purchases filled no slot.
  EXPECT_FALSE(VehicleLineup::Instance->HasSlot(2));
}

TEST_F(Hangar, EveryVehicleAndTurretForSaleIsSoldOnItsTab) {
  const std::map<UnitType, std::string_view> tabs = {{UnitType::Air, "Jets"},
                                                     {UnitType::Heli, "Helicopters"},
                                                     {UnitType::Ground, "Ground"},
                                                     {UnitType::Navy, "Ships"},
                                                     {UnitType::MultiPlatformWeapon, "Turrets"}};
  std::set<UnitType> sold;
  for (const auto item : Item::All()) {
    // Vehicles owned from the start are skipped, as they cannot be bought again.
    if (!item->canBuy || InventoryWrapper::HasItem(item)) continue;
    SCOPED_TRACE(item->ItemId());
    ASSERT_TRUE(tabs.contains(item->unitType));
    ASSERT_GT(item->price, 0);
    UIStateManager::Instance->OpenPanel("Main");
    game.Step();
    // The balance equals the price, so the zero expected afterwards proves that exactly the full
    // price was taken.
    Gold() = item->price;
    Click({"Shop", tabs.at(item->unitType)});
    ScrollTo(item->title, tabs.at(item->unitType));
    Click({item->title, "Buy"});
    EXPECT_TRUE(InventoryWrapper::HasItem(item));
    EXPECT_EQ(Gold(), 0);
    if (InventoryWrapper::HasItem(item)) sold.insert(item->unitType);
  }
  // All kinds in the set are known to be keys of the tabs, so equal sizes mean that no tab was
  // left without a sale.
  EXPECT_EQ(sold.size(), tabs.size()) << "something of every kind is for sale";
}

// The shop's view goes round the vehicle. The longest of every kind, a truck with its trailer, stays whole in the room
// that the list, the figures and the offer leave it, all the way round, at 4:3, 16:9 and 20:9.
TEST_F(Hangar, TheShopShowsTheLongestOfEveryKindWholeBetweenItsPanels) {
  const std::pair<std::string_view, std::string_view> longest[] = {{"Jets", "AC-130"},
                                                                   {"Jets", "F-15"},
                                                                   {"Helicopters", "Ka-52"},
                                                                   {"Ground", "HEMTT launcher"},
                                                                   {"Ships", "Destroyer"}};
  for (const auto& [tab, title] : longest) {
    SCOPED_TRACE(title);
    // The previous vehicle left the screen at its widest; the clicks start from the same size each
    // time.
    Screen::SetSize(1920, 1080);
    UIStateManager::Instance->OpenPanel("Main");
    game.Step();
    Click({"Shop", tab});
    ScrollTo(title, tab);
    Click({title});
    const auto shown = SpawnManager::Instance->PreviewUnit();
    const auto offer = FindComponent<NewShop>()->details;
    const auto list = FindComponent<VehicleShopPanel>()->Node().FindDescendant("Pane");
    const auto figures = FindComponent<UnitSpecDisplay>()->Node().FindDescendant("Sheet");
    ASSERT_TRUE(shown && offer && list && figures);
    std::vector<Ref<Renderer>> parts = shown->Node().GetComponentsInChildren<Renderer>();
    // A trailer hangs on its own pivot, so its renderers are gathered through the hitch and added
    // to those of the truck.
    if (const auto hitch = shown->GetComponent<TrailerHitch>()) {
      std::ranges::copy(hitch->trailerPivot->GetComponentsInChildren<Renderer>(), std::back_inserter(parts));
    }
    // Parts on this layer are exempt from having to fit the picture.
    std::erase_if(parts, [](Ref<Renderer> part) { return part->Node().Layer() == UNPICTURED_LAYER; });
    for (const auto [width, height] : {std::pair{1440, 1080}, {1920, 1080}, {2400, 1080}}) {
      Screen::SetSize(width, height);
      for (float turn = 0; turn < 360; turn += 30) {
        // The angle is set directly on the camera's axis, and the thirty steps let the view settle
        // before it is measured.
        CameraManager::Instance->shopCamera->GetComponent<PovAim>()->horizontal.value = turn;
        game.Step(30);
        // Screen heights grow upwards here: the room starts right of the list and above the offer,
        // and ends left of the figures and at the top of the screen.
        const Rect room =
            Rect::FromCorners({UiRect::Of(*list).ScreenRect().Max().x, UiRect::Of(*offer).ScreenRect().Max().y},
                              {UiRect::Of(*figures).ScreenRect().Min().x, Screen::Size().y});
        for (const auto part : parts) {
          const Bounds box = part->WorldBounds();
          // The three bits of the number pick the smaller or larger value per axis: 5 is binary
          // 101, so x and z are at their maximum and y at its minimum.
          for (int corner = 0; corner < 8; ++corner) {
            const Vec3 at{corner & 1 ? box.max.x : box.min.x, corner & 2 ? box.max.y : box.min.y,
                          corner & 4 ? box.max.z : box.min.z};
            const Vec3 seen = Camera::Main()->WorldToScreenPoint(at);
            // The depth is checked too, because a point behind the camera can still project into
            // the rectangle.
            EXPECT_TRUE(seen.z > 0 && room.Contains({seen.x, seen.y}))
                << part->Node().Name() << " at " << width << "x" << height << ", " << turn << " degrees: " << seen.x
                << ", " << seen.y;
          }
        }
      }
    }
  }
}

TEST_F(Hangar, NothingIsChargedForWhatIsOwnedOrNotForSale) {
  Gold() = 100000;
  // With a price above zero, a wrongful sale of the owned jet would show in the balance.
  Item::Find("mig-29")->price = 500;
  Item::Find("su-25")->canBuy = false;
  EXPECT_FALSE(InventoryWrapper::BuyItem(Item::Find("mig-29")));
  EXPECT_FALSE(InventoryWrapper::BuyItem(Item::Find("su-25")));
  EXPECT_EQ(Gold(), 100000);
  Click({"Shop", "Su-25"});
  // The card can still be opened, but it offers neither way of getting the vehicle.
  EXPECT_FALSE(CanClick("Buy") || CanClick("Watch Ad"));
}

TEST_F(Hangar, TheShopFillsTheSlotThatSentThePlayerThereOnASecondPress) {
  const auto lineup = VehicleLineup::Instance;
  Gold() = 100000;
  Click({"Slot 3", "T-72", "To Shop", "Buy"});
  EXPECT_EQ(Panel(), "Vehicle Shop");
  // Buying alone leaves the slot empty and the shop open. It takes another press on the card,
  // below, to fill the slot.
  EXPECT_FALSE(lineup->HasSlot(2));
  Click({"T-72", "Back", "Back"});
  EXPECT_EQ(lineup->GetSlot(2), Item::Find("t-72"));
  // Filling a slot does not equip it.
  EXPECT_EQ(lineup->EquippedSlotIndex(), 0);

  Click({"Slot 3"});
  EXPECT_EQ(Panel(), "Main") << "the first press only equips";
  EXPECT_EQ(lineup->EquippedSlotIndex(), 2);
  Click({"Slot 1"});
  EXPECT_EQ(SpawnManager::Instance->PreviewUnitItem(), lineup->GetSlot(0));
  EXPECT_FALSE(CanClick("Weapons") || CanClick("Paint") || CanClick("Turret 1"));
}

TEST_F(Hangar, AShipHasATurretCardWhoseChoiceLeavesTheEquippedSlot) {
  // Pressing Slot 1 at the end equips the first slot again, so the turret is then chosen for a
  // ship that is not the equipped vehicle. Turret 2 belongs to Slot 2.
  Click({"Slot 2", "Ships", "Frigate", "Select", "Slot 1", "Turret 2"});
  EXPECT_EQ(Panel(), "CIWS Select");
  Click({"Gatling CIWS", "Select"});
  EXPECT_EQ(Panel(), "Main");
  EXPECT_EQ(VehicleLineup::Instance->EquippedSlotIndex(), 0);
  EXPECT_EQ(VehicleLineup::Instance->GetSlot(1), Item::Find("frigate"));
}

TEST_F(Hangar, TheSheetClosesOnAPressOutsideIt) {
  Click({"Shop", "Su-25"});
  const Vec2 screen = Ui::ScreenSize();
  // The press that leaves the sheet open has to come first, since the other one closes it.
  for (const auto [across, staysOpen] : {std::pair{0.9f, true}, {0.5f, false}}) {
    Play(fmt::format("mouse {} {}", screen.x * across, screen.y * 0.2f));
    Play("mouse left tap");
    EXPECT_EQ(UnitSpecDisplay::Instance->Node().IsActive(), staysOpen);
  }
}

TEST_F(Hangar, TheSheetStaysOpenOnWhatWasJustBought) {
  Gold() = Item::Find("su-25")->price;
  Click({"Shop", "Su-25", "Buy"});
  ASSERT_TRUE(InventoryWrapper::HasItem(Item::Find("su-25")));
  // Pressing Buy must not have the effect of a press beside the sheet, which closes it.
  EXPECT_TRUE(UnitSpecDisplay::Instance->Node().IsActive());
}

TEST_F(Hangar, AMissingEntryKeepsItsPlaceAmongTheCards) {
  Click({"Shop", "Featured"});
  const auto cards = FindComponent<ItemUICollection>();
  // Blanks the second of four entries. The cards must keep a place for it, or the later indices
  // would no longer match the items.
  cards->Items()[1] = {};
  cards->RemoveItem(Item::Find("ah-1"));
  // Taking the item out and adding it again puts it last, at index 3.
  cards->AddItem(Item::Find("ah-1"));
  game.Step();
  EXPECT_EQ(cards->Node().ChildCount(), 4);
  // Index 1 is the blank entry and index 4 lies past the end; both give no card.
  EXPECT_FALSE(cards->GetItemUIAt(1) || cards->GetItemUIAt(4));
  EXPECT_EQ(cards->GetItemUIAt(3)->GetItem(), Item::Find("ah-1"));
}

TEST_F(Hangar, LookingAtAnotherRoleLeavesNoTraceAndTheSkyComesBack) {
  Sky::Instance->SetTimeOfDay(20);
  OpenEditorOfMig();
  EXPECT_NEAR(Sky::Instance->TimeOfDay(), 11, 0.1);
  const WeaponSelections multirole = Mounted();
  // Measured from the vehicle, so the value stays comparable after the world has been shifted.
  const auto cameraOffset = [] {
    return CameraManager::Instance->freeTouchCameraRoot->Position() - SpawnManager::Instance->PreviewUnit()->Position();
  };
  const Vec3 offset = cameraOffset();
  // Moves the origin while the editor is open. If the camera kept its old world position, the
  // offset would be off by 240 once the other role is shown.
  FloatingOrigin::Shift({240, 0, 0});

  Click({"View"});
  EXPECT_NE(Mounted(), multirole);
  EXPECT_EQ(CameraManager::Instance->currentGameCameraType, GameCameraType::FREE_TOUCH);
  EXPECT_LT((cameraOffset() - offset).Length(), 0.01f);

  Click({"Back"});
  EXPECT_EQ(Panel(), "Main");
  // Viewing hung the other role's weapons on the preview; going back has to restore the earlier
  // ones.
  EXPECT_EQ(Mounted(), multirole);
  EXPECT_NEAR(Sky::Instance->TimeOfDay(), 20, 0.1);
  EXPECT_EQ(CameraManager::Instance->currentGameCameraType, GameCameraType::FREE_ORBIT_SHOP);
}

TEST_F(Hangar, ACustomPresetIsEditedRenamedAndDeleted) {
  const auto slotName = [] { return WeaponLoadout::LoadSlotName("mig-29", LoadoutRole::AirToAir); };
  OpenEditorOfMig();
  Click({"Change AIR-TO-AIR"});
  EXPECT_THAT(MarkedRows(), ElementsAre("Default"));
  // The new preset is edited at once. The first press on the station opens its list of weapons and
  // the second closes it.
  Click({"Add Preset", "Station 7", "Station 7"});
  EXPECT_FALSE(CanClick("None")) << "a second press closes the list";
  Click({"Station 1", "None"});
  EXPECT_EQ(Mounted()[0], "");
  // The slot takes the name of the preset, and choosing a weapon in the preset changes what the
  // slot mounts.
  EXPECT_EQ(slotName(), "CUSTOM 1");

  // Only the first name is accepted. MULTIROLE and DEFAULT are refused because they name built-in
  // presets, so Light stays in both places.
  for (const std::string_view typed : {"Light", "MULTIROLE", "DEFAULT"}) {
    Click({"Rename"});
    Play(fmt::format("text {}", typed));
    Play("key Enter tap");
    EXPECT_THAT(CustomNames(), ElementsAre("Light"));
    EXPECT_EQ(slotName(), "Light");
  }
  Click({"Delete", "Cancel"});
  EXPECT_THAT(CustomNames(), ElementsAre("Light"));
  Click({"Delete", "Confirm"});
  EXPECT_THAT(CustomNames(), ElementsAre());
  EXPECT_EQ(Mounted()[0], "") << "the slot keeps its weapons";

  Click({"Equip"});
  // Equipping the default clears the stored name and brings the factory weapon back to the first
  // hardpoint.
  EXPECT_EQ(slotName(), "");
  EXPECT_NE(Mounted()[0], "");
  EXPECT_TRUE(CanClick("Change MULTIROLE"));
  Click({"Change AIR-TO-AIR"});
  EXPECT_THAT(MarkedRows(), ElementsAre("Default"));
}

TEST_F(Hangar, CustomPresetsGetFreeNamesUpToTwenty) {
  OpenEditorOfMig();
  WeaponLoadout::SaveCustomPresets("mig-29", std::vector<WeaponLoadoutPreset>{{"CUSTOM 1", {}}, {"CUSTOM 3", {}}});
  for (int attempt = 0; attempt < 25; ++attempt) CustomPresets::Add(Loadout(), "mig-29");
  // The number 2 is free, yet the first addition becomes CUSTOM 4: gaps are not filled.
  EXPECT_EQ(CustomNames()[2], "CUSTOM 4");
  // Two presets existed, so 18 of the 25 attempts succeed and the other seven add nothing.
  EXPECT_EQ(CustomNames().size(), 20);
  // The preset has no selections yet. Setting index 1 must fill index 0 with the factory weapon,
  // not leave that hardpoint bare.
  const auto padded = CustomPresets::SetWeapon(Loadout(), "mig-29", "CUSTOM 1", 1, "");
  EXPECT_EQ(padded->selections[0], Loadout().hardpoints[0].defaultName);
}

TEST_F(Hangar, ALaserBombWithoutAPodIsMarkedAndSoIsThePodsPlace) {
  OpenEditorOfMig();
  const auto marked = [](const WeaponSelections& selections, DesignatorMark mark) {
    std::vector<int> indices;
    for (const auto& cell : CellsOf(Loadout(), selections)) {
      if (cell.mark == mark) indices.push_back(cell.index);
    }
    return indices;
  };
  // Starts with all hardpoints bare, so that the bomb placed next is the one store that needs a
  // designator.
  WeaponSelections selections(Loadout().hardpoints.size());
  selections[2] = "kab-500l";
  EXPECT_THAT(marked(selections, DesignatorMark::Missing), ElementsAre()) << "the jet has a designator of its own";
  // The built-in designator is looked up on the source prefab; swapping in one without it leaves
  // the bomb unguided.
  SpawnManager::Instance->PreviewUnit()->sourcePrefab = game.SpawnJson(R"({"components": {"WeaponLoadout": {}}})");
  EXPECT_THAT(marked(selections, DesignatorMark::Missing), ElementsAre(2));
  const auto podPlaces = marked(selections, DesignatorMark::Wanted);
  ASSERT_FALSE(podPlaces.empty());
  // Hanging a pod on one wanted place clears both kinds of mark, the bomb's and those of the
  // remaining places.
  selections[podPlaces.front()] = "t-220";
  EXPECT_EQ(marked(selections, DesignatorMark::None).size(), selections.size());
}

TEST(HardpointCells, RunLeftToRightThenNoseToTail) {
  // Columns run by growing x, and within one by falling z. Entries 1, 2 and 4 differ by at most
  // 0.009 in x and share a column. Entry 2 leads with z = 3; -1 and -0.995 count as equal, so 1
  // and 4 keep their input order.
  EXPECT_THAT(CellOrder(std::vector<Vec3>{{2, 0, 0}, {0, 0, -1}, {0.005f, 0, 3}, {-2, 0, 0}, {-0.004f, 0, -0.995f}}),
              ElementsAre(3, 2, 1, 4, 0));
  // Each lies within the tolerance of the next, but the first and the last do not.
  EXPECT_THAT(CellOrder(std::vector<Vec3>{{0, 0, 0}, {0.008f, 0, 1}, {0.016f, 0, 2}}), ElementsAre(1, 0, 2));
}

TEST(WeaponTexts, SayWhatAStoreIs) {
  TestWorld world;
  EXPECT_EQ(WeaponInfoText("r-77"), "Air-to-air missile · radar seeker · fire & forget\nDamage 25 · Speed 850 m/s");
  EXPECT_EQ(WeaponInfoText("fab-500"), "Bomb · unguided");
  EXPECT_EQ(WeaponInfoText("sap-518"), "ECM jammer pod");
  EXPECT_EQ(WeaponInfoText("stranger"), "");

  // Kind, target, seeker and guidance, each as a word or an icon.
  const auto badges = [](std::string_view name) {
    std::vector<std::string> shown;
    // A badge's word and icon are joined, so either one shows up in the comparison.
    for (const TypeBadge& badge : TypeBadges(name)) shown.push_back(fmt::format("{}{}", badge.text, badge.icon));
    return shown;
  };
  EXPECT_THAT(badges("r-77"), ElementsAre("MSL", "fighter", "radar", "F&F"));
  EXPECT_THAT(badges("agm-65"), ElementsAre("MSL", "mbt", "tv", "F&F"));
  EXPECT_THAT(badges("fab-500"), ElementsAre("BMB", "mbt", "", ""));
  EXPECT_THAT(badges("sap-518"), ElementsAre("ECM", "", "", ""));
  // Even an empty name yields four badges, all blank, so the number of places stays fixed.
  EXPECT_THAT(badges(""), ElementsAre("", "", "", ""));
  // The holder words and surplus spaces are dropped, while the number stays.
  EXPECT_EQ(WeaponDisplayName("drop_bomb old  holder 2 "), "old 2");
}

TEST(UnitSpecs, ShowTheBestRadarAndTheJammers) {
  TestWorld world;
  // The scan architecture outranks range: PESA at 20 km beats the plain radar at 80 km. The two
  // AESA sensors do not compete, one being infrared and the other a missile tracker. The object is
  // inactive, yet its children are still read.
  const auto specs = SpecsOf(*world.SpawnJson(R"({"active": false, "children": {
    "Far": {"components": {"SensorKel": {}, "LineOfSightSensor": {"maxDistance": 80000}}},
    "Best": {"components": {"SensorKel": {"scanArchitecture": "PESA"}, "LineOfSightSensor": {"maxDistance": 20000}}},
    "Heat": {"components": {"SensorKel": {"scanArchitecture": "AESA", "band": "IR"}, "LineOfSightSensor": {}}},
    "Warner": {"components": {"SensorKel": {"scanArchitecture": "AESA", "isMissileTrackingSensor": true},
                              "LineOfSightSensor": {}}},
    "Strong": {"components": {"JammerSystem": {"strength": 0.5}}},
    "Clever": {"components": {"JammerSystem": {"strength": 0.2, "drfm": true}}}}})"));
  ASSERT_EQ(specs.size(), 2);
  EXPECT_EQ(specs[0].text, "PESA 20km");
  EXPECT_FLOAT_EQ(specs[0].fill, 0.65f);
  EXPECT_EQ(specs[1].text, "8");
  // The weaker jammer wins through drfm: strength 0.2 rates 0.8, above the one with 0.5. The text
  // shows the same rating out of ten.
  EXPECT_FLOAT_EQ(specs[1].fill, 0.8f);
  EXPECT_FLOAT_EQ(Maneuverability(3.5f, 0.004f), 0.75f);
}

}  // namespace
}  // namespace velkor
