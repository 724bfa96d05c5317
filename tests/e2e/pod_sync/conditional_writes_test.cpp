// What the Solid server honours of conditional requests, and the key file
// and data files written so that another device's change in between is
// never lost.

#include "platform/crypto/random.h"
#include "pod/acl/acl.h"
#include "pod/keys/ind_key_file.h"
#include "pod/keys/individual_key_manager.h"
#include "pod/keys/key_manager.h"
#include "pod/base/pod_exceptions.h"
#include "pod/files/pod_files.h"
#include "pod/http/rest_headers.h"
#include "tests/e2e/pod_sync/pod_sync_fixture.h"

namespace nightdial::e2e {
namespace {

/// One request as alice with extra header fields; answers the response.
HttpResponse send(PodTokenSource& tokens, const std::string& method, const std::string& url, const HttpHeaders& extra,
                  const std::string& body = "") {
  CurlHttpClient http;
  HttpRequest request;
  request.method = method;
  request.url = url;
  request.headers = extra;
  addAuthorization(request.headers, tokens.tokensFor(url, method));
  if (method == "PUT") {
    request.headers.set("Content-Type", "text/turtle");
    request.body = bodyFromText(body);
  }
  return http.send(request);
}

TEST_F(PodSyncE2e, TheServerHonoursEntityTagsOnReadsAndConditionalWrites) {
  useAppFolder("etags");
  const std::string url = app("data/tagged.ttl");
  const auto status = [&](const std::string& method, const HttpHeaders& extra, const std::string& body = "") {
    return send(*alice, method, url, extra, body).status;
  };
  EXPECT_EQ(status("PUT", {{"If-None-Match", "*"}}, "<#a> <#b> \"1\" ."), 201) << "a create-only PUT of a new file";
  EXPECT_EQ(status("PUT", {{"If-None-Match", "*"}}, "<#a> <#b> \"2\" ."), 412) << "a create-only PUT of an existing one";

  const HttpResponse get = send(*alice, "GET", url, {});
  ASSERT_EQ(get.status, 200);
  const auto etag = get.headers.get("ETag");
  ASSERT_TRUE(etag) << "a GET answers the document's entity tag";
  const HttpResponse head = send(*alice, "HEAD", url, {});
  EXPECT_EQ(head.headers.get("ETag"), etag) << "so does a HEAD, the same one";

  EXPECT_EQ(status("PUT", {{"If-Match", "\"not-the-tag\""}}, "<#a> <#b> \"3\" ."), 412) << "a PUT of another version";
  EXPECT_EQ(status("PUT", {{"If-Match", *etag}}, "<#a> <#b> \"4\" ."), 205) << "a PUT of the version read";
  EXPECT_EQ(status("PUT", {{"If-Match", *etag}}, "<#a> <#b> \"5\" ."), 412) << "the same tag again, now stale";
  EXPECT_NE(send(*alice, "GET", url, {}).headers.get("ETag"), etag) << "a write gives a new tag";
  EXPECT_NE(read(url).find("\"4\""), std::string::npos) << "only the write of the version read went through";

  // The REST client's own form of the same.
  const VersionedDocument document = podRestClient().getVersionedResource(url);
  ASSERT_TRUE(document.etag);
  EXPECT_THROW(podRestClient().putResource(url, "<#a> <#b> \"6\" .", WriteCondition::createOnly()), PreconditionFailedException);
  EXPECT_NO_THROW(podRestClient().putResource(url, "<#a> <#b> \"7\" .", WriteCondition::matching(document.etag)));
  EXPECT_THROW(podRestClient().putResource(url, "<#a> <#b> \"8\" .", WriteCondition::matching(document.etag)),
               PreconditionFailedException);
}

/// Another device's key table: the same user and master key, a state of
/// its own.
struct Device {
  IndividualKeyManager keys;
};

TEST_F(PodSyncE2e, AKeyChangeOfAnotherDeviceBetweenReadAndWriteIsKept) {
  struct Case {
    const char* name;
    // What the other device does while this one holds a table it read.
    std::function<void(IndividualKeyManager&, ByteView)> meanwhile;
    std::vector<std::string> expected;
  };
  const auto file = [&](const std::string& name) { return path("data/" + name); };
  const std::vector<Case> cases = {
      {"an addition", [&](IndividualKeyManager& other, ByteView master) {
         other.addIndividualKey(genRandIndividualKey(), true, master, file("theirs.ttl"));
       },
       {"mine.ttl", "theirs.ttl", "old.ttl"}},
      {"a removal", [&](IndividualKeyManager& other, ByteView) { other.removeIndividualKey(file("old.ttl")); },
       {"mine.ttl"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    useAppFolder("two-tables");
    setUpPod(key);
    const SecureBuffer master = KeyManager::instance().getMasterKey();
    IndividualKeyManager here, there;
    here.addIndividualKey(genRandIndividualKey(), true, master, file("old.ttl"));
    there.loadIndividualKeys();
    // This device holds the table; the other one changes the file.
    c.meanwhile(there, master);
    here.addIndividualKey(genRandIndividualKey(), true, master, file("mine.ttl"));

    std::set<std::string> paths;
    for (const auto& [url, record] : readIndKeyFile()) paths.insert(record.path);
    std::set<std::string> expected;
    for (const auto& name : c.expected) expected.insert(file(name));
    EXPECT_EQ(paths, expected);
    KeyManager::instance().clear();
  }
}

TEST_F(PodSyncE2e, AWriteWithoutOverwriteNeverReplacesAFileAnotherDeviceMadeMeanwhile) {
  useAppFolder("no-overwrite");
  setUpPod(key);
  const std::string url = app("data/race.ttl");
  const std::string theirs = "<#note> <#says> \"the other device's\" .";
  PodRestClient other = otherDevice();
  bool done = false;
  transport->hook([&](const HttpRequest& request) {
    // The other device creates the file after this one's status check.
    if (request.method == "PUT" && request.url == url && !done) {
      done = true;
      other.createResource(url, theirs);
    }
    return 0;
  });
  try {
    writePod("race.ttl", "<#note> <#says> \"mine\" .", {.createAcl = false});
    ADD_FAILURE() << "the write went through over the other device's file";
  } catch (const std::runtime_error& error) {
    EXPECT_NE(std::string(error.what()).find("already exists and overwrite=false"), std::string::npos) << error.what();
  }
  EXPECT_TRUE(done);
  EXPECT_EQ(read(url), theirs);
}

TEST_F(PodSyncE2e, AnAccessListAnotherDeviceGaveTheFileMeanwhileIsLeftAlone) {
  useAppFolder("acl-race");
  setUpPod(key);
  const std::string url = app("data/listed.ttl");
  AclGrants grants;
  grants.publicAccess = {AccessMode::read};
  const std::string theirs = genAclTurtle(url, grants);
  PodRestClient other = otherDevice();
  bool done = false;
  transport->hook([&](const HttpRequest& request) {
    if (request.method == "PUT" && request.url == url + ".acl" && !done) {
      done = true;
      other.createResource(url + ".acl", theirs);
    }
    return 0;
  });
  writePod("listed.ttl", "<#note> <#says> \"hello\" .");
  EXPECT_TRUE(done);
  EXPECT_EQ(read(url + ".acl"), theirs);
}

}  // namespace
}  // namespace nightdial::e2e
