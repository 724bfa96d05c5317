#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/net/http_client.h"
#include "pod/http/resource_status.h"
#include "pod/http/rest_token_source.h"

namespace nightdial {

/// The names directly inside a Pod folder, relative to it as the server
/// wrote them; folders without their trailing "/".
struct ContainerListing {
  std::vector<std::string> files;
  std::vector<std::string> subDirs;
};

/// The REST operations on Pod resources. Every request carries the access
/// token and a DPoP proof made for it alone. HTTP answers are mapped onto a
/// `ResourceStatus` or the Pod exception types; failures of the request
/// itself (no login, no connection) propagate. Thread-safe: operations may
/// run concurrently.
/// A document as read, with the entity tag the server gave it (none when the
/// server sent none).
struct VersionedDocument {
  HttpBody body;
  std::optional<std::string> etag;
};

/// The precondition of a conditional PUT. With neither set the PUT is
/// unconditional.
struct WriteCondition {
  /// Replace only the version with this entity tag ("If-Match").
  std::optional<std::string> ifMatch;
  /// Create only: refuse when the resource exists ("If-None-Match: *").
  bool ifNoneMatch = false;

  static WriteCondition createOnly() { return {std::nullopt, true}; }
  /// "If-Match" with `etag`; unconditional when the read gave no tag.
  static WriteCondition matching(std::optional<std::string> etag) { return {std::move(etag), false}; }
};

/// What a status check asks about, and how:
/// `checkResourceStatus(url, {.isFile = false, .useHead = true})`.
struct StatusCheck {
  /// A file; else a folder.
  bool isFile = true;
  /// HEAD first (falling back to GET on an answer other than 200, 204, 403
  /// or 404); else GET.
  bool useHead = false;
};

/// What createResource makes: `{.isFile = false}` for a folder.
struct CreateOptions {
  /// A file; else a folder.
  bool isFile = true;
  /// A file replaces one that exists (PUT); else it is created only where
  /// none is (POST to the parent folder with a Slug), as a folder always is.
  bool replaceIfExist = true;
};

class PodRestClient {
 public:
  PodRestClient(std::shared_ptr<PodTokenSource> tokens, std::shared_ptr<HttpClient> http);

  /// Whether the resource exists (see StatusCheck).
  ResourceStatus checkResourceStatus(const std::string& url, StatusCheck check = {});

  /// The body of a successful GET. Throws AccessForbiddenException (403),
  /// ResourceNotExistException (404) or std::runtime_error.
  HttpBody getResource(const std::string& url);
  /// The same, with the document's entity tag.
  VersionedDocument getVersionedResource(const std::string& url);

  /// Writes `content` with PUT under `condition`. Throws
  /// PreconditionFailedException when the server answers 412, else the
  /// failures of createResource.
  void putResource(const std::string& url, const std::string& content, const WriteCondition& condition,
                   ResourceContentType contentType = ResourceContentType::turtleText);

  /// Creates or replaces a file (PUT), or creates a folder or a file that
  /// must not replace one (POST to the parent folder with a Slug).
  void createResource(const std::string& url, const std::string& content = "",
                      ResourceContentType contentType = ResourceContentType::turtleText, CreateOptions options = {});
  void createResource(const std::string& url, const HttpBody& content,
                      ResourceContentType contentType = ResourceContentType::turtleText, CreateOptions options = {});
  /// As above, sending the body it is handed without a copy (large chunks).
  void createResource(const std::string& url, HttpBody&& content,
                      ResourceContentType contentType = ResourceContentType::turtleText, CreateOptions options = {});

  void deleteResource(const std::string& url, ResourceContentType contentType);

  /// Applies a SPARQL Update to a Turtle resource.
  void updateFileByQuery(const std::string& url, const std::string& query);

  /// Replaces the access control list of the resource at `resourceUrl` with
  /// `turtle`; returns "ok".
  std::string updateAclFileContent(const std::string& resourceUrl, const std::string& turtle);

  /// The files and sub-folders directly inside the folder at `url`.
  ContainerListing getResourcesInContainer(const std::string& url);

  /// Whether the Pod of `webId` has this app's shared folder. Never throws:
  /// failures are logged and answer false.
  bool checkPodInitialised(const std::string& webId);

  /// Creates the folder at `url` (POST, never replacing).
  void createDir(const std::string& url);

 private:
  /// The tokens for a request to `url` in the normal form that `send` uses,
  /// so that the proof names the very URL sent.
  RequestTokens tokensFor(const std::string& url, const std::string& method);
  /// Sends the request to `url` in its normal form (`Url`).
  HttpResponse send(const std::string& method, const std::string& url, HttpHeaders headers, HttpBody body = {});
  /// Sends `text` with `method`; throws the write failure unless the server
  /// answers 200, 201, 204 or 205.
  void _writeText(const std::string& method, const std::string& url, const std::string& contentType,
                  const std::string& text);
  void create(const std::string& url, HttpBody body, ResourceContentType contentType, bool isFile,
              bool replaceIfExist, const WriteCondition* condition = nullptr);

  std::shared_ptr<PodTokenSource> _tokens;
  std::shared_ptr<HttpClient> _http;
};

/// The REST client of the current login: each request takes the process-wide
/// token source (a request without a login throws "Authentication data not
/// available. Please login first.") and the Pod's shared HTTP client
/// (`podHttpClient`) as they are when it is sent.
PodRestClient podRestClient();

}  // namespace nightdial
