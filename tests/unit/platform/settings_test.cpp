/*
 * Checks how the data directory, single values and the timing switch are derived from environment
 * variables. EnvVar puts a variable into one of three states, set, empty or unset, and the
 * settings functions are called while it lives. Because the loops change a variable between calls,
 * these functions must read the environment anew and not keep an earlier answer.
 */
#include "platform/settings.h"

#include <gtest/gtest.h>

#include <optional>

#include "tests/support/temp_dir.h"

namespace nightdial {
namespace {

using test::ScopedEnv;

/// Sets or clears one variable for the life of the object.
class EnvVar {
 public:
  // std::nullopt removes the variable, while an empty string leaves it set to nothing. The tests
  // need both, since getenv() tells them apart.
  EnvVar(const std::string& name, const std::optional<std::string>& value) {
    if (value) {
      _set.emplace(name, *value);
    } else {
      _set.emplace(name, "");  // remembers the old value for the restore
      unsetenv(name.c_str());
    }
  }

 private:
  // Optional because the ScopedEnv is built in the constructor body; it is destroyed with this
  // object, which brings the old value back.
  std::optional<ScopedEnv> _set;
};

TEST(Settings, DataDirChoosesOverrideThenXdgThenHome) {
  const std::string app = "com.fenwright.nightdial";
  struct Case {
    const char* what;
    std::optional<std::string> dataDir, xdg, home;
    std::string expected;
  };
  // The order is override, then XDG_DATA_HOME, then HOME. An empty value passes the choice on, and
  // so does a relative XDG path. The override is used as given, whereas the other two get the
  // application's directory appended.
  const std::vector<Case> cases = {
      {"override wins", "/srv/nd", "/xdg", "/home/u", "/srv/nd"},
      {"XDG_DATA_HOME", std::nullopt, "/xdg/data", "/home/u", "/xdg/data/" + app},
      {"empty override is ignored", "", "/xdg/data", "/home/u", "/xdg/data/" + app},
      {"HOME when XDG is unset", std::nullopt, std::nullopt, "/home/u", "/home/u/.local/share/" + app},
      {"HOME when XDG is empty", std::nullopt, "", "/home/u", "/home/u/.local/share/" + app},
      {"relative XDG is ignored", std::nullopt, "relative/data", "/home/u", "/home/u/.local/share/" + app},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // All three are pinned in every case, or a value from the surrounding environment could decide
    // the result.
    EnvVar d("NIGHTDIAL_DATA_DIR", c.dataDir), x("XDG_DATA_HOME", c.xdg), h("HOME", c.home);
    EXPECT_EQ(settings::dataDir(), std::filesystem::path(c.expected));
  }
}

TEST(Settings, DataDirWithoutHomeIsNotTheSharedTmp) {
  EnvVar d("NIGHTDIAL_DATA_DIR", std::nullopt), x("XDG_DATA_HOME", std::nullopt), h("HOME", std::nullopt);
  const auto dir = settings::dataDir();
  EXPECT_TRUE(dir.is_absolute()) << dir;
  // rfind with position 0 tests only the start of the string, so this fails just for paths that
  // begin with "/tmp/".
  EXPECT_NE(dir.string().rfind("/tmp/", 0), 0u) << dir;
  EXPECT_EQ(dir.filename(), "com.fenwright.nightdial");
}

TEST(Settings, ValueTakesNonEmptyEnvironmentOverFallback) {
  {
    EnvVar v("NIGHTDIAL_TEST_SETTING", "http://localhost:3000/");
    EXPECT_EQ(settings::value("NIGHTDIAL_TEST_SETTING", "https://example.invalid/"), "http://localhost:3000/");
  }
  {
    EnvVar v("NIGHTDIAL_TEST_SETTING", "");
    EXPECT_EQ(settings::value("NIGHTDIAL_TEST_SETTING", "fallback"), "fallback");
  }
  {
    EnvVar v("NIGHTDIAL_TEST_SETTING", std::nullopt);
    EXPECT_EQ(settings::value("NIGHTDIAL_TEST_SETTING", "fallback"), "fallback");
  }
}

// Texts other than "0" need not be numbers to switch it on: "yes" counts like "1".
TEST(Settings, DebugTimingIsOffForUnsetEmptyAndZero) {
  const std::vector<std::pair<std::optional<std::string>, bool>> cases = {
      {std::nullopt, false}, {"", false}, {"0", false}, {"1", true}, {"yes", true}};
  for (const auto& [value, expected] : cases) {
    SCOPED_TRACE(value.value_or("(unset)"));
    EnvVar v("NIGHTDIAL_DEBUG_TIMING", value);
    EXPECT_EQ(settings::debugTiming(), expected);
  }
}

}  // namespace
}  // namespace nightdial
