// The secure store against a real gnome-keyring in a private D-Bus session.
// tests/e2e/keyring.sh starts the keyring and runs this program once per
// phase (NIGHTDIAL_KEYRING_PHASE): "unlocked", then "locked" after it has
// locked the login collection, then "noservice" without a Secret Service.

#include <gtest/gtest.h>

#include <cstdlib>
#include <chrono>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/keyring/libsecret_secure_store.h"

namespace nightdial {
namespace {

std::string phase() {
  // getenv gives null for an unset variable, which must not be made into a std::string. The empty
  // text matches no phase, so a run without the variable skips every test.
  const char* p = std::getenv("NIGHTDIAL_KEYRING_PHASE");
  return p ? p : "";
}

// A macro because GTEST_SKIP returns from the function it stands in, which has to be the test
// itself. It belongs before the first use of the store, and the name must be a string literal, as
// it is joined to the text around it.
#define REQUIRE_PHASE(name)                                                     \
  if (phase() != name) GTEST_SKIP() << "runs in the " name " phase of keyring.sh"

// The values stored here are secrets as far as the log check is concerned:
// they are written to the file it greps for.
const std::string kSessionValue = "sess-7f3c9a1e-secret-value";
// Quotes, a line break and letters outside ASCII in one value, so that escaping or cutting at the
// first line would show.
const std::string kMultilineValue = "{\"web_id\": \"http://localhost/alice/profile/card#me\",\n \"ü\": \"ß\"}";

// Appends, so that values from several tests and runs of the program add up in one file. Without
// the variable, or with an empty one, it does nothing.
void recordSecret(const std::string& value) {
  if (const char* file = std::getenv("NIGHTDIAL_E2E_SECRETS_FILE"); file && *file) {
    std::ofstream out(file, std::ios::app);
    out << value << '\n';
  }
}

TEST(SecureStoreUnlocked, StoresReadsReplacesAndRemovesEntries) {
  REQUIRE_PHASE("unlocked");
  // Recorded before the store is touched, so the value is on the list even if the test fails
  // half-way.
  recordSecret(kSessionValue);
  LibsecretSecureStore store;
  const std::string key = "_nightdial_test_entry";
  // Clears what an interrupted run may have left, so that the checks for a missing entry start
  // from a known state.
  store.remove(key);
  EXPECT_FALSE(store.containsKey(key));
  EXPECT_EQ(store.read(key), std::nullopt);

  store.write(key, "first");
  EXPECT_TRUE(store.containsKey(key));
  EXPECT_EQ(store.read(key), "first");

  store.write(key, kSessionValue);
  EXPECT_EQ(store.read(key), kSessionValue) << "a second write replaces the entry";

  store.remove(key);
  EXPECT_FALSE(store.containsKey(key));
  EXPECT_EQ(store.read(key), std::nullopt);
  EXPECT_NO_THROW(store.remove(key)) << "removing a missing entry is not an error";
}

TEST(SecureStoreUnlocked, KeepsEntriesApartByNameAndKeepsTextExactly) {
  REQUIRE_PHASE("unlocked");
  LibsecretSecureStore store;
  store.write("_gatekeep_data", kMultilineValue);
  // The first name is a prefix of this one, so a lookup or removal that matched loosely would mix
  // up the two entries.
  store.write("_gatekeep_data2", "other");
  store.write("", "empty name");
  store.write("_empty_value", "");
  EXPECT_EQ(store.read("_gatekeep_data"), kMultilineValue);
  EXPECT_EQ(store.read("_gatekeep_data2"), "other");
  EXPECT_EQ(store.read(""), "empty name");
  // An empty value must come back as an empty text and not as nullopt, which stands for a missing
  // entry.
  EXPECT_EQ(store.read("_empty_value"), "");
  EXPECT_TRUE(store.containsKey("_empty_value"));
  store.remove("_gatekeep_data2");
  EXPECT_EQ(store.read("_gatekeep_data"), kMultilineValue) << "removing one name leaves the other";
  store.remove("");
  store.remove("_empty_value");
}

TEST(SecureStoreUnlocked, SecretsGoInAndOutInWipedMemoryAndMeetTheTextCalls) {
  REQUIRE_PHASE("unlocked");
  // The blank at the end would be lost if the value were trimmed on its way in or out.
  const std::string secret = "a security key, with a trailing blank ";
  recordSecret(secret);
  LibsecretSecureStore store;
  const std::string key = "_solid_security_key_test";
  store.remove(key);
  EXPECT_EQ(store.readSecret(key), std::nullopt);

  store.writeSecret(key, asBytes(secret));
  auto read = store.readSecret(key);
  // Has to be an ASSERT, since the next line dereferences the result.
  ASSERT_TRUE(read);
  EXPECT_EQ(read->text(), secret);
  EXPECT_EQ(store.read(key), secret) << "the text call reads what the secret call wrote";

  store.write(key, "ünïcode text");
  read = store.readSecret(key);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->text(), "ünïcode text") << "and the other way round";

  store.writeSecret(key, asBytes(""));
  read = store.readSecret(key);
  ASSERT_TRUE(read) << "an empty secret is still an entry";
  EXPECT_TRUE(read->empty());
  store.remove(key);
  EXPECT_EQ(store.readSecret(key), std::nullopt);
}

TEST(SecureStoreUnlocked, LeavesAnEntryForTheLockedPhase) {
  REQUIRE_PHASE("unlocked");
  // keyring.sh checks this entry with secret-tool under the app's schema and
  // reads it back after locking, through the app's store.
  LibsecretSecureStore store;
  store.write("_nightdial_probe", "probe-value");
  EXPECT_EQ(store.read("_nightdial_probe"), "probe-value");
}

TEST(SecureStoreUnlocked, WorksFromSeveralThreadsAtOnce) {
  REQUIRE_PHASE("unlocked");
  LibsecretSecureStore store;
  std::vector<std::thread> threads;
  // Sized before the threads start: each one writes only its own element and the vector never
  // grows, so the results need no lock.
  std::vector<std::string> results(6);
  for (int i = 0; i < 6; ++i) {
    // The index is captured by value, because the loop changes it while the thread runs.
    threads.emplace_back([&store, &results, i] {
      const std::string key = "_thread_" + std::to_string(i);
      // Rounds run from 0 to 4, so the last write wins with, for thread 2, "value 2/4". Each
      // thread has a key of its own; what they share is the store object.
      for (int round = 0; round < 5; ++round) store.write(key, "value " + std::to_string(i) + "/" + std::to_string(round));
      results[i] = store.read(key).value_or("missing");
      store.remove(key);
    });
  }
  // The results may be read only after every thread has been joined.
  for (auto& t : threads) t.join();
  for (int i = 0; i < 6; ++i) EXPECT_EQ(results[i], "value " + std::to_string(i) + "/4");
}

// Checks a failure in two ways, by the error's flag and by its text, which must name the
// operation. An exception of another type is not caught here and fails the calling test.
void expectLocked(const std::function<void()>& call, const std::string& operation) {
  try {
    call();
    // Records the failure without returning early or throwing, so the remaining operations are
    // still tried.
    ADD_FAILURE() << operation << " on a locked keyring succeeded";
  } catch (const SecureStoreError& error) {
    EXPECT_TRUE(error.isLocked()) << error.what();
    const std::string text = error.what();
    EXPECT_TRUE(text.starts_with("KeyringLocked: ")) << text;
    EXPECT_NE(text.find(operation), std::string::npos) << text;
    // "KeyringLocked: " is 15 characters long, so the search starts behind the prefix and finds
    // only the word in the reason that follows.
    EXPECT_NE(text.find("locked", 15), std::string::npos) << "the keyring's reason follows: " << text;
  }
}

TEST(SecureStoreLocked, EveryOperationFailsAsLocked) {
  REQUIRE_PHASE("locked");
  LibsecretSecureStore store;
  expectLocked([&] { store.write("_nightdial_new", "x"); }, "write");
  expectLocked([&] { (void)store.read("_nightdial_probe"); }, "read");
  // A check for a key is expected to fail under the word "read", just as a removal below is
  // reported as "delete".
  expectLocked([&] { (void)store.containsKey("_nightdial_probe"); }, "read");
  expectLocked([&] { store.remove("_nightdial_probe"); }, "delete");
  expectLocked([&] { store.writeSecret("_nightdial_new", asBytes("x")); }, "write");
  // The lookup cannot unlock without a prompt: it fails, or finds nothing,
  // but never hands out the locked secret.
  try {
    EXPECT_EQ(store.readSecret("_nightdial_probe"), std::nullopt);
  } catch (const SecureStoreError& error) {
    EXPECT_NE(std::string(error.what()).find("read of \"_nightdial_probe\" failed: "), std::string::npos);
  }
}

TEST(SecureStoreLocked, UnlockWithoutAPromptStaysLockedAndSaysSo) {
  REQUIRE_PHASE("locked");
  // No display: the keyring cannot show its prompt, so the collection stays
  // locked and the store says so, within its limit.
  LibsecretSecureStore store(std::chrono::seconds(5), std::chrono::seconds(5));
  try {
    store.unlock();
    ADD_FAILURE() << "unlock without a prompt succeeded";
  } catch (const SecureStoreError& error) {
    EXPECT_NE(std::string(error.what()).find("unlock of \"the default collection\" failed: "), std::string::npos)
        << error.what();
  }
  expectLocked([&] { (void)store.read("_nightdial_probe"); }, "read");
}

// The keyring daemon is stopped (SIGSTOP): it holds its name on the bus and
// never answers. Every call ends with a failure naming the limit instead of
// waiting for the bus's own time-out, or for ever.
TEST(SecureStoreStopped, EveryCallEndsAtItsLimitWithAClearError) {
  REQUIRE_PHASE("stopped");
  LibsecretSecureStore store(std::chrono::seconds(1), std::chrono::seconds(1));
  const std::vector<std::pair<std::string, std::function<void()>>> calls{
      {"read", [&] { (void)store.read("_nightdial_probe"); }},
      {"read", [&] { (void)store.containsKey("_nightdial_probe"); }},
      {"read", [&] { (void)store.readSecret("_nightdial_probe"); }},
      {"write", [&] { store.write("_nightdial_new", "x"); }},
      {"write", [&] { store.writeSecret("_nightdial_new", asBytes("x")); }},
      {"delete", [&] { store.remove("_nightdial_probe"); }},
      {"unlock", [&] { store.unlock(); }},
  };
  for (const auto& [operation, call] : calls) {
    try {
      call();
      ADD_FAILURE() << operation << " against a stopped keyring succeeded";
    } catch (const SecureStoreError& error) {
      const std::string text = error.what();
      EXPECT_FALSE(error.isLocked()) << text;
      EXPECT_NE(text.find(operation + " of \""), std::string::npos) << text;
      EXPECT_NE(text.find("the keyring did not answer within 1 s"), std::string::npos) << text;
    }
  }
}

TEST(SecureStoreNoService, FailsWithTheBusReasonAndNotAsLocked) {
  REQUIRE_PHASE("noservice");
  LibsecretSecureStore store;
  try {
    (void)store.read("_gatekeep_data");
    FAIL() << "read without a Secret Service succeeded";
  } catch (const SecureStoreError& error) {
    // A missing service must be told apart from a locked keyring, so the flag that expectLocked
    // demands has to be false here.
    EXPECT_FALSE(error.isLocked()) << error.what();
    const std::string text = error.what();
    EXPECT_NE(text.find("read of \"_gatekeep_data\" failed: "), std::string::npos) << text;
    // Being longer than the fixed beginning means that some reason follows the colon; its wording
    // comes from outside the store and is not checked.
    EXPECT_GT(text.size(), std::string("secure store read of \"_gatekeep_data\" failed: ").size()) << text;
  }
}

}  // namespace
}  // namespace nightdial
