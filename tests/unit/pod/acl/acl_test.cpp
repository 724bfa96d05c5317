#include "pod/acl/acl.h"

#include <gtest/gtest.h>

#include <functional>

#include "pod/acl/acl_reader.h"
#include "pod/rdf/turtle_parser.h"
#include "tests/unit/pod/pod_test_support.h"

namespace nightdial {
namespace {

using testing::ScopedLogin;
using testing::testOrigin;
using testing::testWebId;
using Objects = std::vector<std::string>;

const std::string aclNs = "http://www.w3.org/ns/auth/acl#";
const std::string fileUrl = testOrigin + "/alice/nightdial/data/a.ttl";
const std::string folderUrl = testOrigin + "/alice/nightdial/data/";
const std::string bob = testOrigin + "/bob/profile/card#me";

// The list as the server reads it: parsed strictly, relative IRIs resolved
// against the list's own URL.
struct ReadBack {
  std::vector<RdfTriple> triples;
  std::string base;

  // Authorization fragment → predicate local name → objects.
  std::map<std::string, std::map<std::string, Objects>> byAuthorization() const {
    std::map<std::string, std::map<std::string, Objects>> out;
    for (const auto& t : triples) {
      const auto hash = t.subject.value.find('#');
      out[t.subject.value.substr(hash + 1)][t.predicate.value.substr(t.predicate.value.rfind('#') + 1)].push_back(
          t.object.value);
    }
    return out;
  }
};

// Grants with a few fields changed (GCC warns about designated
// initializers that leave members out).
AclGrants with(const std::function<void(AclGrants&)>& change) {
  AclGrants grants;
  change(grants);
  return grants;
}

ReadBack readBack(const std::string& turtle, const std::string& aclUrl) {
  return {parseRdf(turtle, aclUrl), aclUrl};
}

TEST(AclGeneration, OwnerOnlyFile) {
  ScopedLogin login;
  const std::string turtle = genAclTurtle(fileUrl);
  const auto acl = readBack(turtle, fileUrl + ".acl").byAuthorization();
  ASSERT_EQ(acl.size(), 3u);
  for (const std::string mode : {"Read", "Write", "Control"}) {
    ASSERT_TRUE(acl.count(mode)) << mode;
    const auto& a = acl.at(mode);
    EXPECT_EQ(a.at("type"), (Objects{aclNs + "Authorization"}));
    EXPECT_EQ(a.at("accessTo"), (Objects{fileUrl}));
    EXPECT_EQ(a.at("agent"), (Objects{testWebId}));
    EXPECT_EQ(a.at("mode"), (Objects{aclNs + mode}));
    EXPECT_FALSE(a.count("default"));
    EXPECT_FALSE(a.count("agentClass"));
  }
  EXPECT_NE(turtle.find("@prefix c0: <" + testOrigin + "/alice/profile/card#> ."), std::string::npos);
  EXPECT_NE(turtle.find("@prefix acl: <" + aclNs + "> ."), std::string::npos);
  EXPECT_NE(turtle.find("@prefix : <#> ."), std::string::npos);
  EXPECT_NE(turtle.find("<a.ttl>"), std::string::npos) << "the target is written relative to the list";
}

TEST(AclGeneration, FolderListsAreInherited) {
  ScopedLogin login;
  const auto acl = readBack(genAclTurtle(folderUrl, with([](AclGrants& g) { g.isFile = false; })), folderUrl + ".acl").byAuthorization();
  ASSERT_EQ(acl.size(), 3u);
  for (const auto& [mode, a] : acl) {
    EXPECT_EQ(a.at("accessTo"), (Objects{folderUrl})) << mode;
    EXPECT_EQ(a.at("default"), (Objects{folderUrl})) << mode;
  }
}

TEST(AclGeneration, PublicAndAuthenticatedClasses) {
  ScopedLogin login;
  const auto acl = readBack(genAclTurtle(fileUrl, with([](AclGrants& g) {
                                          g.publicAccess = {AccessMode::read};
                                          g.authUserAccess = {AccessMode::append};
                                        })),
                            fileUrl + ".acl")
                       .byAuthorization();
  ASSERT_EQ(acl.size(), 4u);
  EXPECT_EQ(acl.at("Read").at("agent"), (Objects{testWebId}));
  EXPECT_EQ(acl.at("Read").at("agentClass"), (Objects{"http://xmlns.com/foaf/0.1/Agent"}));
  EXPECT_FALSE(acl.at("Write").count("agentClass"));
  EXPECT_FALSE(acl.at("Control").count("agentClass"));
  EXPECT_EQ(acl.at("Write").at("agent"), (Objects{testWebId}));
  EXPECT_EQ(acl.at("Append").at("agentClass"), (Objects{aclNs + "AuthenticatedAgent"}));
  EXPECT_FALSE(acl.at("Append").count("agent")) << "the owner was not given Append";
}

TEST(AclGeneration, RecipientsAndGroups) {
  ScopedLogin login;
  const std::string bobWork = testOrigin + "/bob/profile/card#work";
  const std::string group = testOrigin + "/alice/nightdial/data/friends.ttl#friends";
  AclGrants grants;
  grants.thirdPartyAccess.insertOrAssign(bob, {AccessMode::read, AccessMode::write});
  grants.thirdPartyAccess.insertOrAssign(bobWork, {AccessMode::read});
  grants.groupAccess.insertOrAssign(group, {AccessMode::read});
  const std::string turtle = genAclTurtle(fileUrl, grants);

  // Two recipients of one WebID document get a prefix each.
  EXPECT_NE(turtle.find("@prefix c1: <" + testOrigin + "/bob/profile/card#> ."), std::string::npos) << turtle;
  EXPECT_NE(turtle.find("@prefix c2: <" + testOrigin + "/bob/profile/card#> ."), std::string::npos) << turtle;

  const auto acl = readBack(turtle, fileUrl + ".acl").byAuthorization();
  EXPECT_EQ(acl.at("Read").at("agent"), (Objects{testWebId, bob, bobWork}));
  EXPECT_EQ(acl.at("Read").at("agentGroup"), (Objects{group}));
  EXPECT_EQ(acl.at("Write").at("agent"), (Objects{testWebId, bob}));
  EXPECT_EQ(acl.at("Control").at("agent"), (Objects{testWebId}));

  const PermissionMap permissions = extractAclPerm(parseACL(turtle));
  EXPECT_EQ(permissions.at(testWebId), (AclPermission{{"Read", "Write", "Control"}, "agent"}));
  EXPECT_EQ(permissions.at(bob), (AclPermission{{"Read", "Write"}, "agent"}));
  EXPECT_EQ(permissions.at(bobWork), (AclPermission{{"Read"}, "agent"}));
  EXPECT_EQ(permissions.at("friends"), (AclPermission{{"Read"}, "agentGroup"}));
}

TEST(AclGeneration, OwnerAlwaysKeepsControl) {
  ScopedLogin login;
  for (const AccessModes& owner : {AccessModes{AccessMode::read}, AccessModes{}}) {
    const auto acl =
        readBack(genAclTurtle(fileUrl, with([&](AclGrants& g) {
                                 g.ownerAccess = owner;
                                 g.publicAccess = {AccessMode::read};
                               })), fileUrl + ".acl")
            .byAuthorization();
    ASSERT_TRUE(acl.count("Control"));
    EXPECT_EQ(acl.at("Control").at("agent"), (Objects{testWebId}));
    EXPECT_EQ(acl.count("Write"), 0u) << "nothing else is added";
  }
}

TEST(AclGeneration, OwnerChecks) {
  auto message = [](const AclGrants& grants) {
    try {
      genAclTurtle(fileUrl, grants);
    } catch (const AclError& e) {
      return std::string(e.what());
    }
    return std::string("no error");
  };
  {
    ScopedLogin loggedOut(std::nullopt);
    EXPECT_EQ(message({}), "Not logged in: cannot perform permission operation");
    // An explicit owner needs no login.
    EXPECT_EQ(message(with([](AclGrants& g) { g.externalWebId = bob; })), "no error");
  }
  {
    ScopedLogin emptyWebId(std::string{});
    EXPECT_EQ(message({}), "Invalid owner WebID: cannot be empty");
  }
  ScopedLogin login;
  AclGrants ownerAsThirdParty;
  ownerAsThirdParty.thirdPartyAccess.insertOrAssign(testWebId, {AccessMode::read});
  EXPECT_EQ(message(ownerAsThirdParty), "Owner WebID cannot also be in third party access list");
  AclGrants external = with([](AclGrants& g) { g.externalWebId = bob; });
  external.thirdPartyAccess.insertOrAssign(testWebId, {AccessMode::read});
  EXPECT_EQ(message(external), "no error") << "the external owner is the one checked";
}

TEST(AclModes, NamesAndRecipientTypes) {
  struct Case {
    std::string text;
    AccessMode mode;
  } cases[] = {{"read", AccessMode::read},        {"READ", AccessMode::read},      {"Write", AccessMode::write},
               {"cOnTrOl", AccessMode::control}, {"append", AccessMode::append}};
  for (const auto& c : cases) EXPECT_EQ(getAccessMode(c.text), c.mode) << c.text;
  for (const std::string bad : {"Delete", "", "reads", "Réad"}) {
    try {
      getAccessMode(bad);
      ADD_FAILURE() << bad;
    } catch (const AclError& e) {
      EXPECT_EQ(std::string(e.what()), "Wrong access mode given\nMode: " + bad);
    }
  }
  EXPECT_EQ(getRecipientType("agent", bob), RecipientType::individual);
  EXPECT_EQ(getRecipientType("agentGroup", "friends"), RecipientType::group);
  EXPECT_EQ(getRecipientType("agentClass", "http://xmlns.com/foaf/0.1/Agent"), RecipientType::public_);
  EXPECT_EQ(getRecipientType("agentClass", aclNs + "AuthenticatedAgent"), RecipientType::authUser);
  EXPECT_THROW(getRecipientType("agentClass", testOrigin + "/robots"), AclError);
  EXPECT_THROW(getRecipientType("origin", bob), AclError);
}

}  // namespace
}  // namespace nightdial
