#include "auth/session/network_diagnosis.h"

#include <gtest/gtest.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "auth/session/host_and_port.h"
#include "auth/session/system_diagnosis_steps.h"
#include "tests/support/temp_dir.h"

namespace nightdial {
namespace {

using std::chrono::milliseconds;

/// Steps that answer from a script and write down every call, with the
/// time-out or pause it was given. A call not in the script fails.
struct ScriptedSteps {
  bool interfaces = true;
  /// "resolves <host>" or "connects <host>:<port>" -> the answers of the
  /// successive calls.
  std::map<std::string, std::vector<bool>> answers;
  std::vector<std::string> resolvers = {"1.1.1.1", "8.8.8.8"};
  std::vector<std::string> calls;

  // Takes the next answer from the front of the key's list. With {false, true} the first call
  // fails and the second succeeds; a third would fail again, because the list is then empty.
  bool answer(const std::string& key) {
    // The index operator creates an empty list for an unknown key, so a call the script does not
    // name takes the same path as one whose answers are used up.
    auto& queue = answers[key];
    if (queue.empty()) return false;
    const bool next = queue.front();
    queue.erase(queue.begin());
    return next;
  }

  // The lambdas hold a pointer to this object, so it must stay alive and in place for as long as
  // the returned steps are used.
  DiagnosisSteps steps() {
    DiagnosisSteps steps;
    steps.hasNetworkInterface = [this](milliseconds timeout) {
      calls.push_back("interfaces " + std::to_string(timeout.count()));
      return interfaces;
    };
    steps.resolves = [this](const std::string& host, milliseconds timeout) {
      calls.push_back("resolves " + host + " " + std::to_string(timeout.count()));
      return answer("resolves " + host);
    };
    steps.connects = [this](const std::string& host, int port, milliseconds timeout) {
      // An IPv6 host is joined without brackets, so ::1 and port 3000 give the key "connects
      // ::1:3000".
      const std::string target = host + ":" + std::to_string(port);
      calls.push_back("connects " + target + " " + std::to_string(timeout.count()));
      return answer("connects " + target);
    };
    // The list is taken over at this moment, so resolvers must be set before steps() is called,
    // while interfaces and answers are read at each call.
    steps.resolvers = resolvers;
    // The pause is written down but not slept, so the one-second waits between tries cost the test
    // no time.
    steps.sleep = [this](milliseconds pause) { calls.push_back("sleep " + std::to_string(pause.count())); };
    return steps;
  }
};

struct DiagnosisCase {
  const char* name;
  std::string address;
  bool interfaces;
  std::map<std::string, std::vector<bool>> answers;
  std::vector<std::string> resolvers;
  NetworkStatus expected;
  // Compared as a whole and in order: an extra, missing or moved call fails the case just as a
  // wrong time-out does. An empty list demands that no step runs.
  std::vector<std::string> calls;
};

// The expected calls show the order of the decision: address, interface, name, connection, then
// the resolvers. Name and connection each get two tries of 5000 ms with a 1000 ms pause between
// them; each resolver gets one try of 3000 ms, and the first that answers ends the search. An
// answering resolver puts the fault on the host (unknownHost or unreachable); without one the
// verdict is offline.
TEST(NetworkDiagnosis, FollowsEveryBranchWithItsTriesAndTimeOuts) {
  const std::vector<std::string> publicResolvers = {"1.1.1.1", "8.8.8.8"};
  // The limits bound the total wait. In "not answering and no internet" they add up to 5000 + 5000
  // + 5000 + 1000 + 5000 + 3000 + 3000 = 27000 ms.
  const std::vector<DiagnosisCase> cases = {
      {"empty address", "", true, {}, publicResolvers, NetworkStatus::unknown, {}},
      {"blank address", " \t\n", true, {}, publicResolvers, NetworkStatus::unknown, {}},
      {"no URL even with https (user information)",
       "alice@pod.example",
       true,
       {},
       publicResolvers,
       NetworkStatus::unknown,
       {}},
      {"no network interface",
       "https://pod.example",
       false,
       {},
       publicResolvers,
       NetworkStatus::offline,
       {"interfaces 5000"}},
      {"reachable at the first try",
       "https://pod.example/alice/profile/card#me",
       true,
       {{"resolves pod.example", {true}}, {"connects pod.example:443", {true}}},
       publicResolvers,
       NetworkStatus::reachable,
       {"interfaces 5000", "resolves pod.example 5000", "connects pod.example:443 5000"}},
      {"no scheme: https is added and its port used",
       "  pod.example/alice/profile/card#me  ",
       true,
       {{"resolves pod.example", {true}}, {"connects pod.example:443", {true}}},
       publicResolvers,
       NetworkStatus::reachable,
       {"interfaces 5000", "resolves pod.example 5000", "connects pod.example:443 5000"}},
      {"http takes port 80",
       "http://pod.example/",
       true,
       {{"resolves pod.example", {true}}, {"connects pod.example:80", {true}}},
       publicResolvers,
       NetworkStatus::reachable,
       {"interfaces 5000", "resolves pod.example 5000", "connects pod.example:80 5000"}},
      {"the port the address names; an IPv6 host without brackets",
       "http://[::1]:3000/",
       true,
       {{"resolves ::1", {true}}, {"connects ::1:3000", {true}}},
       publicResolvers,
       NetworkStatus::reachable,
       {"interfaces 5000", "resolves ::1 5000", "connects ::1:3000 5000"}},
      {"a name found at the second try",
       "https://pod.example",
       true,
       {{"resolves pod.example", {false, true}}, {"connects pod.example:443", {true}}},
       publicResolvers,
       NetworkStatus::reachable,
       {"interfaces 5000", "resolves pod.example 5000", "sleep 1000", "resolves pod.example 5000",
        "connects pod.example:443 5000"}},
      {"unknown name, the first resolver answers",
       "name.invalid",
       true,
       {{"connects 1.1.1.1:443", {true}}},
       publicResolvers,
       NetworkStatus::unknownHost,
       {"interfaces 5000", "resolves name.invalid 5000", "sleep 1000", "resolves name.invalid 5000",
        "connects 1.1.1.1:443 3000"}},
      {"unknown name, only the second resolver answers",
       "https://name.invalid",
       true,
       {{"connects 8.8.8.8:443", {true}}},
       publicResolvers,
       NetworkStatus::unknownHost,
       {"interfaces 5000", "resolves name.invalid 5000", "sleep 1000", "resolves name.invalid 5000",
        "connects 1.1.1.1:443 3000", "connects 8.8.8.8:443 3000"}},
      {"unknown name and no resolver answers",
       "https://pod.example",
       true,
       {},
       publicResolvers,
       NetworkStatus::offline,
       {"interfaces 5000", "resolves pod.example 5000", "sleep 1000", "resolves pod.example 5000",
        "connects 1.1.1.1:443 3000", "connects 8.8.8.8:443 3000"}},
      {"connected at the second try",
       "https://pod.example",
       true,
       {{"resolves pod.example", {true}}, {"connects pod.example:443", {false, true}}},
       publicResolvers,
       NetworkStatus::reachable,
       {"interfaces 5000", "resolves pod.example 5000", "connects pod.example:443 5000", "sleep 1000",
        "connects pod.example:443 5000"}},
      {"not answering while the internet is reachable",
       "https://pod.example:8443",
       true,
       {{"resolves pod.example", {true}}, {"connects 1.1.1.1:443", {true}}},
       publicResolvers,
       NetworkStatus::unreachable,
       {"interfaces 5000", "resolves pod.example 5000", "connects pod.example:8443 5000", "sleep 1000",
        "connects pod.example:8443 5000", "connects 1.1.1.1:443 3000"}},
      {"not answering and no internet",
       "https://pod.example",
       true,
       {{"resolves pod.example", {true}}},
       publicResolvers,
       NetworkStatus::offline,
       {"interfaces 5000", "resolves pod.example 5000", "connects pod.example:443 5000", "sleep 1000",
        "connects pod.example:443 5000", "connects 1.1.1.1:443 3000", "connects 8.8.8.8:443 3000"}},
      {"resolvers with ports of their own; a bad entry is passed over",
       "https://pod.example",
       true,
       {{"resolves pod.example", {true}}, {"connects ::1:9443", {true}}},
       {"127.0.0.1:9442", "127.0.0.1:notaport", "[::1]:9443"},
       NetworkStatus::unreachable,
       {"interfaces 5000", "resolves pod.example 5000", "connects pod.example:443 5000", "sleep 1000",
        "connects pod.example:443 5000", "connects 127.0.0.1:9442 3000", "connects ::1:9443 3000"}},
      {"no resolvers at all",
       "https://pod.example",
       true,
       {{"resolves pod.example", {true}}},
       {},
       NetworkStatus::offline,
       {"interfaces 5000", "resolves pod.example 5000", "connects pod.example:443 5000", "sleep 1000",
        "connects pod.example:443 5000"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case needs a new script, because answer() uses up the lists and calls keeps growing.
    ScriptedSteps script;
    script.interfaces = c.interfaces;
    script.answers = c.answers;
    script.resolvers = c.resolvers;
    EXPECT_EQ(diagnoseConnection(c.address, script.steps()), c.expected);
    EXPECT_EQ(script.calls, c.calls);
  }
}

// A bare IPv6 address holds several colons and is taken whole: the 1111 that ends
// 2606:4700:4700::1111 would otherwise pass for a port. Brackets are what allow a port after such
// an address. Ports run from 1 to 65535, so 65535 is accepted while 0 and 65536 make the whole
// entry invalid.
TEST(NetworkDiagnosis, SplitsResolverEntriesIntoHostAndPort) {
  struct Case {
    std::string entry;
    // Where this is false, host and port are fillers: the loop moves on before it compares them.
    bool valid;
    std::string host;
    int port;
  };
  const std::vector<Case> cases = {
      {"1.1.1.1", true, "1.1.1.1", 443},
      {"127.0.0.1:9443", true, "127.0.0.1", 9443},
      {"dns.example:65535", true, "dns.example", 65535},
      {"2606:4700:4700::1111", true, "2606:4700:4700::1111", 443},
      {"[2606:4700:4700::1111]", true, "2606:4700:4700::1111", 443},
      {"[::1]:8443", true, "::1", 8443},
      {"", false, "", 0},
      {":443", false, "", 0},
      {"127.0.0.1:", false, "", 0},
      {"127.0.0.1:0", false, "", 0},
      {"127.0.0.1:65536", false, "", 0},
      {"127.0.0.1:44x", false, "", 0},
      {"127.0.0.1:-1", false, "", 0},
      {"[::1", false, "", 0},
      {"[::1]x", false, "", 0},
      {"[::1]:", false, "", 0},
      {"[]:443", false, "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entry);
    // 443 is the port given to an entry that names none.
    const auto split = splitHostAndPort(c.entry, 443);
    ASSERT_EQ(split.has_value(), c.valid);
    // A refused entry has no value, so reading its host or port below would be undefined.
    if (!split) continue;
    EXPECT_EQ(split->host, c.host);
    EXPECT_EQ(split->port, c.port);
  }
}

/// One entry of a hand-made interface list.
struct FakeInterface {
  std::string name;
  unsigned flags;
  int family;  // AF_UNSPEC for an entry without an address
};

// Links the entries into the kind of list getifaddrs returns. The nodes belong to this function's
// vectors, so the list is valid only until it returns and must not be given to freeifaddrs.
bool listHasNetwork(const std::vector<FakeInterface>& interfaces) {
  // Both vectors get their full size at once, because the entries point at each other and at the
  // addresses; a vector that grew would move its elements and leave those pointers dangling.
  std::vector<ifaddrs> entries(interfaces.size());
  std::vector<sockaddr_storage> addresses(interfaces.size());
  std::vector<std::string> names;
  // A short string keeps its characters inside the string object, so a reallocation during
  // push_back would invalidate the ifa_name pointers already set.
  names.reserve(interfaces.size());
  for (std::size_t i = 0; i < interfaces.size(); ++i) {
    names.push_back(interfaces[i].name);
    entries[i] = ifaddrs{};
    entries[i].ifa_name = names.back().data();
    entries[i].ifa_flags = interfaces[i].flags;
    addresses[i] = sockaddr_storage{};
    addresses[i].ss_family = static_cast<sa_family_t>(interfaces[i].family);
    // getifaddrs reports an interface without an address through a null pointer, which AF_UNSPEC
    // stands for here.
    entries[i].ifa_addr = interfaces[i].family == AF_UNSPEC ? nullptr : reinterpret_cast<sockaddr*>(&addresses[i]);
    entries[i].ifa_next = i + 1 < interfaces.size() ? &entries[i + 1] : nullptr;
  }
  // An empty list is a null pointer; taking the first element of an empty vector would be
  // undefined.
  return listsNetworkInterface(entries.empty() ? nullptr : &entries[0]);
}

TEST(NetworkDiagnosis, CountsOnlyUpNonLoopbackInterfacesWithAnAddress) {
  const unsigned up = IFF_UP | IFF_RUNNING;
  EXPECT_FALSE(listHasNetwork({}));
  EXPECT_FALSE(listHasNetwork({{"lo", up | IFF_LOOPBACK, AF_INET}, {"lo", up | IFF_LOOPBACK, AF_INET6}}));
  // On Linux an AF_PACKET entry describes the link layer, not an IP address, so eth0 with that
  // entry alone does not count as a network.
  EXPECT_FALSE(listHasNetwork({{"lo", up | IFF_LOOPBACK, AF_INET}, {"eth0", up, AF_PACKET}}));
  EXPECT_FALSE(listHasNetwork({{"eth0", up, AF_UNSPEC}}));
  // An address is not enough when IFF_UP is missing.
  EXPECT_FALSE(listHasNetwork({{"eth0", IFF_BROADCAST, AF_INET}}));
  // A single qualifying entry is enough, even as the last one behind others that do not count.
  EXPECT_TRUE(listHasNetwork({{"lo", up | IFF_LOOPBACK, AF_INET}, {"eth0", up, AF_PACKET}, {"eth0", up, AF_INET}}));
  EXPECT_TRUE(listHasNetwork({{"wlan0", up, AF_INET6}}));
}

/// A TCP socket on 127.0.0.1 and a free port: listening, or only bound, so
/// that a connection to it is refused and no other program takes the port.
class LoopbackPort {
 public:
  /// `backlog` is the listen queue's length; a negative one binds only.
  explicit LoopbackPort(int backlog) : _fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    if (_fd < 0) throw std::runtime_error("no socket");
    // The port stays zero, which asks the kernel for a free one; getsockname then writes the
    // chosen port into the same structure.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    if (::bind(_fd, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::getsockname(_fd, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
        (backlog >= 0 && ::listen(_fd, backlog) != 0)) {
      ::close(_fd);
      // No destructor runs for an object whose constructor throws, so the socket has to be closed
      // before this point.
      throw std::runtime_error("could not bind a loopback port");
    }
    _port = ntohs(address.sin_port);
  }
  ~LoopbackPort() { ::close(_fd); }
  // The object owns its descriptor; a copy would close the same number twice, perhaps after it had
  // been given to another file.
  LoopbackPort(const LoopbackPort&) = delete;
  LoopbackPort& operator=(const LoopbackPort&) = delete;

  int port() const { return _port; }
  std::string hostAndPort() const { return "127.0.0.1:" + std::to_string(_port); }

 private:
  int _fd;
  int _port = 0;
};

// The listening socket "internet" plays a public resolver that answers, and "closed" serves both
// as a dead server and as a dead resolver. The two reachable cases get the dead resolver, so their
// verdict must come from the server itself.
TEST(NetworkDiagnosis, SystemStepsAgainstLoopback) {
  LoopbackPort server(16);
  LoopbackPort internet(16);
  LoopbackPort closed(-1);
  const std::string closedServer = "http://" + closed.hostAndPort() + "/alice/profile/card#me";

  struct Case {
    const char* name;
    std::string address;
    std::string resolvers;
    NetworkStatus expected;
  };
  const std::vector<Case> cases = {
      {"a listening port", "http://" + server.hostAndPort() + "/", closed.hostAndPort(), NetworkStatus::reachable},
      {"a listening port, no scheme", server.hostAndPort(), closed.hostAndPort(), NetworkStatus::reachable},
      {"a closed port, the second resolver answers", closedServer, closed.hostAndPort() + "," + internet.hostAndPort(),
       NetworkStatus::unreachable},
      {"a closed port, no resolver answers", closedServer, closed.hostAndPort(), NetworkStatus::offline},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The variable has to be set before systemDiagnosisSteps() is called, which takes the list of
    // resolvers from it.
    test::ScopedEnv resolvers("NIGHTDIAL_RESOLVERS", c.resolvers);
    DiagnosisSteps steps = systemDiagnosisSteps();
    // Whether this machine has a network interface is not the test's to
    // choose; every other step is the system's own, on loopback.
    steps.hasNetworkInterface = [](milliseconds) { return true; };
    EXPECT_EQ(diagnoseConnection(c.address, steps), c.expected);
  }
}

TEST(NetworkDiagnosis, SystemStepsOneByOne) {
  LoopbackPort open(16);
  LoopbackPort closed(-1);
  EXPECT_TRUE(systemResolves("127.0.0.1", milliseconds(5000)));
  EXPECT_FALSE(systemResolves("", milliseconds(5000)));
  EXPECT_TRUE(systemConnects("127.0.0.1", open.port(), milliseconds(5000)));
  EXPECT_FALSE(systemConnects("127.0.0.1", closed.port(), milliseconds(5000)));
  EXPECT_FALSE(systemConnects("127.0.0.1", 0, milliseconds(5000)));
  // 70000 does not fit into 16 bits; cut down it would become 70000 - 65536 = 4464, a valid port
  // that nobody meant.
  EXPECT_FALSE(systemConnects("127.0.0.1", 70000, milliseconds(5000)));
  EXPECT_FALSE(systemConnects("", open.port(), milliseconds(5000)));

  // A listener whose queue is full drops further connection requests, so a
  // connect to it waits: the step gives up at its time-out.
  LoopbackPort full(0);
  bool queueFull = false;
  // How many connections fit into the queue is the kernel's choice, so the loop connects until one
  // try fails. Nothing accepts them, so the queue does not drain. Eight tries of 200 ms limit this
  // to about 1.6 seconds.
  for (int i = 0; i < 8 && !queueFull; ++i) queueFull = !systemConnects("127.0.0.1", full.port(), milliseconds(200));
  // Without a full queue the next connect would succeed at once and there would be no time-out to
  // measure.
  ASSERT_TRUE(queueFull);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(systemConnects("127.0.0.1", full.port(), milliseconds(300)));
  const auto waited = std::chrono::steady_clock::now() - start;
  // The lower bound lies 50 ms under the 300 ms time-out to allow for timer rounding. The upper
  // one leaves room for a slow machine and still catches a step that waits for the kernel to give
  // up.
  EXPECT_GE(waited, milliseconds(250));
  EXPECT_LT(waited, milliseconds(5000));

  // The blank after the comma must not end up in the second entry.
  test::ScopedEnv resolvers("NIGHTDIAL_RESOLVERS", "127.0.0.1:1, " + open.hostAndPort());
  EXPECT_EQ(systemDiagnosisSteps().resolvers, (std::vector<std::string>{"127.0.0.1:1", open.hostAndPort()}));
}

}  // namespace
}  // namespace nightdial
