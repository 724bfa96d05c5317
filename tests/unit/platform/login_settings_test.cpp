/*
 * Checks how the login settings are read from the environment and what they fall back to. Each
 * test pins variables with ScopedEnv and then calls the settings functions, which are expected to
 * see the value of the moment, as the nested block for the default server shows. An empty variable
 * counts as not set.
 */
#include "platform/login_settings.h"

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

namespace nightdial {
namespace {

using test::ScopedEnv;
using List = std::vector<std::string>;

TEST(LoginSettings, ListsAreSplitAtCommasTrimmedAndWithoutBlanks) {
  EXPECT_EQ(settings::splitList(""), List{});
  EXPECT_EQ(settings::splitList(" , ,"), List{});
  EXPECT_EQ(settings::splitList("a"), List{"a"});
  EXPECT_EQ(settings::splitList(" http://a:1 ,,http://b\t,"), (List{"http://a:1", "http://b"}));
}

TEST(LoginSettings, DefaultsHoldTwelveServersTheFirstBeingTheDefaultAndBothRedirects) {
  // Emptied so that values from the surrounding environment cannot replace the built-in defaults
  // under test.
  ScopedEnv known("NIGHTDIAL_KNOWN_SERVERS", "");
  ScopedEnv server("NIGHTDIAL_DEFAULT_SERVER", "");
  ScopedEnv redirects("NIGHTDIAL_REDIRECT_URIS", "");
  const auto servers = settings::knownServers();
  ASSERT_EQ(servers.size(), 12u);
  EXPECT_EQ(settings::defaultServer(), servers.front());
  for (const auto& s : servers) EXPECT_EQ(s.rfind("https://", 0), 0u) << s;
  EXPECT_EQ(settings::redirectUris(), (List{"com.fenwright.nightdial://redirect", "http://localhost:4400/redirect.html"}));
  // The expected ending is 32 characters long; change the number along with the text.
  EXPECT_EQ(settings::clientIdUrl().substr(settings::clientIdUrl().size() - 32), "/nightdial/client-profile.jsonld");
  EXPECT_EQ(settings::resolvers().size(), 2u);
  EXPECT_EQ(settings::browserCommand(), "");
}

TEST(LoginSettings, EnvironmentOverridesEveryAddress) {
  ScopedEnv known("NIGHTDIAL_KNOWN_SERVERS", "http://localhost:3000/, http://localhost:3001/");
  ScopedEnv redirects("NIGHTDIAL_REDIRECT_URIS", "http://localhost:4411/redirect.html");
  ScopedEnv resolvers("NIGHTDIAL_RESOLVERS", "127.0.0.1:9,127.0.0.2:9");
  ScopedEnv browser("NIGHTDIAL_BROWSER", " /usr/bin/agent ");
  {
    ScopedEnv server("NIGHTDIAL_DEFAULT_SERVER", "");
    // The fallback follows the overridden list, not the built-in one.
    EXPECT_EQ(settings::defaultServer(), "http://localhost:3000/") << "the first known server";
  }
  ScopedEnv server("NIGHTDIAL_DEFAULT_SERVER", "http://localhost:3002/");
  EXPECT_EQ(settings::defaultServer(), "http://localhost:3002/");
  // A default server outside the known list is not added to it: port 3002 does not appear here.
  EXPECT_EQ(settings::knownServers(), (List{"http://localhost:3000/", "http://localhost:3001/"}));
  EXPECT_EQ(settings::redirectUris(), List{"http://localhost:4411/redirect.html"});
  EXPECT_EQ(settings::resolvers(), (List{"127.0.0.1:9", "127.0.0.2:9"}));
  EXPECT_EQ(settings::browserCommand(), "/usr/bin/agent");
}

TEST(LoginSettings, KeyringTimeoutTakesWholePositiveSecondsOnly) {
  // The whole text must be a number above zero. "4s" gives the default of 10, not 4, and so do "0"
  // and "-2".
  const std::pair<const char*, long> cases[] = {{"", 10}, {"3", 3}, {"0", 10}, {"-2", 10}, {"4s", 10}, {"abc", 10}};
  for (const auto& [text, seconds] : cases) {
    ScopedEnv limit("NIGHTDIAL_KEYRING_TIMEOUT", text);
    EXPECT_EQ(settings::keyringTimeout().count(), seconds) << '"' << text << '"';
  }
}

}  // namespace
}  // namespace nightdial
