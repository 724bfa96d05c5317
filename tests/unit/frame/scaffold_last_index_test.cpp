// The remembered page: what counts as a page index, and the log lines of a
// failing store.
#include "frame/views/scaffold/solid_scaffold_last_index.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>

#include "tests/support/fake_services.h"
#include "tests/support/temp_dir.h"

namespace nightdial {
namespace {

/// A store whose every read and write fails.
class BrokenPrefsStore final : public PrefsStore {
 public:
  std::optional<bool> getBool(const std::string&) const override { fail(); }
  std::optional<long long> getInt(const std::string&) const override { fail(); }
  std::optional<double> getDouble(const std::string&) const override { fail(); }
  std::optional<std::string> getString(const std::string&) const override { fail(); }
  std::optional<std::vector<std::string>> getStringList(const std::string&) const override { fail(); }
  bool contains(const std::string&) const override { fail(); }
  void setBool(const std::string&, bool) override { fail(); }
  void setInt(const std::string&, long long) override { fail(); }
  void setDouble(const std::string&, double) override { fail(); }
  void setString(const std::string&, const std::string&) override { fail(); }
  void setStringList(const std::string&, const std::vector<std::string>&) override { fail(); }
  void remove(const std::string&) override { fail(); }
  void flush() override {}

 private:
  // Marked noreturn so that the overrides with a result need no return statement after the call.
  [[noreturn]] static void fail() { throw std::runtime_error("disk on fire"); }
};

TEST(SolidScaffoldLastIndex, LoadGivesOnlyAnIndexOfOneOfThePages) {
  test::InstalledFakes fakes;
  auto store = fakes.prefs;
  EXPECT_EQ(SolidScaffoldLastIndex::load(2), std::nullopt) << "nothing stored";
  struct Case {
    long long stored;
    int count;
    std::optional<int> expected;
  };
  // An index counts when it is at least 0 and below the page count, so 2 of 2 is already too high
  // and no index fits 0 pages. 4294967296 is 2 to the power of 32: cut down to a 32-bit int it
  // would become 0 and pass as the first page, so the range must be checked on the wide value.
  const Case cases[] = {{0, 2, 0}, {1, 2, 1}, {2, 2, std::nullopt}, {-1, 2, std::nullopt},
                        {5, 2, std::nullopt}, {0, 0, std::nullopt}, {4294967296LL, 2, std::nullopt}};
  for (const auto& c : cases) {
    store->setInt(SolidScaffoldLastIndex::key, c.stored);
    EXPECT_EQ(SolidScaffoldLastIndex::load(c.count), c.expected) << c.stored << " of " << c.count;
  }
  store->setString(SolidScaffoldLastIndex::key, "1");
  EXPECT_EQ(SolidScaffoldLastIndex::load(2), std::nullopt) << "a text is not an index";

  SolidScaffoldLastIndex::save(1);
  // The key is spelled out here, so changing the constant fails this test instead of silently
  // losing the remembered page.
  EXPECT_EQ(store->getInt("hearthkit_last_menu_index"), 1);
}

// Run by the test below in a process of its own, with logging on.
TEST(SolidScaffoldLastIndex, DISABLED_FailuresChild) {
  // The usual fakes with only the store exchanged; the set stays installed for both calls.
  Services set = test::FakeServices().set();
  set.prefs = std::make_shared<BrokenPrefsStore>();
  test::ScopedServices installed(set);
  // The store's exception must not get out of load() or save(). If it did, this test would fail
  // and the parent would see a bad exit status.
  EXPECT_EQ(SolidScaffoldLastIndex::load(2), std::nullopt);
  SolidScaffoldLastIndex::save(1);
}

TEST(SolidScaffoldLastIndex, FailuresAreLoggedWithTheirLines) {
  test::TempDir dir;
  const auto log = dir.path() / "log.txt";
  gchar** envp = g_get_environ();
  // g_environ_setenv may move the array, so its result replaces envp. The changes reach only the
  // child, not this process.
  envp = g_environ_setenv(envp, "NIGHTDIAL_LOG", "fine", TRUE);
  envp = g_environ_setenv(envp, "NIGHTDIAL_LOG_FILE", log.c_str(), TRUE);
  // The running test binary starts itself again. Without the first flag the DISABLED_ test would
  // be left out, and the filter keeps all other tests from running and logging.
  const char* argv[] = {"/proc/self/exe", "--gtest_also_run_disabled_tests",
                        "--gtest_filter=SolidScaffoldLastIndex.DISABLED_FailuresChild", nullptr};
  gint status = 0;
  GError* error = nullptr;
  const gboolean ran = g_spawn_sync(nullptr, const_cast<gchar**>(argv), envp, G_SPAWN_STDOUT_TO_DEV_NULL, nullptr,
                                    nullptr, nullptr, nullptr, &status, &error);
  // Freed before the assertion, which returns from the test when it fails.
  g_strfreev(envp);
  ASSERT_TRUE(ran) << (error ? error->message : "");
  // A successful spawn only means that the child ran; the wait status tells whether its test
  // passed.
  EXPECT_TRUE(g_spawn_check_wait_status(status, nullptr));
  std::ifstream in(log);
  std::stringstream text;
  text << in.rdbuf();
  // The whole file is compared, so an extra line or a changed order fails as well.
  EXPECT_EQ(text.str(),
            "SolidScaffoldLastIndex => [SolidScaffoldLastIndex] load failed: disk on fire\n"
            "SolidScaffoldLastIndex => [SolidScaffoldLastIndex] save failed: disk on fire\n");
}

}  // namespace
}  // namespace nightdial
