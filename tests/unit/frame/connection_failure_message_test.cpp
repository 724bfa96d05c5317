/*
 * Checks the sentence shown when a connection fails: the caller's prefix, a space, then an
 * explanation chosen by the network status. The first test fixes the whole wording for each status
 * in its table, and the second keeps the status at unreachable and varies the address to see which
 * host name is put in.
 */
#include "frame/services/login/connection_failure_message.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace nightdial {
namespace {

TEST(ConnectionFailureMessage, PrefixAndTheSentenceOfEachStatus) {
  // A full WebID goes in, yet the expected texts name just its host, and the offline and unknown
  // ones name no host at all.
  const std::string webId = "https://pod.example/alice/profile/card#me";
  struct Case {
    NetworkStatus status;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {NetworkStatus::offline,
       "Login failed. This device is not connected to the internet — check your Wi-Fi or cable and try again."},
      {NetworkStatus::unknownHost,
       "Login failed. The internet is reachable but the server name pod.example cannot be found — check that the "
       "address is correct."},
      {NetworkStatus::unreachable,
       "Login failed. pod.example is not responding — the server may be down, or blocked by a firewall."},
      {NetworkStatus::reachable,
       "Login failed. pod.example is reachable, so the connection is fine. The sign-in did not complete — the login "
       "window may have been closed, or the server refused the request. Please try again."},
      {NetworkStatus::unknown, "Login failed. The server may be inaccessible or down."},
  };
  for (const auto& c : cases) {
    // Cast to a number so that a failing case is traced by its status value.
    SCOPED_TRACE(static_cast<int>(c.status));
    EXPECT_EQ(connectionFailureMessage("Login failed.", webId, c.status), c.expected);
  }
}

TEST(ConnectionFailureMessage, NamesTheHostOfTheAddress) {
  struct Case {
    std::string address;
    std::string host;
  };
  // Port, path, scheme and surrounding blanks are dropped and the host is lowercased, a scheme is
  // not required, and an IPv6 host keeps its brackets. Text with no host in it is shown as typed.
  const std::vector<Case> cases = {
      {"https://Pod.Example:8443/alice/", "pod.example"},
      {"  http://localhost:3000/  ", "localhost"},
      {"pod.example/alice/profile/card#me", "pod.example"},
      {"http://[::1]:3000/", "[::1]"},
      {"not a url", "not a url"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address);
    EXPECT_EQ(connectionFailureMessage("X", c.address, NetworkStatus::unreachable),
              "X " + c.host + " is not responding — the server may be down, or blocked by a firewall.");
  }
}

}  // namespace
}  // namespace nightdial
