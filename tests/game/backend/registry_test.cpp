/*
 * Checks that modules and adapters are made on their first Get, kept by exact type and listed in
 * the order in which their Init finished. An Init may Get other modules, which puts those ahead in
 * the list, and a logout then runs in that same order. The small modules here write to one shared
 * journal, which outlives a test and so has to be cleared by the test that reads it. The registry
 * tests begin with a TestWorld, because the registry starts empty with each new world.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/scene/scene_object.h"
#include "game/backend/core/modules/qrv_constants.h"
#include "game/backend/core/modules/qrv_module.h"
#include "game/backend/core/modules/svc_executer.h"
#include "tests/support/test_world.h"

namespace velkor::backend {
namespace {

/// What the modules of a test did, in order.
std::vector<std::string> journal;

class LoginModule final : public QRVModule {
 public:
  int inits = 0;

 private:
  void Init() override {
    ++inits;
    journal.push_back("init login");
  }
  void OnLogout() override { journal.push_back("logout login"); }
};

class ProfileModule final : public QRVModule {
  void Init() override {
    // Fetching another module inside Init is how a module declares what it stands on: the login is
    // complete before this line returns.
    Get<LoginModule>();
    journal.push_back("init profile");
  }
  void OnLogout() override { journal.push_back("logout profile"); }
};

// Overrides nothing, to show that both hooks are optional.
class SilentModule final : public QRVModule {};

TEST(QRVModule, MakesEachModuleOnceAfterWhatItStandsOn) {
  TestWorld world;
  journal.clear();
  ProfileModule& profile = QRVModule::Get<ProfileModule>();
  EXPECT_EQ(&QRVModule::Get<ProfileModule>(), &profile);
  EXPECT_EQ(QRVModule::Get<LoginModule>().inits, 1);
  QRVModule::Get<SilentModule>();

  const auto modules = QRVModule::Modules();
  ASSERT_EQ(modules.size(), 3u);
  EXPECT_EQ(modules[0], &QRVModule::Get<LoginModule>());  // fetched by the profile's Init, so it joined first
  EXPECT_EQ(modules[1], &profile);

  // Drops the init lines, so that the comparison below sees the logout alone.
  journal.clear();
  QRVModule::LogoutProcces();
  EXPECT_EQ(journal, (std::vector<std::string>{"logout login", "logout profile"}));
  EXPECT_EQ(QRVModule::Modules().size(), 3u);  // a logout keeps the modules
  EXPECT_EQ(profile.CoroutineRunnerTitle, "[QRVCorotineRunner]");
}

TEST(QRVModule, LogoutWithoutModulesDoesNothingAndEachWorldStartsEmpty) {
  TestWorld world;
  EXPECT_TRUE(QRVModule::Modules().empty());
  QRVModule::LogoutProcces();
  EXPECT_TRUE(QRVModule::Modules().empty());
}

// The count lives outside the module because the object whose Init throws is not kept and could
// not remember it.
int flakyAttempts = 0;

class FlakyModule final : public QRVModule {
  void Init() override {
    if (++flakyAttempts == 1) throw std::runtime_error("no settings yet");
  }
};

class LoopA;
class LoopB final : public QRVModule {
  void Init() override;
};
class LoopA final : public QRVModule {
  void Init() override { Get<LoopB>(); }
};
// Defined down here because Get<LoopA> needs the complete type, which LoopB's own definition comes
// before.
void LoopB::Init() { Get<LoopA>(); }

TEST(QRVModule, AModuleThatFailsToMakeIsNotKeptAndALoopIsRefused) {
  TestWorld world;
  flakyAttempts = 0;
  EXPECT_THROW(QRVModule::Get<FlakyModule>(), std::runtime_error);
  EXPECT_TRUE(QRVModule::Modules().empty());
  // The failed attempt left nothing behind, so this Get makes a new object and runs Init a second
  // time, which succeeds.
  QRVModule::Get<FlakyModule>();
  EXPECT_EQ(flakyAttempts, 2);
  EXPECT_EQ(QRVModule::Modules().size(), 1u);

  // LoopA's Init asks for LoopB, whose Init asks for the unfinished LoopA. That is refused with a
  // logic_error, and neither joins the list, which still holds the flaky module alone.
  EXPECT_THROW(QRVModule::Get<LoopA>(), std::logic_error);
  EXPECT_EQ(QRVModule::Modules().size(), 1u);
}

TEST(QRVModule, EachModuleRunsItsRoutinesOnAnObjectOfItsOwn) {
  TestWorld world;
  ICoroutineRunner& login = QRVModule::Get<LoginModule>().CoroutineRunner();
  ICoroutineRunner& profile = QRVModule::Get<ProfileModule>().CoroutineRunner();
  EXPECT_NE(&login, &profile);
  EXPECT_EQ(&QRVModule::Get<LoginModule>().CoroutineRunner(), &login);
  auto& first = dynamic_cast<CoroutineRunner&>(login);
  auto& second = dynamic_cast<CoroutineRunner&>(profile);
  EXPECT_EQ(first.Node().Name(), "[QRVCorotineRunner]");
  EXPECT_EQ(second.Node().Name(), "[QRVCorotineRunner]");
  EXPECT_NE(&first.Node(), &second.Node());

  int ticks = 0;
  // The counter is passed as a parameter and not captured: a coroutine copies its parameters into
  // its frame, while captures stay in the lambda object.
  const auto count = [](int* ticks) -> Task<> {
    for (;;) {
      ++*ticks;
      co_await NextFrame();
    }
  };
  const TaskHandle routine = login.StartCoroutine(count(&ticks));
  world.Step(3);
  // At least 3, which leaves open whether the routine also runs once at its start.
  EXPECT_GE(ticks, 3);
  login.StopAllCoroutines();
  const int stopped = ticks;
  world.Step(3);
  EXPECT_EQ(ticks, stopped);
  EXPECT_FALSE(routine.IsRunning());
}

class SvcBase : public SvcExecuter {
 public:
  int inits = 0;

 private:
  void Init() override { ++inits; }
};
class SvcDerived final : public SvcBase {};

TEST(SvcExecuter, FindsAdaptersByTheirExactType) {
  TestWorld world;
  SvcDerived& derived = SvcExecuter::Get<SvcDerived>();
  SvcBase& base = SvcExecuter::Get<SvcBase>();
  // The derived adapter is a SvcBase too, yet asking for the base makes a second object with an
  // Init of its own.
  EXPECT_NE(static_cast<SvcBase*>(&derived), &base);
  EXPECT_EQ(&SvcExecuter::Get<SvcBase>(), &base);
  EXPECT_EQ(base.inits, 1);
  EXPECT_EQ(derived.inits, 1);
  const auto adapters = SvcExecuter::Modules();
  ASSERT_EQ(adapters.size(), 2u);
  EXPECT_EQ(adapters[0], &derived);
}

TEST(CloudQueues, NamesTheFourQueuesAndTheirContainers) {
  EXPECT_EQ(CloudQueues::AllQueues(),
            (std::vector<std::string>{"BattlePassPostProcess", "StartQRVEvent", "StopQRVEvent", "ExecuteQRVEvent"}));
  EXPECT_EQ(CloudQueues::GetQueueContainerName("StartQRVEvent"), "qrv-start-event-queue");
  EXPECT_EQ(CloudQueues::GetQueueContainerName("BattlePassPostProcess"), "qrv-battlepass-queue");
  // Names are matched with their case, and an unknown name gives an empty string and no error.
  EXPECT_EQ(CloudQueues::GetQueueContainerName("startqrvevent"), "");
  EXPECT_EQ(CloudQueues::GetQueueContainerName(""), "");
}

}  // namespace
}  // namespace velkor::backend
