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

}  // namespace
}  // namespace velkor
