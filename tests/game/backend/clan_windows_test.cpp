// The clan window's hub in a headless world: which controls a player outside a clan, the clan's owner and a plain
// member are offered on the window's first opening, and the clan's name on its banner.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/ui/text.h"
#include "engine/ui/widgets/button.h"
#include "game/backend/core/profile/qrv_profile_module.h"
#include "game/backend/social/clan/qrv_clan_module.h"
#include "game/backend/ui/clan/clan_avatars.h"
#include "game/backend/ui/clan/clan_windows.h"
#include "game/backend/ui/ui_view.h"
#include "tests/support/test_world.h"

namespace velkor::backend {
namespace {

class ClanHubTest : public testing::Test {
 protected:
  ClanHubTest() {
    QRVLoginResult login;
    login.Result.profileId = "me";
    profile.ParseLoginResult(login);
  }
  ~ClanHubTest() override {
    UIView::HideWindow(QRVScriptable::Get<ClanPrefabs>().WindowLoader);
    Join("", "");
  }

  void Join(const std::string& clanId, const std::string& roleId) {
    std::optional<ClanEntity> entity;
    if (!clanId.empty()) entity = ClanEntity{.ClanID = clanId, .DisplayName = "Iron Wolves"};
    profile.ParseClanInfo(clanId, entity);
    clan.ParseClanInfo(clanId, roleId, entity);
  }

  Ref<ClanGeneral> Open() {
    const auto window = UIView::ShowWindow(QRVScriptable::Get<ClanPrefabs>().WindowLoader);
    world.Step();
    const auto loader = window ? window->GetComponent<ClanScreenLoader>() : Ref<ClanScreenLoader>();
    return loader ? loader->GeneralScreen : Ref<ClanGeneral>();
  }

  TestWorld world;
  QRVClanModule& clan = QRVModule::Get<QRVClanModule>();
  QRVProfileModule& profile = QRVModule::Get<QRVProfileModule>();
};

TEST_F(ClanHubTest, EveryMemberIsOfferedEveryFunctionWhateverHisRole) {
  // The server holds each role to its rights: the hub offers a member the owner's controls, Disband and the join
  // requests among them. The window is made on the first of them and shown again for the others.
  const struct {
    const char* role;
    bool inClan;
  } roles[] = {{"admins", true}, {"members", true}, {"", false}, {"members", true}};
  for (const auto& role : roles) {
    Join(role.inClan ? "clan-1" : "", role.role);
    const auto hub = Open();
    ASSERT_TRUE(hub) << role.role;
    const std::map<std::string, bool> shown = {{"Leave", hub->LeaveIcon->Node().IsActiveSelf()},
                                               {"Create", hub->CreateIcon->Node().IsActiveSelf()},
                                               {"Requests", hub->RequestsIcon->Node().IsActiveSelf()},
                                               {"Banner", hub->ClanMeta->Node().IsActiveSelf()},
                                               {"Members", hub->Members->Node().IsActiveSelf()},
                                               {"Disband", hub->Disband->Node().IsActiveSelf()},
                                               {"Chat", hub->Chat->Node().IsActiveSelf()},
                                               {"Inventory", hub->Inventory->Node().IsActiveSelf()},
                                               {"Tasks", hub->Tasks->Node().IsActiveSelf()},
                                               {"Find", hub->Search->Node().IsActiveSelf()},
                                               {"Invitations", hub->Invitations->Node().IsActiveSelf()}};
    for (const auto& [control, isShown] : shown) {
      const bool always = control == "Find" || control == "Invitations";
      const bool expected = always || (control == "Create" ? !role.inClan : role.inClan);
      EXPECT_EQ(isShown, expected) << control << " for " << (role.inClan ? role.role : "a player outside a clan");
    }
    if (role.inClan) {
      const auto icon = hub->ClanMeta->GetComponent<ClanMetaIcon>();
      ASSERT_TRUE(icon && icon->DisplayName);
      EXPECT_EQ(icon->DisplayName->GetText(), "Iron Wolves") << role.role;
    }
    UIView::HideWindow(QRVScriptable::Get<ClanPrefabs>().WindowLoader);
    world.Step();
  }
}

}  // namespace
}  // namespace velkor::backend
