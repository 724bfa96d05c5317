// The Pod REST operations against a loopback HTTP server that answers with
// the statuses a test asks for and records what it was sent.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>

#include "platform/net/curl_http_client.h"
#include "pod/http/pod_http_client.h"
#include "pod/base/pod_exceptions.h"
#include "pod/http/rest_client.h"
#include "pod/http/rest_container_listing.h"
#include "tests/support/loopback_server.h"

namespace nightdial {
namespace {

struct Seen {
  std::string method, path, body;
  /// The request target exactly as sent (httplib decodes `path`).
  std::string target;
  httplib::Headers headers;
  std::string header(const std::string& name) const {
    auto it = headers.find(name);
    return it == headers.end() ? "" : it->second;
  }
};

/// Hands out the token "tok" and a numbered proof naming the method and URL
/// it was made for.
class RecordingTokens : public PodTokenSource {
 public:
  RequestTokens tokensFor(const std::string& url, const std::string& method) override {
    std::lock_guard lock(_mutex);
    made.push_back(method + " " + url);
    return {"tok", "proof-" + std::to_string(made.size()) + "-" + method + "-" + url};
  }
  std::vector<std::string> made;

 private:
  std::mutex _mutex;
};

/// A server whose answers are set per method ("GET" → status and body);
/// every request is recorded.
class PodServer {
 public:
  PodServer() {
    auto handler = [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(_mutex);
      seen.push_back({req.method, req.path, req.body, req.target, req.headers});
      auto it = answers.find(req.method);
      const auto& [status, body] = it == answers.end() ? std::pair<int, std::string>{200, ""} : it->second;
      res.status = status;
      if (!body.empty()) res.set_content(body, "text/turtle");
    };
    auto& routes = _server.server();
    routes.Get(".*", handler);
    routes.Put(".*", handler);
    routes.Post(".*", handler);
    routes.Patch(".*", handler);
    routes.Delete(".*", handler);
  }
  std::string url(const std::string& path) const { return _server.url(path); }
  void answer(const std::string& method, int status, std::string body = "") {
    std::lock_guard lock(_mutex);
    answers[method] = {status, std::move(body)};
  }

  std::vector<Seen> seen;
  std::map<std::string, std::pair<int, std::string>> answers;

 private:
  std::mutex _mutex;
  test::LoopbackServer _server;
};

class PodRestClientTest : public ::testing::Test {
 protected:
  std::shared_ptr<RecordingTokens> tokens = std::make_shared<RecordingTokens>();
  PodServer server;
  PodRestClient client{tokens, std::make_shared<CurlHttpClient>()};
};

TEST_F(PodRestClientTest, StatusCheckMapsEveryAnswer) {
  const std::vector<std::pair<int, ResourceStatus>> cases = {{200, ResourceStatus::exist},
                                                             {204, ResourceStatus::exist},
                                                             {403, ResourceStatus::forbidden},
                                                             {404, ResourceStatus::notExist},
                                                             {401, ResourceStatus::unknown},
                                                             {500, ResourceStatus::unknown}};
  for (const auto& [code, expected] : cases) {
    server.answer("GET", code);
    EXPECT_EQ(client.checkResourceStatus(server.url("/alice/a.ttl")), expected) << code;
  }
  for (const auto& seen : server.seen) EXPECT_EQ(seen.method, "GET");
}

TEST_F(PodRestClientTest, StatusCheckWithHeadFallsBackToGetOnlyForOtherAnswers) {
  server.answer("HEAD", 200);
  EXPECT_EQ(client.checkResourceStatus(server.url("/alice/a.ttl"), {.useHead = true}), ResourceStatus::exist);
  ASSERT_EQ(server.seen.size(), 1u);
  EXPECT_EQ(server.seen[0].method, "HEAD");

  server.seen.clear();
  tokens->made.clear();
  server.answer("HEAD", 401);
  server.answer("GET", 401);
  EXPECT_EQ(client.checkResourceStatus(server.url("/alice/a.ttl"), {.useHead = true}), ResourceStatus::unknown)
      << "401 is not an error";
  ASSERT_EQ(server.seen.size(), 2u);
  EXPECT_EQ(server.seen[0].method, "HEAD");
  EXPECT_EQ(server.seen[1].method, "GET");
  EXPECT_EQ(tokens->made, (std::vector<std::string>{"HEAD " + server.url("/alice/a.ttl"),
                                                    "GET " + server.url("/alice/a.ttl")}))
      << "each request gets a proof of its own method";
}

TEST_F(PodRestClientTest, StatusCheckSendsTheLdpTypeAndNoCacheFields) {
  client.checkResourceStatus(server.url("/alice/a.ttl"));
  client.checkResourceStatus(server.url("/alice/dir/"), {.isFile = false});
  ASSERT_EQ(server.seen.size(), 2u);
  const Seen& file = server.seen[0];
  EXPECT_EQ(file.header("Content-Type"), "*/*");
  EXPECT_EQ(file.header("Link"), "<http://www.w3.org/ns/ldp#Resource>; rel=\"type\"");
  EXPECT_EQ(file.header("Cache-Control"), "no-cache");
  EXPECT_EQ(file.header("Pragma"), "no-cache");
  EXPECT_EQ(file.header("Authorization"), "DPoP tok");
  EXPECT_EQ(file.header("DPoP"), "proof-1-GET-" + server.url("/alice/a.ttl"));
  const Seen& folder = server.seen[1];
  EXPECT_EQ(folder.header("Content-Type"), "application/octet-stream");
  EXPECT_EQ(folder.header("Link"), "<http://www.w3.org/ns/ldp#BasicContainer>; rel=\"type\"");
  EXPECT_EQ(folder.header("DPoP"), "proof-2-GET-" + server.url("/alice/dir/")) << "a fresh proof per request";
}

TEST_F(PodRestClientTest, ReadReturnsTheBodyOrATypedFailure) {
  const std::string url = server.url("/alice/a.ttl");
  server.answer("GET", 200, "<a> <b> \"c\".");
  const HttpBody body = client.getResource(url);
  EXPECT_EQ(std::string(body.begin(), body.end()), "<a> <b> \"c\".");
  const Seen& seen = server.seen.back();
  EXPECT_EQ(seen.header("Accept"), "*/*");
  EXPECT_EQ(seen.header("Connection"), "keep-alive");
  EXPECT_EQ(seen.header("Cache-Control"), "no-cache");
  EXPECT_EQ(seen.header("Pragma"), "no-cache");

  server.answer("GET", 403);
  try {
    client.getResource(url);
    FAIL();
  } catch (const AccessForbiddenException& e) {
    EXPECT_STREQ(e.what(), ("AccessForbiddenException: Access to " + url + " is not allowed").c_str());
    EXPECT_EQ(e.message(), "Access to " + url + " is not allowed");
  }
  server.answer("GET", 404);
  try {
    client.getResource(url);
    FAIL();
  } catch (const ResourceNotExistException& e) {
    EXPECT_STREQ(e.what(), ("ResourceNotExistException: " + url + " does not exist").c_str());
  }
  server.answer("GET", 500);
  try {
    client.getResource(url);
    FAIL();
  } catch (const PodException&) {
    FAIL() << "a server error is a plain error";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), ("Failed to get resource " + url + " (HTTP 500)").c_str());
  }
}

TEST_F(PodRestClientTest, PutAcceptsEverySuccessStatusIncluding204) {
  const std::string url = server.url("/alice/nightdial/data/a.ttl");
  for (int code : {200, 201, 204, 205}) {
    server.answer("PUT", code);
    EXPECT_NO_THROW(client.createResource(url, "<a> <b> \"ü\".")) << code;
  }
  const Seen& put = server.seen.back();
  EXPECT_EQ(put.method, "PUT");
  EXPECT_EQ(put.path, "/alice/nightdial/data/a.ttl");
  EXPECT_EQ(put.header("Content-Type"), "text/turtle");
  EXPECT_EQ(put.header("Content-Length"), "13") << "the UTF-8 byte count";
  EXPECT_EQ(put.body, "<a> <b> \"ü\".");
  EXPECT_EQ(tokens->made.back(), "PUT " + url);

  server.answer("PUT", 403, "no");
  try {
    client.createResource(url, "x");
    FAIL();
  } catch (const AccessForbiddenException& e) {
    EXPECT_EQ(e.message(), "Permission denied (HTTP 403) creating resource \"" + url +
                               "\". You do not have write access to this location on the POD.\nERROR: no");
  }
  server.answer("PUT", 409, "conflict");
  try {
    client.createResource(url, "x");
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), ("Failed to create resource!\nURL: " + url + "\nERROR: conflict").c_str());
  }
}

TEST_F(PodRestClientTest, FoldersAndNonReplacingFilesArePostedToTheParentWithASlug) {
  server.answer("POST", 201);
  client.createResource(server.url("/alice/nightdial/data/"), "", ResourceContentType::directory,
                        {.isFile = false, .replaceIfExist = false});
  client.createDir(server.url("/alice/nightdial/logs"));
  client.createResource(server.url("/alice/nightdial/data/a.ttl"), "<a> <b> <c>.", ResourceContentType::turtleText,
                        {.replaceIfExist = false});
  ASSERT_EQ(server.seen.size(), 3u);
  const Seen& folder = server.seen[0];
  EXPECT_EQ(folder.method, "POST");
  EXPECT_EQ(folder.path, "/alice/nightdial/");
  EXPECT_EQ(folder.header("Slug"), "data");
  EXPECT_EQ(folder.header("Link"), "<http://www.w3.org/ns/ldp#BasicContainer>; rel=\"type\"");
  EXPECT_TRUE(folder.body.empty());
  EXPECT_EQ(server.seen[1].path, "/alice/nightdial/") << "a folder URL without its slash names the same folder";
  EXPECT_EQ(server.seen[1].header("Slug"), "logs");
  const Seen& file = server.seen[2];
  EXPECT_EQ(file.path, "/alice/nightdial/data/");
  EXPECT_EQ(file.header("Slug"), "a.ttl");
  EXPECT_EQ(file.header("Link"), "<http://www.w3.org/ns/ldp#Resource>; rel=\"type\"");
  EXPECT_EQ(file.body, "<a> <b> <c>.");
  EXPECT_EQ(tokens->made, (std::vector<std::string>{"POST " + server.url("/alice/nightdial/"),
                                                    "POST " + server.url("/alice/nightdial/"),
                                                    "POST " + server.url("/alice/nightdial/data/")}))
      << "the proof is made for the URL actually addressed";
}

// A name with a space or a non-ASCII letter goes out percent-encoded once,
// and the token source is asked for the proof of that very URL.
TEST_F(PodRestClientTest, UrlsGoOutEncodedOnceAndTheProofNamesTheSameText) {
  struct Case {
    std::string given, sent;
  };
  const std::vector<Case> cases = {
      {"/alice/data/my notes.ttl", "/alice/data/my%20notes.ttl"},
      {"/alice/data/my%20notes.ttl", "/alice/data/my%20notes.ttl"},
      {"/alice/data/caf\xC3\xA9.ttl", "/alice/data/caf%C3%A9.ttl"},
      {"/alice/data/caf%c3%a9.ttl", "/alice/data/caf%C3%A9.ttl"},
      {"/alice/data/./x/../a\"b.ttl", "/alice/data/a%22b.ttl"},
  };
  for (const auto& c : cases) {
    server.seen.clear();
    tokens->made.clear();
    server.answer("GET", 200, "x");
    client.getResource(server.url(c.given));
    server.answer("PUT", 201);
    client.createResource(server.url(c.given), "x");
    ASSERT_EQ(server.seen.size(), 2u) << c.given;
    for (const auto& seen : server.seen) EXPECT_EQ(seen.target, c.sent) << c.given;
    EXPECT_EQ(tokens->made, (std::vector<std::string>{"GET " + server.url(c.sent), "PUT " + server.url(c.sent)}))
        << c.given;
  }

  // Created by POST, the name goes to the parent as the Slug (in its encoded
  // form, which the server decodes, as httplib does here).
  server.seen.clear();
  server.answer("POST", 201);
  client.createResource(server.url("/alice/data/caf\xC3\xA9 au lait.ttl"), "x", ResourceContentType::turtleText,
                        {.replaceIfExist = false});
  ASSERT_EQ(server.seen.size(), 1u);
  EXPECT_EQ(server.seen[0].target, "/alice/data/");
  EXPECT_EQ(server.seen[0].header("Slug"), "caf\xC3\xA9 au lait.ttl");

  EXPECT_THROW(client.getResource("not a url"), std::invalid_argument);
}

TEST_F(PodRestClientTest, ContentTypesFollowTheMember) {
  server.answer("PUT", 201);
  const std::vector<std::tuple<std::string, ResourceContentType, std::string>> cases = {
      {"/alice/x/1.bin", ResourceContentType::binary, "application/octet-stream"},
      {"/alice/x/photo.png", ResourceContentType::autoDetect, "image/png"},
      {"/alice/x/doc.ttl", ResourceContentType::autoDetect, "text/turtle"},
      {"/alice/x/data.unknownext", ResourceContentType::autoDetect, "*/*"},
      {"/alice/x/any", ResourceContentType::any, "*/*"},
  };
  for (const auto& [path, type, expected] : cases) {
    client.createResource(server.url(path), HttpBody{1, 2, 0, 3}, type);
    EXPECT_EQ(server.seen.back().header("Content-Type"), expected) << path;
    EXPECT_EQ(server.seen.back().body, std::string("\x01\x02\x00\x03", 4)) << "bytes are sent unchanged";
  }
}

TEST_F(PodRestClientTest, DeleteAcceptsEverySuccessStatus) {
  const std::string url = server.url("/alice/nightdial/data/a.ttl");
  for (int code : {200, 204, 205}) {
    server.answer("DELETE", code);
    EXPECT_NO_THROW(client.deleteResource(url, ResourceContentType::any)) << code;
  }
  EXPECT_EQ(server.seen.back().header("Content-Type"), "*/*");
  server.answer("DELETE", 403, "denied");
  try {
    client.deleteResource(url, ResourceContentType::turtleText);
    FAIL();
  } catch (const AccessForbiddenException& e) {
    EXPECT_EQ(e.message(), "Permission denied (HTTP 403) deleting resource \"" + url +
                               "\". You do not have delete access to this resource on the POD.\nERROR: denied");
  }
  server.answer("DELETE", 409, "Can only delete empty containers.");
  try {
    client.deleteResource(url, ResourceContentType::directory);
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(),
                 ("Failed to delete resource!\nURL: " + url + "\nERROR: Can only delete empty containers.").c_str());
  }
}

TEST_F(PodRestClientTest, SparqlUpdateAndAclReplace) {
  const std::string url = server.url("/alice/nightdial/data/a.ttl");
  const std::string query = "INSERT DATA { <#a> <http://p> \"v\" . }";
  for (int code : {200, 204, 205}) {
    server.answer("PATCH", code);
    EXPECT_NO_THROW(client.updateFileByQuery(url, query)) << code;
  }
  const Seen& patch = server.seen.back();
  EXPECT_EQ(patch.header("Content-Type"), "application/sparql-update");
  EXPECT_EQ(patch.header("Content-Length"), std::to_string(query.size()));
  EXPECT_EQ(patch.body, query);
  server.answer("PATCH", 400);
  EXPECT_THROW(
      {
        try {
          client.updateFileByQuery(url, query);
        } catch (const std::runtime_error& e) {
          EXPECT_STREQ(e.what(), "Failed to write profile data! Try again in a while.");
          throw;
        }
      },
      std::runtime_error);

  for (int code : {200, 201, 204, 205}) {
    server.answer("PUT", code);
    EXPECT_EQ(client.updateAclFileContent(url, "@prefix acl: <http://www.w3.org/ns/auth/acl#>."), "ok") << code;
  }
  EXPECT_EQ(server.seen.back().path, "/alice/nightdial/data/a.ttl.acl");
  EXPECT_EQ(server.seen.back().header("Content-Type"), "text/turtle");
  EXPECT_EQ(tokens->made.back(), "PUT " + url + ".acl");
  server.answer("PUT", 400);
  EXPECT_THROW(client.updateAclFileContent(url, "not turtle"), std::runtime_error);
}

std::string readSample(const std::string& name) {
  const char* dir = std::getenv("NIGHTDIAL_TESTDATA");
  std::ifstream in(std::string(dir ? dir : "tests/data") + "/solid/" + name);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST_F(PodRestClientTest, ListsTheFilesAndFoldersOfAContainer) {
  server.answer("GET", 200,
                "@prefix dc: <http://purl.org/dc/terms/>.\n@prefix ldp: <http://www.w3.org/ns/ldp#>.\n"
                "<> a ldp:Container, ldp:BasicContainer, ldp:Resource.\n"
                "<a.ttl> a ldp:Resource;\n    dc:modified \"2026-12-20T05:57:03.479Z\".\n"
                "<notes.txt> a ldp:Resource.\n<sub/> a ldp:Container, ldp:BasicContainer, ldp:Resource.\n"
                "<> ldp:contains <a.ttl>, <notes.txt>, <sub/>.\n");
  const ContainerListing listing = client.getResourcesInContainer(server.url("/alice/demo"));
  EXPECT_EQ(listing.files, (std::vector<std::string>{"a.ttl", "notes.txt"}));
  EXPECT_EQ(listing.subDirs, (std::vector<std::string>{"sub"}));
  EXPECT_EQ(server.seen.back().path, "/alice/demo/") << "a slash is appended";
  EXPECT_EQ(server.seen.back().header("Accept"), "text/turtle");

  server.answer("GET", 403);
  EXPECT_THROW(client.getResourcesInContainer(server.url("/alice/demo/")), AccessForbiddenException);
  for (int code : {401, 404, 500}) {
    server.answer("GET", code);
    try {
      client.getResourcesInContainer(server.url("/alice/demo/"));
      FAIL() << code;
    } catch (const AccessFailedException& e) {
      EXPECT_STREQ(e.what(), "AccessFailedException: Access to resource failed!");
    }
  }
}

// However the server breaks its lines and spells the container, every
// direct child is listed, and only direct children are.
TEST(ContainerListing, ListsTheDirectChildrenOfTheContainerHoweverItIsWritten) {
  const std::string base = "http://localhost:3000/alice/demo/";
  const std::string ldp = "@prefix ldp: <http://www.w3.org/ns/ldp#>.\n";
  struct Case {
    std::string name, turtle;
    std::vector<std::string> files, subDirs;
  };
  const std::vector<Case> cases = {
      {"continuation lines",
       ldp + "<> ldp:contains <a.ttl>,\n   <b.ttl>, <c/>.\n"
             "<a.ttl> a ldp:Resource. <b.ttl> a ldp:Resource.\n<c/>\n  a ldp:BasicContainer.\n",
       {"a.ttl", "b.ttl"},
       {"c"}},
      {"absolute names and no types",
       "<" + base + "> <http://www.w3.org/ns/ldp#contains> <" + base + "x.txt>, <" + base + "y/>, <my%20file.txt>.",
       {"x.txt", "my%20file.txt"},
       {"y"}},
      {"the container written <./>", ldp + "<./> ldp:contains <a.ttl>, <./sub/>.", {"a.ttl"}, {"sub"}},
      {"the container without its trailing slash",
       ldp + "<http://localhost:3000/alice/demo> ldp:contains <a.ttl>.\n<../demo> ldp:contains <b.ttl>.",
       {"a.ttl", "b.ttl"},
       {}},
      {"the container's host in capitals and its default port",
       ldp + "<HTTP://LOCALHOST:3000/alice/demo/> ldp:contains <HTTP://LocalHost:3000/alice/demo/a.ttl>.",
       {"a.ttl"},
       {}},
      {"a folder typed as one without a trailing slash",
       ldp + "<> ldp:contains <f>. <f> a ldp:Container.", {}, {"f"}},
      {"one member under two spellings is listed once, escapes in one normal form",
       ldp + "<> ldp:contains <a.ttl>, <./a.ttl>, <" + base + "a.ttl>, <caf%c3%a9.ttl>.",
       {"a.ttl", "caf%C3%A9.ttl"},
       {}},
      {"members outside the container, deeper inside it, or not resources of it are left out",
       ldp + "<> ldp:contains <https://evil.example/x>, <../../bob/secret.ttl>, <../other.ttl>, <sub/x.ttl>,\n"
             "  <http://localhost:3001/alice/demo/p.ttl>, <https://localhost:3000/alice/demo/s.ttl>,\n"
             "  <./>, <>, <#frag>, <a.ttl#frag>, <?q>, <a.ttl?v=2>, _:blank, \"lit.ttl\", <ok.ttl>.",
       {"ok.ttl"},
       {}},
      {"what another subject contains is not the container's",
       ldp + "<sub/> ldp:contains <sub/x.ttl>. <other/> ldp:contains <y.ttl>. <> ldp:contains <sub/>.",
       {},
       {"sub"}},
      {"a resource that is typed but not contained is left out",
       ldp + "<other.ttl> a ldp:Resource.\n<> ldp:contains <a.ttl>.", {"a.ttl"}, {}},
      {"an empty folder", ldp + "<> a ldp:Container, ldp:BasicContainer, ldp:Resource.", {}, {}},
  };
  for (const auto& c : cases) {
    const ContainerListing listing = parseContainerListing(c.turtle, base, "text/turtle");
    EXPECT_EQ(listing.files, c.files) << c.name;
    EXPECT_EQ(listing.subDirs, c.subDirs) << c.name;
  }
  // The URL the listing was asked for may lack its trailing slash too.
  EXPECT_EQ(parseContainerListing(ldp + "<> ldp:contains <a.ttl>.", "http://localhost:3000/alice/demo").files,
            (std::vector<std::string>{"a.ttl"}));
}

// A listing that cannot be read is an error, never an empty folder.
TEST(ContainerListing, AnUnreadableListingIsAnError) {
  const std::string base = "http://localhost:3000/alice/demo/";
  const std::string good = "@prefix ldp: <http://www.w3.org/ns/ldp#>.\n<> ldp:contains <a.ttl>, <b.ttl>.\n";
  struct Case {
    std::string name, body;
    std::optional<std::string> contentType;
  };
  const std::vector<Case> cases = {
      {"not Turtle", "<html><body>no</body></html>", "text/turtle"},
      {"one bad triple among good ones", good + "<c.ttl> a ldp:Resource; ldp:contains .\n" + good, "text/turtle"},
      {"an undeclared prefix", "<> ldp:contains <a.ttl>.", std::nullopt},
      {"cut off in the middle", good.substr(0, good.size() - 9), "text/turtle"},
      {"a picture", std::string("\x89PNG\r\n\x1a\n", 8), "image/png"},
      {"good Turtle sent as a picture", good, "image/png"},
      {"good Turtle sent as HTML", good, "text/html; charset=utf-8"},
  };
  for (const auto& c : cases) {
    EXPECT_THROW(parseContainerListing(c.body, base, c.contentType), AccessFailedException) << c.name;
  }
  for (const char* type : {"text/turtle", "text/turtle;charset=utf-8", "Text/Turtle ; charset=UTF-8"})
    EXPECT_EQ(parseContainerListing(good, base, std::string(type)).files, (std::vector<std::string>{"a.ttl", "b.ttl"}))
        << type;
  EXPECT_THROW(parseContainerListing(good, "not a url", "text/turtle"), AccessFailedException);
}

TEST(ContainerListing, ReadsTheServersOwnListing) {
  const ContainerListing listing =
      parseContainerListing(readSample("container_listing.ttl"), "http://localhost:3000/alice/lab3/");
  EXPECT_EQ(listing.files,
            (std::vector<std::string>{"a.ttl", "noctype", "bad.ttl", "private.ttl", "b.ttl", "patched-new.ttl",
                                      "plain.txt", "posted.ttl", "a39b374a-67c0-4e4c-bf48-fe377dc63deb",
                                      "c00b1c26-4e51-4aab-b390-4a6a98018fcb", "notes.txt", "my%20file.txt"}));
  EXPECT_EQ(listing.subDirs, (std::vector<std::string>{"sub", "folder", "folder2"}));
}

TEST(PodRestOperations, NeedALoginBeforeSendingAnything) {
  setPodTokenSource(nullptr);
  try {
    podRestClient().checkResourceStatus("http://127.0.0.1:1/alice/a.ttl");
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Authentication data not available. Please login first.");
  }
  EXPECT_FALSE(podRestClient().checkPodInitialised("http://127.0.0.1:1/alice/profile/card#me")) << "logged, not thrown";
  closePodHttpClient();
}

}  // namespace
}  // namespace nightdial
