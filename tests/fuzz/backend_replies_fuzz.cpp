/*
 * Runs one backend module call per input against a local server that returns the fuzzed reply, and
 * aborts unless the call is answered exactly once. The input is first stored as the reply, then
 * the call is started, and the world is stepped until the answer arrives. The server, world and
 * signed-in session are built once and serve every input.
 */
#include <chrono>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <thread>

#include "game/backend/core/events/qrv_events_module.h"
#include "game/backend/core/notifications/qrv_notification_module.h"
#include "game/backend/core/service/backend_service.h"
#include "game/backend/economy/battle_pass/qrv_battle_pass_module.h"
#include "game/backend/economy/calendar/qrv_calendar_module.h"
#include "game/backend/economy/currency/qrv_currency_module.h"
#include "game/backend/economy/inventory/qrv_inventory_module.h"
#include "game/backend/economy/items/qrv_items_module.h"
#include "game/backend/economy/roulette/qrv_roulette_module.h"
#include "game/backend/social/chat/qrv_chat_module.h"
#include "game/backend/social/clan/qrv_clan_module.h"
#include "game/backend/social/friends/qrv_friends_module.h"
#include "game/backend/social/leaderboard/qrv_leaderboard_module.h"
#include "game/backend/social/matchmaking/qrv_matchmaking_module.h"
#include "game/backend/social/tasks/qrv_achievements_module.h"
#include "game/backend/social/tasks/qrv_profile_tasks_module.h"
#include "protocol/functions.h"
#include "protocol/wire.h"
#include "protocol/wrapper.h"
#include "tests/engine/net/loopback_server.h"
#include "tests/support/test_world.h"

// Whatever the server answers a cloud function, the game's modules read it into their records or report a failure,
// and each call is answered once. The first byte chooses the call; with the lowest bit of the second, the rest is the
// whole reply as the server sends it, and without it the function's own answer, which is wrapped and enveloped here
// as the server does.
namespace {

using namespace velkor;
using namespace velkor::backend;

/// One call of a module, whose answer, of whatever kind, says it came.
using ModuleCall = std::function<void(const std::function<void()>& answered)>;

template <class Module>
Module& Of() {
  return QRVModule::Get<Module>();
}

// The position in this list is what an input's first byte selects, so inserting or reordering
// entries changes what stored inputs exercise. The callbacks accept whatever arguments a module
// passes, so success and failure count alike. They capture by copy because the `answered` they are
// given is gone once the call returns, before a reply can arrive.
const std::vector<ModuleCall>& Calls() {
  static const std::vector<ModuleCall> calls = {
      [](const auto& answered) { Of<QRVCurrencyModule>().GetProfileCurrencies([=](auto&&...) { answered(); }); },
      [](const auto& answered) { Of<QRVItemsModule>().FetchAll([=](auto&&...) { answered(); }); },
      [](const auto& answered) { Of<QRVItemsModule>().GetCategories(ItemType{}, [=](auto&&...) { answered(); }); },
      [](const auto& answered) {
        Of<QRVItemsModule>().GetQRVItemByID("tracer_violet", [=](auto&&...) { answered(); });
      },
      [](const auto& answered) { Of<QRVInventoryModule>().GetInventory([=](auto&&...) { answered(); }); },
      [](const auto& answered) { Of<QRVRouletteModule>().GetRouletteTable([=](auto&&...) { answered(); }); },
      [](const auto& answered) { Of<QRVAchievementsModule>().GetAchievementsTable([=](auto&&...) { answered(); }); },
      [](const auto& answered) {
        Of<QRVProfileTasksModule>().GetTasksForProfile("daily", [=](auto&&...) { answered(); });
      },
      [](const auto& answered) { Of<QRVChatModule>().GetProfileDialogList([=](auto&&...) { answered(); }); },
      [](const auto& answered) {
        Of<QRVClanModule>().GetClanFullInformation("clan-1", [=](auto&&...) { answered(); });
      },
      [](const auto& answered) { Of<QRVClanModule>().SearchClanByName("Wolves", [=](auto&&...) { answered(); }); },
      [](const auto& answered) { Of<QRVFriendsModule>().GetFriends(std::nullopt, [=](auto&&...) { answered(); }); },
      [](const auto& answered) {
        QRVGetLeaderboardRequest request;
        request.StatisticName = "WeeklyKillCount";
        request.MaxCount = 10;
        Of<QRVLeaderboardModule>().GetLeadearboard(request, [=](auto&&...) { answered(); });
      },
      [](const auto& answered) { Of<QRVMatchmakingModule>().GetMatchmakingQueuesList([=](auto&&...) { answered(); }); },
      [](const auto& answered) { Of<QRVBattlePassModule>().GetBattlePassStates([=](auto&&...) { answered(); }); },
      [](const auto& answered) {
        Of<QRVBattlePassModule>().GetBattlePassFullInformation("S1", [=](auto&&...) { answered(); });
      },
      [](const auto& answered) { Of<QRVCalendarModule>().GetAllAvailableCalendars([=](auto&&...) { answered(); }); },
      [](const auto& answered) { Of<QRVNotificationModule>().GetNotificationList({}, [=](auto&&...) { answered(); }); },
      [](const auto& answered) { Of<QRVEventsModule>().GetEvents({}, [=](auto&&...) { answered(); }); },
  };
  return calls;
}

struct Fuzzed {
  // Guards `reply`, which the fuzzing thread writes and the server's handler reads.
  std::mutex mutex;
  std::string reply;
  // Declared after the mutex and the reply because its handler uses both, and members are built in
  // order of declaration. The status is 200 whatever the input, so only the body varies.
  LoopbackServer server{[this](const ReceivedRequest&) {
    const std::lock_guard lock(mutex);
    return ServerReply{PlainReply(200, reply, "Content-Type: application/json\r\n")};
  }};
  TestWorld world;

  // The session is made up; it lets the modules make their calls as a signed-in player.
  Fuzzed() {
    auto& backend = BackendService::Instance();
    backend.SetServer(server.Url(""));
    backend.SignIn({"fuzz-session", "FUZZ", "fuzz-entity"});
  }
};

Fuzzed& Fixture() {
  // Never deleted, so no destructor runs at exit while the server may still be in use.
  static auto* fuzzed = new Fuzzed;
  return *fuzzed;
}

/// The server's reply to a cloud function whose own answer is `answer`.
std::string Enveloped(std::string_view answer) {
  protocol::ExecuteFunctionResult result;
  result.functionName = "Fuzzed";
  // The answer is wrapped into text and stored as a JSON string, not as a nested object, so even
  // bytes that are not JSON travel inside a well-formed envelope.
  result.functionResult = Json(protocol::Wrap(answer));
  return protocol::SuccessEnvelope(protocol::ToJson(result));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  auto& fuzzed = Fixture();
  const std::string_view body(reinterpret_cast<const char*>(data) + 2, size - 2);
  {
    // The lock ends with this block, before the call is made, so the handler can take it to read
    // the reply.
    const std::lock_guard lock(fuzzed.mutex);
    fuzzed.reply = data[1] & 1 ? std::string(body) : Enveloped(body);
  }
  int answers = 0;
  // The remainder keeps any byte within the list: with 19 calls, byte 20 picks index 1, the fetch
  // of all items.
  Calls()[data[0] % Calls().size()]([&answers] { ++answers; });
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // The reply comes over a real connection, so each turn steps the world and then sleeps briefly
  // to let it arrive. The ten-second limit turns a call that is never answered into a failure
  // instead of a hang.
  while (answers == 0 && std::chrono::steady_clock::now() < giveUp) {
    fuzzed.world.Step();
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  // One more step gives a second answer the chance to show itself before the count is checked.
  fuzzed.world.Step();
  if (answers != 1) std::abort();  // never answered, or answered twice
  return 0;
}
