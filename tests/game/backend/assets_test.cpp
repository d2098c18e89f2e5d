/*
 * Checks how configuration assets are found, loaded once and shared, and how icon, linked-asset
 * and window lookups behave on top of them. Each test builds its own world and writes the content
 * files it needs into it before the first request for the type, because the first successful load
 * is the one that later requests return. The shipped configuration is tested by loading it without
 * writing any file.
 */
#include <gtest/gtest.h>

#include "engine/render/image.h"
#include "engine/scene/register.h"
#include "engine/scene/scene.h"
#include "engine/ui/sprite.h"
#include "game/backend/core/assets/core_config.h"
#include "game/backend/core/assets/icons_data.h"
#include "game/backend/core/assets/prefabs.h"
#include "game/backend/core/modules/game_context.h"
#include "game/backend/ui/ui_view.h"
#include "tests/support/test_world.h"

namespace velkor::backend {
namespace {

// Shared by the whole program, so a test that counts has to set it to zero first.
int initializations = 0;

// A small configuration type whose only work on loading is to count, which makes a second load
// visible.
class CountedConfig final : public QRVScriptable {
 public:
  static constexpr std::string_view RESOURCE_PATH = "Scriptable/Test/CountedConfig";
  std::string_view ResourcePath() const override { return RESOURCE_PATH; }

  int value = 0;

  void Describe(Fields& fields) { VELKOR_FIELDS(fields, value); }
  void Initialize() override { ++initializations; }
};

// Runs before the tests start, so that the type name written in the asset below can be turned into
// an object.
const RegisterTypes<CountedConfig> registered;

TEST(QRVScriptable, LoadsEachKindOnceAndKeepsNothingWhenItIsMissing) {
  TestWorld world;
  initializations = 0;
  // A missing asset throws, and the failure is not remembered: once the file exists, the same
  // request succeeds.
  EXPECT_THROW(QRVScriptable::Get<CountedConfig>(), ContentError);
  EXPECT_EQ(initializations, 0);

  world.WriteContent("backend/Scriptable/Test/CountedConfig.asset.json",
                     R"({"type": "backend::CountedConfig", "value": 7})");
  CountedConfig& config = QRVScriptable::Get<CountedConfig>();
  EXPECT_EQ(config.value, 7);
  // The same address and a count still at one show that the second request did not read the file
  // again.
  EXPECT_EQ(&QRVScriptable::Get<CountedConfig>(), &config);
  EXPECT_EQ(initializations, 1);
  // Load by path answers a missing asset with nothing, where Get throws.
  EXPECT_FALSE(QRVScriptable::Load<AuthData>("Scriptable/Test/Nowhere"));
}

TEST(QRVScriptable, TheShippedConfigurationLoads) {
  TestWorld world;
  EXPECT_TRUE(QRVScriptable::Get<AuthData>().AutoLogin);
  EXPECT_EQ(QRVScriptable::Get<AuthData>().DeviceIdProvider, DeviceIdDataProvider::SYSTEM_UNIQUE_ID);
  EXPECT_EQ(QRVScriptable::Get<ProfileConfigData>().ConsiderInactiveAfter, 60);
  EXPECT_TRUE(QRVScriptable::Get<ProfileConfigData>().UseImageCache());
  // Requests without an expectation are checks too, since a missing asset throws and fails the
  // test.
  QRVScriptable::Get<ServiceData>();
  QRVScriptable::Get<ExamplesConfig>();
  EXPECT_EQ(QRVScriptable::Get<EditorData>().StopColor.ToHex(), "C62828");
  QRVScriptable::Get<AvatarIcons>();
  QRVScriptable::Get<EventsIcons>();
  QRVScriptable::Get<LinkedPrefabData>();
  QRVScriptable::Get<LinkedScriptableData>();
  QRVScriptable::Get<AuthPrefabs>();
  QRVScriptable::Get<CommonPrefabs>();
  QRVScriptable::Get<EventsPrefabs>();
  QRVScriptable::Get<NotificationPrefabs>();
  QRVScriptable::Get<PopupPrefabs>();
  QRVScriptable::Get<ProfilePrefabs>();

  const ServiceConfigData& service = QRVScriptable::Get<ServiceConfigData>();
  EXPECT_EQ(service.GetCloudProjectPath(), "/../QRVCloudFunctionsProject");
  EXPECT_EQ(service.EditorPath(), "Assets/QRV_External/Resources");
  EXPECT_EQ(service.EditorAssetName(), "ServiceConfigData.asset");
}

TEST(IconsData, FindsTheFirstEntryOfAnIdInItsOwnList) {
  TestWorld world;
  // The sprites in the list need real image files, so one small picture is written for each
  // colour.
  for (const char* name : {"red", "green", "blue"}) {
    const Color color = *Color::Parse(name);
    world.WriteContent(std::string("backend/test/") + name + ".png", Image::Filled(2, 2, color).EncodePng());
  }
  // The entries are chosen as traps: one has an empty ID, two share an ID, and the background has
  // an ID that the main list lacks.
  world.WriteContent("backend/EventsIcons.asset.json", R"({
    "type": "backend::EventsIcons",
    "AllSprites": [{"ID": "", "Sprite": "backend/test/red"}, {"ID": "raid", "Sprite": "backend/test/green"},
                   {"ID": "raid", "Sprite": "backend/test/blue"}],
    "BackgroundSprites": [{"ID": "night", "Sprite": "backend/test/blue"}]
  })");
  const EventsIcons& icons = QRVScriptable::Get<EventsIcons>();
  // An empty ID finds nothing, even though the first entry carries one.
  EXPECT_FALSE(icons.GetSprite(""));
  EXPECT_FALSE(icons.GetSprite("RAID"));
  ASSERT_TRUE(icons.GetSprite("raid"));
  // Of the two raid entries the earlier one, green, wins.
  EXPECT_EQ(icons.GetSprite("raid")->Path(), "backend/test/green");
  // The two lists are searched apart, so an ID from one is unknown in the other.
  EXPECT_FALSE(icons.GetBackgroundSprite("raid"));
  ASSERT_TRUE(icons.GetBackgroundSprite("night"));
  EXPECT_EQ(icons.GetBackgroundSprite("night")->Path(), "backend/test/blue");

  world.WriteContent("backend/LinkedScriptableData.asset.json", R"({
    "type": "backend::LinkedScriptableData",
    "AssetList": [{"ID": "jet", "Asset": "backend/Scriptable/Core/ServiceData"}]
  })");
  const auto& linked = QRVScriptable::Get<LinkedScriptableData>();
  EXPECT_TRUE(linked.GetScriptableData<ServiceData>("jet"));
  // The ID is right but the asset is of another type, which gives nothing and not a wrong cast.
  EXPECT_FALSE(linked.GetScriptableData<AuthData>("jet"));
  EXPECT_FALSE(linked.GetScriptableData<ServiceData>("tank"));
}

TEST(GameContext, OpensTheCommonWindowOnceWhenItStarts) {
  TestWorld world;
  // An empty template is enough, as only the window's identity matters here.
  world.WriteContent("backend/test/context_window.template.json", "{}");
  world.WriteContent("backend/Scriptable/CommonPrefabs.asset.json",
                     R"({"type": "backend::CommonPrefabs", "GameContext": "backend/test/context_window"})");
  const Ref<GameContext> context = world.Add<GameContext>();
  // Adding the component does not start it; the prefabs are there only after the world has
  // stepped.
  EXPECT_FALSE(context->Prefabs);
  world.Step(3);
  ASSERT_TRUE(context->Prefabs);
  EXPECT_EQ(context->Prefabs.Get(), &QRVScriptable::Get<CommonPrefabs>());
  // The window is the window manager's, so that showing it again brings back the same one.
  const auto window = UIView::GetInstance(context->Prefabs->GameContext);
  ASSERT_TRUE(window);
  EXPECT_TRUE(window->Name().starts_with("context_window"));
  // Showing the window a second time returns the same object, and the dictionary still holds a
  // single entry afterwards.
  EXPECT_EQ(UIView::ShowWindow(context->Prefabs->GameContext), window);
  EXPECT_EQ(UIView::Instance().WindowsDictionary.size(), 1u);
}

}  // namespace
}  // namespace velkor::backend
