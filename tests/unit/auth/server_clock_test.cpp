#include <gtest/gtest.h>

#include <ctime>

#include "auth/server_clock.h"
#include "tests/unit/auth/dpop_test_support.h"

namespace nightdial {
namespace {

using namespace std::chrono_literals;
using TimePoint = std::chrono::system_clock::time_point;

std::string imfDate(TimePoint at) {
  const time_t t = std::chrono::system_clock::to_time_t(at);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buffer[64];
  std::strftime(buffer, sizeof buffer, "%a, %d %b %Y %H:%M:%S GMT", &tm);
  return buffer;
}

const std::string issuer = "http://localhost:3000/";

TEST(HttpDate, ReadsTheThreeFormsHttpAllowsAndRefusesTheRest) {
  const TimePoint expected = std::chrono::system_clock::from_time_t(784111777);  // 1994-11-06 08:49:37 UTC
  for (const char* text : {"Sun, 06 Nov 1994 08:49:37 GMT", "Sunday, 06-Nov-94 08:49:37 GMT", "Sun Nov  6 08:49:37 1994"}) {
    const auto parsed = parseHttpDate(text);
    ASSERT_TRUE(parsed.has_value()) << text;
    EXPECT_EQ(*parsed, expected) << text;
  }
  for (const char* text : {"", "yesterday", "not a date at all"}) EXPECT_FALSE(parseHttpDate(text).has_value()) << text;
}

TEST(ServerClock, ADeviceNinetySecondsSlowFollowsTheServerAfterSynchronising) {
  test::FakeClockAndServer fake;
  fake.date = imfDate(fake.device + 90s);
  auto clock = fake.makeClock();
  EXPECT_EQ(clock->now(), fake.device) << "before any synchronisation the device clock stands";
  clock->syncWith(issuer);
  ASSERT_EQ(fake.heads, std::vector<std::string>{issuer});
  EXPECT_EQ(fake.lastTimeout, 10s);
  EXPECT_EQ(clock->offset(), 90s);
  EXPECT_EQ(clock->now(), fake.device + 90s);
  fake.device += 3s;
  EXPECT_EQ(clock->now(), fake.device + 90s) << "the offset holds while the device clock runs";
}

TEST(ServerClock, TheServerTimeIsTakenAsOfHalfwayThroughTheRequest) {
  test::FakeClockAndServer fake;
  const TimePoint t0 = fake.device;
  fake.travel = 4s;
  fake.date = imfDate(t0 + 60s);  // the server read its clock halfway, at t0 + 2 s device time
  auto clock = fake.makeClock();
  clock->syncWith(issuer);
  EXPECT_EQ(clock->offset(), 58s);
}

TEST(ServerClock, ADeviceThatIsAheadGetsANegativeOffset) {
  test::FakeClockAndServer fake;
  fake.date = imfDate(fake.device - 3600s);
  auto clock = fake.makeClock();
  clock->syncWith(issuer);
  EXPECT_EQ(clock->offset(), -3600s);
}

TEST(ServerClock, SendsOneHeadPer600Seconds) {
  test::FakeClockAndServer fake;
  fake.date = imfDate(fake.device + 30s);
  auto clock = fake.makeClock();
  clock->syncWith(issuer);
  fake.device += 599s;
  clock->syncWith(issuer);
  clock->syncWith("http://localhost:3001/");
  EXPECT_EQ(fake.heads.size(), 1u) << "within 600 s no server is asked again";
  fake.device += 1s;
  fake.date = imfDate(fake.device + 40s);
  clock->syncWith(issuer);
  EXPECT_EQ(fake.heads.size(), 2u);
  EXPECT_EQ(clock->offset(), 40s);
}

TEST(ServerClock, AFailedSynchronisationKeepsThePreviousOffsetAndIsRetriedNextTime) {
  struct Case {
    const char* name;
    std::function<void(test::FakeClockAndServer&)> breakIt;
  };
  const Case cases[] = {
      {"no Date header", [](auto& f) { f.date.reset(); }},
      {"unreadable Date header", [](auto& f) { f.date = "soon"; }},
      // Years no server's present can be: the offset would lie centuries
      // off (or overflow the clock), and every DPoP proof would be stale.
      {"a Date in the year 9999", [](auto& f) { f.date = "Fri, 31 Dec 9999 23:59:59 GMT"; }},
      {"a Date in the year 0997", [](auto& f) { f.date = "Sat, 01 Jan 0997 00:00:00 GMT"; }},
      {"no answer", [](auto& f) { f.fail = true; }},
  };
  for (const auto& c : cases) {
    test::FakeClockAndServer fake;
    auto clock = fake.makeClock();
    c.breakIt(fake);
    EXPECT_NO_THROW(clock->syncWith(issuer)) << c.name;
    EXPECT_EQ(clock->offset(), 0ms) << c.name << ": the device clock stands at first";

    fake.date = imfDate(fake.device + 20s);
    fake.fail = false;
    clock->syncWith(issuer);
    EXPECT_EQ(fake.heads.size(), 2u) << c.name << ": a failure does not count as a synchronisation";
    ASSERT_EQ(clock->offset(), 20s) << c.name;

    fake.device += 601s;
    c.breakIt(fake);
    clock->syncWith(issuer);
    EXPECT_EQ(fake.heads.size(), 3u) << c.name;
    EXPECT_EQ(clock->offset(), 20s) << c.name << ": the earlier offset stays";
  }
}

TEST(ServerClock, WithoutAnHttpClientTheDeviceClockStands) {
  ServerClock clock;
  EXPECT_NO_THROW(clock.syncWith(issuer));
  EXPECT_EQ(clock.offset(), 0ms);
  const auto before = std::chrono::system_clock::now();
  const auto now = clock.now();
  EXPECT_GE(now, before);
  EXPECT_LE(now, std::chrono::system_clock::now());
}

}  // namespace
}  // namespace nightdial
