/*
 * Checks the contract between a Notifier and the Subscription that listen() returns: a listener is
 * called in each round for as long as its subscription holds it. Listeners append a letter to a
 * string or raise a counter, so the result shows who ran and in what order. The later tests change
 * the listeners, or destroy the notifier, in the middle of a round.
 */
#include "platform/notifier.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace nightdial {
namespace {

// Makes notifyListeners() callable from a test, which can then start a round itself.
class Probe : public Notifier {
 public:
  void notify() { notifyListeners(); }
};

TEST(Notifier, CallsListenersInOrderOfListening) {
  Probe probe;
  std::string calls;
  // The result has to be kept: a discarded subscription would remove its listener at once.
  auto a = probe.listen([&] { calls += "a"; });
  auto b = probe.listen([&] { calls += "b"; });
  auto c = probe.listen([&] { calls += "c"; });
  probe.notify();
  probe.notify();
  EXPECT_EQ(calls, "abcabc");
}

TEST(Notifier, SubscriptionRemovesListenerWhenDestroyedResetOrReplaced) {
  Probe probe;
  std::string calls;
  auto a = probe.listen([&] { calls += "a"; });
  auto b = probe.listen([&] { calls += "b"; });
  {
    auto scoped = probe.listen([&] { calls += "s"; });
    EXPECT_TRUE(scoped);
    probe.notify();
  }
  EXPECT_EQ(calls, "abs");

  calls.clear();
  a.reset();
  EXPECT_FALSE(a);
  probe.notify();
  EXPECT_EQ(calls, "b");

  // Assigning over a live subscription removes the listener it held.
  calls.clear();
  b = probe.listen([&] { calls += "n"; });
  probe.notify();
  EXPECT_EQ(calls, "n");

  // A moved subscription keeps its listener; the moved-from one holds none.
  calls.clear();
  Subscription moved = std::move(b);
  EXPECT_FALSE(b);  // NOLINT(bugprone-use-after-move): checking the moved-from state
  // Resetting the moved-from handle must not remove the listener that now belongs to `moved`.
  b.reset();
  probe.notify();
  EXPECT_EQ(calls, "n");
  moved.reset();
  moved.reset();
  probe.notify();
  EXPECT_EQ(calls, "n");
}

TEST(Notifier, ListenerRemovedDuringNotificationIsNotCalledAnyMore) {
  Probe probe;
  std::string calls;
  // Declared ahead of the listeners so that their lambdas can capture these handles and reset them
  // during a round.
  Subscription second;
  Subscription self;
  auto first = probe.listen([&] {
    calls += "1";
    second.reset();
  });
  second = probe.listen([&] { calls += "2"; });
  self = probe.listen([&] {
    calls += "3";
    self.reset();
  });
  auto last = probe.listen([&] { calls += "4"; });
  probe.notify();
  // "1" removes the second listener before its turn, and "3" removes itself after running, without
  // making the round skip "4". The next round adds "14".
  EXPECT_EQ(calls, "134");
  probe.notify();
  EXPECT_EQ(calls, "13414");
}

TEST(Notifier, ListenerAddedDuringNotificationWaitsForTheNextRound) {
  Probe probe;
  std::string calls;
  std::optional<Subscription> added;
  auto first = probe.listen([&] {
    calls += "1";
    // The check keeps the second round from replacing the listener just as it is due to run.
    if (!added) added.emplace(probe.listen([&] { calls += "+"; }));
  });
  probe.notify();
  EXPECT_EQ(calls, "1");
  probe.notify();
  EXPECT_EQ(calls, "11+");
}

TEST(Notifier, SubscriptionMayOutliveTheNotifier) {
  auto probe = std::make_unique<Probe>();
  int calls = 0;
  auto subscription = probe->listen([&] { ++calls; });
  probe->notify();
  probe.reset();
  // Removing from a notifier that is gone must neither crash nor touch freed memory.
  subscription.reset();
  EXPECT_EQ(calls, 1);
}

TEST(Notifier, ListenerMayDestroyTheNotifierWhileBeingCalled) {
  auto probe = std::make_unique<Probe>();
  int calls = 0;
  auto subscription = probe->listen([&] {
    ++calls;
    // Destroys the notifier while its notifyListeners() is still running, so that call has to
    // finish without using the object again.
    probe.reset();
  });
  probe->notify();
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(probe);
}

}  // namespace
}  // namespace nightdial
