#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/crypto/secure_buffer.h"

namespace nightdial {
namespace {

// What the release probe saw: one entry per freed block, holding the block's
// bytes at the moment after the wipe and before the free.
std::vector<std::vector<std::uint8_t>> released;

void recordRelease(const std::uint8_t* data, std::size_t size) { released.emplace_back(data, data + size); }

class SecureBufferWipe : public ::testing::Test {
 protected:
  void SetUp() override {
    released.clear();
    detail::setSecureBufferReleaseProbe(recordRelease);
  }
  void TearDown() override { detail::setSecureBufferReleaseProbe(nullptr); }

  static SecureBuffer secret() {
    SecureBuffer b(32);
    for (std::size_t i = 0; i < b.size(); ++i) b[i] = static_cast<std::uint8_t>(0xa0 + i);
    return b;
  }
};

bool allZero(const std::vector<std::uint8_t>& bytes) {
  for (auto b : bytes)
    if (b != 0) return false;
  return true;
}

TEST_F(SecureBufferWipe, EveryWayOfLettingGoWipesTheBytesBeforeTheyAreFreed) {
  struct Case {
    const char* name;
    std::function<void()> run;
  };
  const std::vector<Case> cases = {
      {"destroyed", [] { SecureBuffer b = secret(); }},
      {"cleared", [] {
         SecureBuffer b = secret();
         b.clear();
         EXPECT_TRUE(b.empty());
       }},
      {"assigned over", [] {
         SecureBuffer b = secret();
         b = SecureBuffer(4);
       }},
      {"resized", [] {
         SecureBuffer b = secret();
         b.resize(8);
         EXPECT_EQ(b[7], 0xa7);
       }},
  };
  for (const auto& c : cases) {
    released.clear();
    c.run();
    ASSERT_FALSE(released.empty()) << c.name;
    bool sawSecret = false;
    for (const auto& block : released) {
      if (block.size() == 32) sawSecret = true;
      EXPECT_TRUE(allZero(block)) << c.name << ": a block of " << block.size() << " bytes was freed unwiped";
    }
    EXPECT_TRUE(sawSecret) << c.name << ": the 32-byte secret was never released";
  }
}

TEST_F(SecureBufferWipe, AMoveHandsTheBytesOverWithoutACopyLeftBehind) {
  SecureBuffer a = secret();
  const std::uint8_t* where = a.data();
  released.clear();
  SecureBuffer b(std::move(a));
  EXPECT_TRUE(a.empty());
  EXPECT_EQ(b.data(), where);
  EXPECT_TRUE(released.empty());
}

TEST(SecureBuffer, CopiesAreDeepAndCompareByContent) {
  SecureBuffer a = SecureBuffer::fromText("correct horse");
  SecureBuffer b = a;
  EXPECT_NE(a.data(), b.data());
  EXPECT_EQ(a, b);
  EXPECT_EQ(b.text(), "correct horse");
  b[0] = 'C';
  EXPECT_FALSE(a == b);
  EXPECT_FALSE(a == SecureBuffer::fromText("correct hors"));
  EXPECT_EQ(SecureBuffer(), SecureBuffer(0));
  EXPECT_EQ(SecureBuffer(3), SecureBuffer(Bytes{0, 0, 0}));
}

}  // namespace
}  // namespace nightdial
