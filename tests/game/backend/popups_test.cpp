// The backend's windows and popups in a headless world with the game's content.

#include <gtest/gtest.h>

#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/widgets/button.h"
#include "game/backend/core/assets/prefabs.h"
#include "game/backend/core/profile/qrv_profile_module.h"
#include "game/backend/core/service/backend_service.h"
#include "game/backend/ui/popup_viewer.h"
#include "game/backend/ui/reward_drawer.h"
#include "game/backend/ui/ui_view.h"
#include "tests/support/test_world.h"

namespace velkor::backend {
namespace {

// Windows are found through their templates: a test shows one, asks UIView for the instance of the
// same template and reads the component on it. The counts of windows below hold only if each test
// starts with none, so nothing may be left over from another test.
class Popups : public testing::Test {
 protected:
  // Takes a pointer to a member, so a test names the popup it means, as in
  // &PopupPrefabs::SimplePopup, and the lookup of the shared asset stays in one place.
  static Ref<SceneObject> Template(Ref<SceneObject> PopupPrefabs::* which) {
    return QRVScriptable::Get<PopupPrefabs>().*which;
  }

  TestWorld world;
};

TEST_F(Popups, AWindowIsMadeOnceThenShownAndHiddenByItsTemplate) {
  const auto simple = Template(&PopupPrefabs::SimplePopup);
  const auto first = UIView::ShowWindow(simple);
  ASSERT_TRUE(first);
  EXPECT_TRUE(first->Parent()->GetComponent<CanvasRoot>()) << "under the root canvas";
  // Puts a second window in front of the first. Without it the check for being brought to the
  // front would hold by itself.
  const auto other = UIView::ShowWindow(Template(&PopupPrefabs::YesNoPopup));
  EXPECT_EQ(UIView::ShowWindow(simple), first) << "the same window";
  EXPECT_EQ(first->SiblingIndex(), first->Parent()->ChildCount() - 1) << "brought to the front";
  UIView::HideWindow(simple);
  EXPECT_FALSE(first->IsActiveSelf());
  EXPECT_EQ(UIView::ShowWindow(simple), first);
  EXPECT_TRUE(first->IsActiveSelf());
  // Four calls of ShowWindow so far for two templates, hence two entries. Hiding a window does not
  // remove its entry.
  EXPECT_EQ(UIView::Instance().WindowsDictionary.size(), 2u);

  // The lookup goes by template, so passing the instance finds nothing: it is logged and the
  // window stays as it was.
  UIView::HideWindow(first);
  EXPECT_TRUE(world.Logged("Window not found")) << "a window is not its template";
  EXPECT_TRUE(first->IsActiveSelf());
  UIView::HideAll();
  EXPECT_FALSE(first->IsActiveSelf());
  EXPECT_FALSE(other->IsActiveSelf());
}

TEST_F(Popups, AFailedCallShowsTheSimplePopupTitledError) {
  PopupViewer::ShowSvcError({0, ErrorCode::UNKNOWN, "The server did not answer"});
  world.Step();
  // This reference is kept and used again after the next popup, which works because both calls
  // share one instance.
  const auto popup = UIView::GetInstance(Template(&PopupPrefabs::SimplePopup))->GetComponent<SimplePopup>();
  ASSERT_TRUE(popup);
  EXPECT_EQ(popup->Title->GetText(), "Error");
  EXPECT_EQ(popup->Body->GetText(), "The server did not answer");

  int oks = 0;
  PopupViewer::ShowSimplePopup({"Saved", "Your progress is safe", [&] { ++oks; }});
  // No frame passes between the call and this check, so the texts must be replaced within the call
  // itself.
  EXPECT_EQ(popup->Title->GetText(), "Saved") << "the one popup, with new texts";
  popup->Ok->Click();
  EXPECT_EQ(oks, 1);
  EXPECT_FALSE(popup->Node().IsActiveSelf()) << "OK hides it";

  int yes = 0, no = 0;
  PopupViewer::ShowYesNoPopup({"Leave?", "The match goes on without you", [&] { ++yes; }, [&] { ++no; }});
  const auto question = UIView::GetInstance(Template(&PopupPrefabs::YesNoPopup))->GetComponent<YesNoPopup>();
  // Either answer closes the window, but only the callback of the button pressed may run.
  question->No->Click();
  EXPECT_EQ(no, 1);
  EXPECT_EQ(yes, 0);
  EXPECT_FALSE(question->Node().IsActiveSelf());
}

TEST_F(Popups, NoPlayerInfoIsAskedForNobodyOrOneself) {
  PopupViewer::ShowUserInfo("");
  PopupViewer::ShowUserInfo(QRVModule::Get<QRVProfileModule>().ProfileID());
  // A few frames pass before the checks, so that a window or a call begun in a later frame would
  // be noticed too.
  world.Step(3);
  EXPECT_TRUE(UIView::Instance().WindowsDictionary.empty());
  EXPECT_EQ(BackendService::Instance().InFlight(), 0) << "no call was made";
}

TEST_F(Popups, ARewardIsDrawnAsRowsThatAreReused) {
  // Makes five rows in this order: two items (0 and 1), one lootbox (2) and two currencies (3 and
  // 4). The unknown item still takes a row.
  RewardObject reward;
  reward.BundledItems = std::vector<std::string>{"apc", "unknown-item"};
  reward.Lootboxes = std::vector<std::string>{"crate"};
  // The collection is optional and has to exist before the amounts are set through it.
  reward.BundledVirtualCurrencies.emplace();
  reward.BundledVirtualCurrencies->Set("GD", 100);
  reward.BundledVirtualCurrencies->Set("DM", 0);
  PopupViewer::ShowRewardPopup(reward);
  world.Step();
  const auto popup = UIView::GetInstance(Template(&PopupPrefabs::RewardPopup))->GetComponent<RewardPopup>();
  ASSERT_TRUE(popup && popup->Drawer);
  // A reference to the drawer's own pool and not a copy, so the checks after the second Display
  // see its current state.
  auto& rows = popup->Drawer->LootPool;
  ASSERT_EQ(rows.size(), 5u);
  const auto value = [&](int i) { return rows[i]->GetComponent<SimpleIcon>()->Value; };
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(value(i)->Node().IsActiveSelf()) << "no number for row " << i;
  EXPECT_EQ(value(3)->GetText(), "100");
  EXPECT_EQ(value(4)->GetText(), "0") << "an amount of 0 is still shown";
  EXPECT_TRUE(rows[3]->GetComponent<SimpleIcon>()->Icon->sprite) << "the currency's picture";

  RewardObject smaller;
  smaller.BundledItems = std::vector<std::string>{"apc", "apc", "tank"};
  // Three items fill rows 0 to 2, and rows 3 and 4 are hidden but kept. Display takes a pointer to
  // a record that it also writes to, so the reward cannot be const.
  popup->Drawer->Display(&smaller);
  ASSERT_EQ(rows.size(), 5u) << "no row made again";
  for (int i = 0; i < 5; ++i) EXPECT_EQ(rows[i]->IsActiveSelf(), i < 3) << i;
  EXPECT_TRUE(smaller.Lootboxes && smaller.BundledVirtualCurrencies) << "the missing collections are filled in";
  // Null is accepted and means no reward: every row is hidden, with none left from the last one.
  popup->Drawer->Display(nullptr);
  for (const auto& row : rows) EXPECT_FALSE(row->IsActiveSelf());
}

}  // namespace
}  // namespace velkor::backend
