#include "engine/base/signal.h"

#include "engine/base/log.h"

namespace velkor {
namespace {

TEST(Signal, SubscribersMayChangeTheListAndRaiseItAgain) {
  Signal<int> signal;
  std::string heard;
  Connection second, late;
  const Connection first = signal.Connect([&](int depth) {
    heard += 'a';
    if (depth > 0) return;
    signal(1);
    second.Disconnect();
    late = signal.Connect([&](int) { heard += 'c'; });
  });
  second = signal.Connect([&](int) { heard += 'b'; });
  signal(0);
  EXPECT_EQ(heard, "aab");
  signal(1);
  EXPECT_EQ(heard, "aabac");
}

TEST(Signal, SurvivesAThrowingSubscriberAndItsOwnEnd) {
  auto signal = std::make_unique<Signal<>>();
  const int errors = Log::ErrorCount();
  const Connection thrower = signal->Connect([] { throw std::runtime_error("thrown on purpose"); });
  const Connection destroyer = signal->Connect([&] { signal.reset(); });
  (*signal)();
  EXPECT_EQ(Log::ErrorCount(), errors + 1);
  EXPECT_FALSE(destroyer);
}

// Enough subscribers leave, some of them as the others are heard, that the gaps they leave are closed several times.
TEST(Signal, KeepsTheOrderOfThoseLeftAsManyLeave) {
  Signal<> signal;
  std::vector<int> heard;
  std::vector<Connection> connections;
  for (int i = 0; i < 12; ++i) {
    connections.push_back(signal.Connect([&heard, &connections, i] {
      heard.push_back(i);
      if (i == 4) connections[9].Disconnect();  // during the call: not heard below, and gone after it
    }));
  }
  for (const int leaver : {0, 2, 5, 6, 7, 11}) connections[leaver].Disconnect();
  connections[2].Disconnect();  // again
  signal();
  EXPECT_EQ(heard, (std::vector{1, 3, 4, 8, 10}));

  heard.clear();
  connections.push_back(signal.Connect([&] { heard.push_back(12); }));
  for (const int leaver : {1, 8, 10}) connections[leaver].Disconnect();
  signal();
  EXPECT_EQ(heard, (std::vector{3, 4, 12}));
  EXPECT_TRUE(signal.HasSubscribers());
  for (const int leaver : {3, 4, 12}) connections[leaver].Disconnect();
  EXPECT_FALSE(signal.HasSubscribers());
}

// A subscriber's handler may hold the connection of another: it ends as the first leaves, which must find the list
// whole.
TEST(Signal, ASubscriberThatLeavesMayTakeAnotherWithIt) {
  Signal<> signal;
  std::string heard;
  Connection first, second, third;
  second = signal.Connect([&] { heard += 'b'; });
  auto held = std::make_shared<Connection>(std::move(second));
  first = signal.Connect([&heard, held] { heard += 'a'; });
  held.reset();
  third = signal.Connect([&] { heard += 'c'; });
  signal();
  EXPECT_EQ(heard, "bac");
  first.Disconnect();
  signal();
  EXPECT_EQ(heard, "bacc");
}

}  // namespace
}  // namespace velkor
