// The matchmaking windows in a headless world, over an adapter that keeps its calls: the queue rows, the waiting
// screen that the module's status and match close, and the preview that fits each kind of queue.

#include <gtest/gtest.h>

#include "engine/ui/text.h"
#include "engine/ui/widgets/button.h"
#include "game/backend/core/assets/qrv_scriptable.h"
#include "game/backend/social/matchmaking/qrv_matchmaking_module.h"
#include "game/backend/ui/matchmaking/matchmaking_windows.h"
#include "game/backend/ui/ui_view.h"
#include "tests/support/test_world.h"

namespace velkor::backend {
namespace {

/// Keeps what is asked; the cancels answer at once.
class FakeTickets final : public ISvcMatchmaking {
 public:
  // One entry for each recorded call, in call order, with the queue's name where there is one.
  // Tests compare the whole list, so a new entry here changes what they expect.
  std::vector<std::string> Calls;

  // Never answers. The test that needs a list builds the result itself and hands it to the window.
  void GetMatchmakingList(FunctionHandlers) override { Calls.emplace_back("List"); }
  // Records the request and leaves the handlers alone, so a search begun over this adapter would
  // never get a ticket.
  void CreateTicket(const std::string& queue, int, const std::string&, const std::vector<EntityKey>&,
                    const std::string&, ServiceHandlers) override {
    Calls.push_back("Ticket " + queue);
  }
  // The lookups from here on neither answer nor leave an entry, so they cannot disturb the exact
  // comparisons of `Calls`.
  void GetMatchmakingTicket(const std::string&, const std::string&, ServiceHandlers) override {}
  void GetQueue(const std::string&, FunctionHandlers) override {}
  void GetMatch(const std::string&, const std::string&, ServiceHandlers) override {}
  // The success handler runs before this method returns, so whatever the module does on a cancel
  // happens inside the caller's click. The entry is added first, which keeps calls made by the
  // handler behind it.
  void CancelMatchForPlayer(const std::string& queue, const std::string&, ServiceHandlers handlers) override {
    Calls.push_back("Cancel " + queue);
    handlers.onSuccess(Json::Object());
  }
  void GetMatchFunction(const std::string&, const std::string&, FunctionHandlers) override {}
};

// Sets the three fields the windows are tested with and leaves the others at their defaults.
QRVMatchmakingQueue Queue(std::string name, MatchmakingMode mode, int players) {
  QRVMatchmakingQueue queue;
  queue.QueueName = std::move(name);
  queue.Mode = mode;
  queue.PlayersCount = players;
  return queue;
}

// Makes one player for each entry, whose value is the player's team. For example {"red", "blue",
// "red"} gives p0 in red, p1 in blue and p2 in red.
QRVStartMatchResult Match(const std::vector<std::string>& teams) {
  QRVStartMatchResult result;
  result.MatchID = "m1";
  for (std::size_t i = 0; i < teams.size(); ++i) result.Players.push_back({"p" + std::to_string(i), "e", teams[i]});
  return result;
}

// The module is reached through a shared reference and outlives the test, while the adapter is a
// member of the fixture. So the constructor swaps the adapter in and the destructor puts the real
// one back before the members are destroyed.
class MatchmakingWindows : public testing::Test {
 protected:
  MatchmakingWindows() { module.SvcMatchmaking = &tickets; }
  ~MatchmakingWindows() override { module.SvcMatchmaking = &SvcExecuter::Get<SvcMatchmaking>(); }

  // Opens the waiting screen for a queue as a search would, but without one: nothing is asked of
  // the adapter. The frame lets the window settle before a test raises events.
  Ref<WaitOpponent> Wait(const QRVMatchmakingQueue& queue) {
    const auto wait = UIView::ShowWindow(prefabs.WaitOpponentWindow)->GetComponent<WaitOpponent>();
    wait->SetQueue(queue);
    world.Step();
    return wait;
  }

  // A window that was never shown has no instance. The null check makes that count as hidden, so
  // tests can ask about previews that were never opened.
  bool Shown(const Ref<SceneObject>& window) {
    const auto instance = UIView::GetInstance(window);
    return instance && instance->IsActiveSelf();
  }

  // Declared first, so the world exists before the other members and is destroyed after them.
  TestWorld world;
  FakeTickets tickets;
  QRVMatchmakingModule& module = QRVModule::Get<QRVMatchmakingModule>();
  const MatchmakingPrefabs& prefabs = QRVScriptable::Get<MatchmakingPrefabs>();
};

TEST_F(MatchmakingWindows, TheListAsksForQueuesAndARowTellsItsKind) {
  const auto window = UIView::ShowWindow(prefabs.MatchmakingWindow)->GetComponent<MatchmakingWindow>();
  world.Step();
  EXPECT_EQ(tickets.Calls, (std::vector<std::string>{"List"}));
  // Stands in for the answer that the adapter holds back. IsSuccess is set by hand along with the
  // queues.
  QRVGetMatchmakingListResult result;
  result.IsSuccess = true;
  result.Queues = {Queue("duel", MatchmakingMode::Single, 2), Queue("squads", MatchmakingMode::Team, 8)};
  window->OnGetQueueList(result);
  world.Step();
  // Rows keep the order of the queues, so index 1 is the squads row. The frame before this is
  // needed for the scroller to have its rows.
  const auto row = window->Scroller->PoolItems[1]->GetComponent<MatchmakingQueue>();
  EXPECT_EQ(row->NameLabel->GetText(), "squads");
  EXPECT_EQ(row->TeamLabel->GetText(), "Team");
  EXPECT_EQ(row->CountLabel->GetText(), "8");
  EXPECT_EQ(window->Scroller->PoolItems[0]->GetComponent<MatchmakingQueue>()->TeamLabel->GetText(), "Single");
}

TEST_F(MatchmakingWindows, EachQueueGetsItsPreview) {
  // A duel: the two places.
  Wait(Queue("duel", MatchmakingMode::Single, 2));
  // Raises the module's event by hand, so the windows react as they would to a found match while
  // no ticket or poll exists.
  module.OnMatchStart(Match({"", ""}));
  world.Step();
  EXPECT_FALSE(Shown(prefabs.WaitOpponentWindow));
  EXPECT_TRUE(Shown(prefabs.DuelPreview));
  // A duel is a Single queue too, with two players, so this checks that the narrower case wins
  // over the general one.
  EXPECT_FALSE(Shown(prefabs.SinglePreview));

  // Four players of a single queue: a place each.
  Wait(Queue("ffa", MatchmakingMode::Single, 4));
  module.OnMatchStart(Match({"", "", "", ""}));
  world.Step();
  // The instance is looked up by its template only now, because the preview comes into being when
  // the match starts.
  const auto single = UIView::GetInstance(prefabs.SinglePreview)->GetComponent<SinglePreview>();
  EXPECT_EQ(single->Root->ChildCount(), 4);

  // Teams red, blue, red: two blocks, red first with two players.
  Wait(Queue("squads", MatchmakingMode::Team, 3));
  module.OnMatchStart(Match({"red", "blue", "red"}));
  world.Step();
  const auto team = UIView::GetInstance(prefabs.TeamPreview)->GetComponent<TeamPreview>();
  // Three players but two children, since the children are teams and not players: p0 and p2 share
  // the red block and p1 has the blue one. Red comes first as the first team met, which is not the
  // alphabetical order.
  ASSERT_EQ(team->Root->ChildCount(), 2);
  const auto red = team->Root->Child(0)->GetComponent<MatchmakingTeamLayer>();
  EXPECT_EQ(red->TeamLabel->GetText(), "red");
  EXPECT_EQ(red->Players->ChildCount(), 2);
  EXPECT_EQ(team->Root->Child(1)->GetComponent<MatchmakingTeamLayer>()->Players->ChildCount(), 1);

  // Drawn again, the blocks are new ones; the start button only closes the preview.
  team->Draw(Match({"blue", "blue"}));
  world.Step();
  // The earlier two blocks are gone after a frame and not kept beside the new one. Both players
  // are blue, so one block remains.
  EXPECT_EQ(team->Root->ChildCount(), 1);
  team->StartButton->GetComponent<Button>()->Click();
  EXPECT_FALSE(Shown(prefabs.TeamPreview));
  // Counts by prefix instead of comparing the list, because only tickets matter here and other
  // entries may be present. None of the three matches may have led to a search.
  EXPECT_EQ(std::ranges::count_if(tickets.Calls, [](const auto& c) { return c.starts_with("Ticket"); }), 0);
}

TEST_F(MatchmakingWindows, CancellingClosesTheWaitAndACanceledSearchBringsTheListBack) {
  const auto wait = Wait(Queue("", MatchmakingMode::Single, 2));
  // Calls the handler directly; the button's own path is taken further down.
  wait->OnCancel();
  EXPECT_TRUE(tickets.Calls.empty()) << "no queue, nothing to cancel";
  EXPECT_TRUE(Shown(prefabs.WaitOpponentWindow));

  // The window that stayed open is given another queue, which shows that the name is read at the
  // moment of the cancel and not when the window opened.
  wait->SetQueue(Queue("duel", MatchmakingMode::Single, 2));
  wait->CancelButton->GetComponent<Button>()->Click();
  world.Step();
  // Comparing the whole list also rules out a second cancel, and a request for the queue list
  // after the player's own cancel.
  EXPECT_EQ(tickets.Calls, (std::vector<std::string>{"Cancel duel"}));
  EXPECT_FALSE(Shown(prefabs.WaitOpponentWindow));

  // The backend gives the ticket up while the player waits: the list comes back.
  Wait(Queue("duel", MatchmakingMode::Single, 2));
  // A status that goes on with the search must leave the screen open. Without this step, a window
  // that closed on any event would pass the check below.
  module.OnStatusChanged(MatchmakingStatus::WaitingForMatch);
  EXPECT_TRUE(Shown(prefabs.WaitOpponentWindow));
  module.OnStatusChanged(MatchmakingStatus::Canceled);
  world.Step();
  EXPECT_FALSE(Shown(prefabs.WaitOpponentWindow));
  EXPECT_TRUE(Shown(prefabs.MatchmakingWindow));
}

}  // namespace
}  // namespace velkor::backend
