#include "pod/acl/acl_reader.h"

#include <gtest/gtest.h>

#include "pod/rdf/turtle_parser.h"
#include "tests/unit/pod/pod_test_support.h"

namespace nightdial {
namespace {

using testing::ScopedLogin;
using testing::testOrigin;
using testing::testWebId;
using Objects = std::vector<std::string>;

const std::string bob = testOrigin + "/bob/profile/card#me";

// A list written by another client: its own prefixes and fragment names,
// one WebID in two authorizations.
const std::string foreignAcl = R"(@prefix acl: <http://www.w3.org/ns/auth/acl#>.
@prefix foaf: <http://xmlns.com/foaf/0.1/>.
<#owner> a acl:Authorization; acl:agent <)" + testWebId + R"(>;
  acl:accessTo <a.ttl>; acl:mode acl:Read, acl:Write, acl:Control.
<#bobRead> a acl:Authorization; acl:agent <)" + bob + R"(>; acl:agentClass foaf:Agent;
  acl:accessTo <a.ttl>; acl:mode acl:Read.
<#bobWrite> a acl:Authorization; acl:agent <)" + bob + R"(>;
  acl:agentGroup <friends.ttl#friends>; acl:accessTo <a.ttl>; acl:mode acl:Write.
)";

TEST(AclReading, ParsedList) {
  const ParsedAcl acl = parseACL(foreignAcl);
  ASSERT_EQ(acl.size(), 3u);
  const auto& bobRead = acl.at("bobRead");
  EXPECT_EQ(bobRead.at("type"), (Objects{"Authorization"}));
  EXPECT_EQ(bobRead.at("agent"), (Objects{bob})) << "agents stay whole";
  EXPECT_EQ(bobRead.at("agentClass"), (Objects{"http://xmlns.com/foaf/0.1/Agent"}));
  EXPECT_EQ(bobRead.at("mode"), (Objects{"Read"}));
  EXPECT_EQ(acl.at("owner").at("mode"), (Objects{"Read", "Write", "Control"}));
  EXPECT_EQ(acl.at("bobWrite").at("agentGroup"), (Objects{"friends"}));
  EXPECT_THROW(parseACL("<#a> acl:mode acl:Read ."), TurtleParseError);
}

TEST(AclReading, PermissionsPerAgent) {
  const PermissionMap permissions = extractAclPerm(parseACL(foreignAcl));
  ASSERT_EQ(permissions.size(), 4u);
  EXPECT_EQ(permissions.at(testWebId), (AclPermission{{"Read", "Write", "Control"}, "agent"}));
  EXPECT_EQ(permissions.at(bob), (AclPermission{{"Read", "Write"}, "agent"})) << "one record, both modes";
  EXPECT_EQ(permissions.at("http://xmlns.com/foaf/0.1/Agent"), (AclPermission{{"Read"}, "agentClass"}));
  EXPECT_EQ(permissions.at("friends"), (AclPermission{{"Write"}, "agentGroup"}));
  // The order the agents were met in.
  std::vector<std::string> agents;
  for (const auto& [agent, record] : permissions) agents.push_back(agent);
  EXPECT_EQ(agents, (Objects{testWebId, bob, "http://xmlns.com/foaf/0.1/Agent", "friends"}));
}

TEST(AclReading, FetchesTheResourcesList) {
  ScopedLogin login;
  std::vector<std::string> fetched;
  const ResourceFetcher fetch = [&fetched](const std::string& url) {
    fetched.push_back(url);
    return std::vector<std::uint8_t>(foreignAcl.begin(), foreignAcl.end());
  };
  const std::string data = testOrigin + "/alice/nightdial/data/";
  EXPECT_EQ(readAcl(data + "a.ttl", true, fetch).size(), 3u);
  readAcl(data + "notes", false, fetch);
  readAcl(data + "notes/", false, fetch);
  const PermissionMap permissions = readPermission("notes/a.ttl", true, false, fetch);
  EXPECT_EQ(permissions.at(bob).permissions, (Objects{"Read", "Write"}));
  EXPECT_EQ(fetched, (Objects{data + "a.ttl.acl", data + "notes/.acl", data + "notes/.acl", data + "notes/a.ttl.acl"}));
}

TEST(AclReading, FailuresPropagate) {
  ScopedLogin login;
  const std::string url = testOrigin + "/alice/nightdial/data/a.ttl";
  struct Missing : std::runtime_error {
    using std::runtime_error::runtime_error;
  };
  EXPECT_THROW(readAcl(url, true, [](const std::string&) -> std::vector<std::uint8_t> { throw Missing("404"); }),
               Missing);
  EXPECT_THROW(readAcl(url, true, [](const std::string&) { return std::vector<std::uint8_t>{0xff, 0xfe}; }),
               std::runtime_error);
  const std::string broken = "<#a> <b";
  EXPECT_THROW(
      readAcl(url, true, [&](const std::string&) { return std::vector<std::uint8_t>(broken.begin(), broken.end()); }),
      TurtleParseError);
}

}  // namespace
}  // namespace nightdial
