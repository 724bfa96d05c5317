#include "platform/async.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <future>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/main_loop.h"

namespace nightdial {
namespace {

using namespace std::chrono_literals;
using test::pumpFor;
using test::pumpUntil;

TEST(Async, ResultArrivesOnTheMainThreadAfterWorkOffIt) {
  const auto mainThread = std::this_thread::get_id();
  Lifetime lifetime;
  std::thread::id workThread, doneThread;
  std::optional<std::string> result;
  runAsync<std::string>(
      [&] {
        workThread = std::this_thread::get_id();
        return std::string("answer");
      },
      [&](std::string value) {
        doneThread = std::this_thread::get_id();
        result = std::move(value);
      },
      [](std::exception_ptr) { ADD_FAILURE() << "no error expected"; }, lifetime.token());
  // The done callback sets the result after it has stored its thread id, so once the result is
  // there both ids are valid.
  ASSERT_TRUE(pumpUntil([&] { return result.has_value(); }));
  EXPECT_EQ(*result, "answer");
  EXPECT_NE(workThread, mainThread);
  EXPECT_EQ(doneThread, mainThread);
}

TEST(Async, ExceptionArrivesOnTheMainThread) {
  const auto mainThread = std::this_thread::get_id();
  Lifetime lifetime;
  struct Outcome {
    std::string message;
    std::thread::id thread;
  };
  std::vector<Outcome> errors;
  const auto onError = [&](std::exception_ptr error) {
    try {
      std::rethrow_exception(error);
    } catch (const std::runtime_error& e) {
      errors.push_back({e.what(), std::this_thread::get_id()});
    }
  };
  runAsync<int>([]() -> int { throw std::runtime_error("with result"); },
                [](int) { ADD_FAILURE() << "no result expected"; }, onError, lifetime.token());
  runAsync([] { throw std::runtime_error("without result"); }, [] { ADD_FAILURE() << "no result expected"; },
           onError, lifetime.token());
  ASSERT_TRUE(pumpUntil([&] { return errors.size() == 2; }));
  // Pumping on after the second error gives a surplus callback time to arrive. The size check that
  // follows would then see three entries.
  pumpFor(20ms);
  ASSERT_EQ(errors.size(), 2u);
  for (const auto& e : errors) EXPECT_EQ(e.thread, mainThread);
  std::vector<std::string> messages{errors[0].message, errors[1].message};
  // The two pieces of work may finish in either order, so the messages are sorted before they are
  // compared.
  std::sort(messages.begin(), messages.end());
  EXPECT_EQ(messages, (std::vector<std::string>{"with result", "without result"}));
}

TEST(Async, VoidWorkSignalsDoneAndMissingCallbacksAreFine) {
  Lifetime lifetime;
  std::atomic<int> ran{0};
  bool done = false;
  runAsync([&] { ++ran; }, [&] { done = true; }, nullptr, lifetime.token());
  runAsync([&] { ++ran; }, nullptr, nullptr, lifetime.token());
  runAsync<int>([&] { ++ran; return 1; }, nullptr, nullptr, lifetime.token());
  runAsync<int>([&]() -> int { ++ran; throw std::logic_error("ignored"); }, nullptr, nullptr, lifetime.token());
  // The done flag speaks for the first call only. The counter must reach 4 to show that the three
  // calls without callbacks ran their work too.
  ASSERT_TRUE(pumpUntil([&] { return done && ran == 4; }));
  // Outcomes that have no callback still need time to come through the loop, so that calling an
  // empty callback or letting the ignored exception escape would show up here.
  pumpFor(20ms);
}

TEST(Async, ResultAfterTheLifetimeEndedIsDropped) {
  for (const bool destroy : {false, true}) {
    SCOPED_TRACE(destroy ? "lifetime destroyed" : "lifetime ended");
    auto lifetime = std::make_unique<Lifetime>();
    std::promise<void> release;
    // The worker waits on this until the lifetime is over, which fixes the order: the result
    // cannot exist before the end. A shared future can be copied, so the closure that captures it
    // can be copied as well.
    auto released = release.get_future().share();
    std::atomic<bool> finished{false};
    bool delivered = false;
    runAsync<int>(
        [released, &finished] {
          released.wait();
          finished = true;
          return 7;
        },
        [&](int) { delivered = true; }, [&](std::exception_ptr) { delivered = true; }, lifetime->token());
    if (destroy)
      lifetime.reset();
    else
      lifetime->end();
    release.set_value();
    ASSERT_TRUE(pumpUntil([&] { return finished.load(); }));
    // The finished flag is set before the work returns, so the result may still be on its way.
    // Without this wait the check could pass merely because it came too early.
    pumpFor(50ms);
    EXPECT_FALSE(delivered);
  }
}

TEST(Async, CallbacksAreDestroyedOnTheMainThread) {
  // Callbacks often hold the screen's objects; letting a worker drop the
  // last reference would destroy them off the UI thread.
  const auto mainThread = std::this_thread::get_id();
  struct Witness {
    explicit Witness(std::thread::id* w) : where(w) {}
    ~Witness() { *where = std::this_thread::get_id(); }
    std::thread::id* where;
  };
  std::thread::id doneDiedOn, errorDiedOn;
  bool finished = false;
  {
    Lifetime lifetime;
    auto doneWitness = std::make_shared<Witness>(&doneDiedOn);
    auto errorWitness = std::make_shared<Witness>(&errorDiedOn);
    runAsync<int>([] { return 1; }, [doneWitness, &finished](int) { finished = true; },
                  [errorWitness](std::exception_ptr) {}, lifetime.token());
    // Once the test gives up its own references, only the callbacks keep the witnesses alive. Each
    // destructor then records the thread on which the callback itself was destroyed.
    doneWitness.reset();
    errorWitness.reset();
    // A default thread id stands for no thread, so it serves as the mark for a witness that is
    // still alive.
    ASSERT_TRUE(pumpUntil([&] { return errorDiedOn != std::thread::id() && doneDiedOn != std::thread::id(); }));
  }
  EXPECT_TRUE(finished);
  EXPECT_EQ(doneDiedOn, mainThread);
  EXPECT_EQ(errorDiedOn, mainThread);
}

// A browser login or a keyring that does not answer may hold a worker for
// minutes; however many are held, the next job still runs.
TEST(Async, WorkThatWaitsLongDoesNotHoldBackTheNextJob) {
  Lifetime lifetime;
  std::promise<void> release;
  const std::shared_future<void> released = release.get_future().share();
  constexpr int waiting = 12;
  std::atomic<int> started{0};
  for (int i = 0; i < waiting; ++i)
    runAsync([&, released] {
      ++started;
      released.wait();
    }, [] {}, {}, lifetime.token());
  bool nextRan = false;
  runAsync<bool>([] { return true; }, [&](bool) { nextRan = true; }, {}, lifetime.token());
  const bool ran = pumpUntil([&] { return nextRan; }, 10s);
  release.set_value();
  EXPECT_TRUE(ran) << "the job after " << waiting << " waiting ones did not run";
  EXPECT_TRUE(pumpUntil([&] { return started == waiting; }, 10s));
}

TEST(PostToMain, QueuedInOrderNeverInline) {
  std::string calls;
  postToMain([&] { calls += "1"; });
  postToMain([&] { calls += "2"; });
  EXPECT_EQ(calls, "");  // not run inline even on the main thread
  postToMain([&] { calls += "3"; });
  ASSERT_TRUE(pumpUntil([&] { return calls.size() == 3; }));
  EXPECT_EQ(calls, "123");
}

TEST(PostToMain, FromAnotherThreadRunsOnTheMainThread) {
  const auto mainThread = std::this_thread::get_id();
  std::thread::id ranOn;
  // Joining first means the call is already queued, and its thread gone, before the main thread
  // starts to pump.
  std::thread([&] { postToMain([&] { ranOn = std::this_thread::get_id(); }); }).join();
  ASSERT_TRUE(pumpUntil([&] { return ranOn != std::thread::id(); }));
  EXPECT_EQ(ranOn, mainThread);
}

TEST(PostToMain, GuardedByOwnerThatIsGoneNeverRuns) {
  bool ranExpired = false, ranAlive = false, ranEndedLater = false;
  {
    Lifetime gone;
    auto token = gone.token();
    gone.end();
    postToMain([&] { ranExpired = true; }, token);
  }
  Lifetime alive;
  postToMain([&] { ranAlive = true; }, alive.token());
  Lifetime endsBeforeTheLoopRuns;
  postToMain([&] { ranEndedLater = true; }, endsBeforeTheLoopRuns.token());
  endsBeforeTheLoopRuns.end();
  ASSERT_TRUE(pumpUntil([&] { return ranAlive; }));
  // The call guarded by the lifetime ended last was posted after the one awaited above, so it
  // needs this extra time to show that it does not run.
  pumpFor(20ms);
  EXPECT_FALSE(ranExpired);
  EXPECT_FALSE(ranEndedLater);
}

}  // namespace
}  // namespace nightdial
