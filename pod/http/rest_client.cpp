#include "pod/http/rest_client.h"

#include <stdexcept>

#include "platform/log.h"
#include "platform/url.h"
#include "pod/base/paths.h"
#include "pod/http/pod_http_client.h"
#include "pod/base/pod_exceptions.h"
#include "pod/http/rest_container_listing.h"
#include "pod/http/rest_headers.h"

namespace nightdial {
namespace {

constexpr const char* kLogOwner = "PodRestClient";

/// Every answer that RFC 9110 counts as a success of a write: a server may
/// confirm a PUT, DELETE or PATCH with 204 No Content as well as with 200,
/// 201 or 205.
bool writeSucceeded(int status) { return status == 200 || status == 201 || status == 204 || status == 205; }

ResourceStatus statusOf(int code) {
  switch (code) {
    case 200:
    case 204: return ResourceStatus::exist;
    case 403: return ResourceStatus::forbidden;
    case 404: return ResourceStatus::notExist;
    default: return ResourceStatus::unknown;
  }
}

std::string contentLength(const HttpBody& body) { return std::to_string(body.size()); }

/// The URL in the normal form that is sent and that the DPoP proof names
/// (`Url`): a name with a space or a non-ASCII letter percent-encoded once,
/// an escape already there kept.
std::string requestUrl(const std::string& url) {
  const auto parsed = Url::parse(url);
  if (!parsed) throw std::invalid_argument("Not an http or https URL: " + url);
  return parsed->text();
}

}  // namespace

PodRestClient::PodRestClient(std::shared_ptr<PodTokenSource> tokens, std::shared_ptr<HttpClient> http)
    : _tokens(std::move(tokens)), _http(std::move(http)) {}

RequestTokens PodRestClient::tokensFor(const std::string& url, const std::string& method) {
  return _tokens->tokensFor(requestUrl(url), method);
}

HttpResponse PodRestClient::send(const std::string& method, const std::string& url, HttpHeaders headers,
                                 HttpBody body) {
  HttpRequest request;
  request.method = method;
  request.url = requestUrl(url);
  request.headers = std::move(headers);
  request.body = std::move(body);
  // A redirect that the client follows gets a proof of its own.
  request.reauthorize = [tokens = _tokens](const std::string& hopUrl, const std::string& hopMethod) {
    HttpHeaders credentials;
    addAuthorization(credentials, tokens->tokensFor(hopUrl, hopMethod));
    return credentials;
  };
  HttpResponse response = _http->send(request);
  debugLog(kLogOwner, method + " " + url + " -> " + std::to_string(response.status));
  return response;
}

ResourceStatus PodRestClient::checkResourceStatus(const std::string& url, StatusCheck check) {
  const bool isFile = check.isFile;
  const bool useHead = check.useHead;
  auto headersFor = [&](const std::string& method) {
    HttpHeaders headers;
    headers.set("Content-Type", isFile ? "*/*" : "application/octet-stream");
    headers.set("Link", isFile ? ldpResourceLink : ldpBasicContainerLink);
    addNoCache(headers);
    addAuthorization(headers, tokensFor(url, method));
    return headers;
  };
  if (useHead) {
    const HttpResponse head = send("HEAD", url, headersFor("HEAD"));
    const ResourceStatus status = statusOf(head.status);
    if (status != ResourceStatus::unknown) return status;
    debugLog(kLogOwner, "HEAD " + url + " returned " + std::to_string(head.status) + ", retrying with GET.");
  }
  const HttpResponse get = send("GET", url, headersFor("GET"));
  const ResourceStatus status = statusOf(get.status);
  if (status == ResourceStatus::unknown)
    debugLog(kLogOwner, "Failed to check resource status.\nURL: " + url + "\nERR: " + get.text());
  return status;
}

HttpBody PodRestClient::getResource(const std::string& url) { return getVersionedResource(url).body; }

VersionedDocument PodRestClient::getVersionedResource(const std::string& url) {
  HttpHeaders headers = commonHeaders(tokensFor(url, "GET"));
  addNoCache(headers);
  HttpResponse response = send("GET", url, std::move(headers));
  switch (response.status) {
    case 200: return {std::move(response.body), response.headers.get("ETag")};
    case 403: throw AccessForbiddenException("Access to " + url + " is not allowed");
    case 404: throw ResourceNotExistException(url + " does not exist");
    default:
      throw std::runtime_error("Failed to get resource " + url + " (HTTP " + std::to_string(response.status) + ")");
  }
}

void PodRestClient::createResource(const std::string& url, const std::string& content,
                                   ResourceContentType contentType, CreateOptions options) {
  create(url, bodyFromText(content), contentType, options.isFile, options.replaceIfExist);
}

void PodRestClient::createResource(const std::string& url, const HttpBody& content, ResourceContentType contentType,
                                   CreateOptions options) {
  create(url, content, contentType, options.isFile, options.replaceIfExist);
}

void PodRestClient::createResource(const std::string& url, HttpBody&& content, ResourceContentType contentType,
                                   CreateOptions options) {
  create(url, std::move(content), contentType, options.isFile, options.replaceIfExist);
}

void PodRestClient::putResource(const std::string& url, const std::string& content, const WriteCondition& condition,
                                ResourceContentType contentType) {
  create(url, bodyFromText(content), contentType, true, true, &condition);
}

void PodRestClient::create(const std::string& givenUrl, HttpBody body, ResourceContentType contentType, bool isFile,
                           bool replaceIfExist, const WriteCondition* condition) {
  const bool put = isFile && replaceIfExist;
  // The Slug is then the encoded name, which the server decodes ("Slug:
  // caf%C3%A9.ttl" creates café.ttl; a raw UTF-8 name would be misread).
  const std::string url = requestUrl(givenUrl);
  std::string target = url;
  std::string slug;
  if (!put) {
    // POST to the parent folder, naming the new resource by its Slug. A
    // folder's own name is its last segment whether or not the URL ends
    // with "/".
    std::string path = url;
    if (!isFile && path.ends_with('/')) path.pop_back();
    const auto cut = path.rfind('/');
    if (cut == std::string::npos || cut + 1 >= path.size())
      throw std::invalid_argument("Cannot create a resource at " + url + ": no name to give it");
    slug = path.substr(cut + 1);
    target = path.substr(0, cut + 1);
  }
  const std::string method = put ? "PUT" : "POST";
  HttpHeaders headers = commonHeaders(tokensFor(target, method));
  headers.set("Content-Type", contentTypeValue(contentType, url));
  if (put) {
    headers.set("Content-Length", contentLength(body));
    if (condition && condition->ifMatch) headers.set("If-Match", *condition->ifMatch);
    if (condition && condition->ifNoneMatch) headers.set("If-None-Match", "*");
  } else {
    headers.set("Link", isFile ? ldpResourceLink : ldpBasicContainerLink);
    headers.set("Slug", slug);
  }
  const HttpResponse response = send(method, target, std::move(headers), std::move(body));
  if (writeSucceeded(response.status)) return;
  if (response.status == 412 && condition)
    throw PreconditionFailedException("The document " + url + " changed on the Pod since it was read");
  if (response.status == 403)
    throw AccessForbiddenException("Permission denied (HTTP 403) creating resource \"" + url +
                                   "\". You do not have write access to this location on the POD.\nERROR: " +
                                   response.text());
  throw std::runtime_error("Failed to create resource!\nURL: " + url + "\nERROR: " + response.text());
}

void PodRestClient::deleteResource(const std::string& url, ResourceContentType contentType) {
  HttpHeaders headers = commonHeaders(tokensFor(url, "DELETE"));
  headers.set("Content-Type", contentTypeValue(contentType, url));
  const HttpResponse response = send("DELETE", url, std::move(headers));
  if (writeSucceeded(response.status)) return;
  if (response.status == 403)
    throw AccessForbiddenException("Permission denied (HTTP 403) deleting resource \"" + url +
                                   "\". You do not have delete access to this resource on the POD.\nERROR: " +
                                   response.text());
  throw std::runtime_error("Failed to delete resource!\nURL: " + url + "\nERROR: " + response.text());
}

void PodRestClient::updateFileByQuery(const std::string& url, const std::string& query) {
  _writeText("PATCH", url, "application/sparql-update", query);
}

void PodRestClient::_writeText(const std::string& method, const std::string& url, const std::string& contentType,
                               const std::string& text) {
  HttpBody body = bodyFromText(text);
  HttpHeaders headers = commonHeaders(tokensFor(url, method));
  headers.set("Content-Type", contentType);
  headers.set("Content-Length", contentLength(body));
  const HttpResponse response = send(method, url, std::move(headers), std::move(body));
  if (!writeSucceeded(response.status)) {
    debugLog(kLogOwner, method + " " + url + " failed: " + response.text());
    throw std::runtime_error("Failed to write profile data! Try again in a while.");
  }
}

std::string PodRestClient::updateAclFileContent(const std::string& resourceUrl, const std::string& turtle) {
  _writeText("PUT", getResAclFile(resourceUrl), "text/turtle", turtle);
  return "ok";
}

ContainerListing PodRestClient::getResourcesInContainer(const std::string& url) {
  const std::string folder = requestUrl(url.ends_with('/') ? url : url + "/");
  HttpHeaders headers = commonHeaders(tokensFor(folder, "GET"));
  // The listing is read as Turtle, which every Solid server offers for a
  // container.
  headers.set("Accept", "text/turtle");
  addNoCache(headers);
  const HttpResponse response = send("GET", folder, std::move(headers));
  if (response.status == 200)
    return parseContainerListing(
        std::string_view(reinterpret_cast<const char*>(response.body.data()), response.body.size()), folder,
        response.headers.get("Content-Type"));
  if (response.status == 403) throw AccessForbiddenException("Access to resource denied!");
  throw AccessFailedException("Access to resource failed!");
}

bool PodRestClient::checkPodInitialised(const std::string& webId) {
  try {
    std::string url = webId;
    const std::string card = "profile/card#me";
    const auto at = url.find(card);
    if (at == std::string::npos) throw std::invalid_argument("WebID " + webId + " has no profile/card#me");
    url.replace(at, card.size(), getSharedDirPath() + "/");
    return checkResourceStatus(url, {.isFile = false}) == ResourceStatus::exist;
  } catch (const std::exception& error) {
    debugLog(kLogOwner, std::string("checkPodInitialised() failed: ") + error.what());
    return false;
  }
}

void PodRestClient::createDir(const std::string& url) {
  createResource(url, std::string(), ResourceContentType::directory, {.isFile = false, .replaceIfExist = false});
}

namespace {

/// The token source installed at the time of each request.
class CurrentLoginTokens final : public PodTokenSource {
 public:
  RequestTokens tokensFor(const std::string& url, const std::string& method) override {
    return podTokenSource()->tokensFor(url, method);
  }
};

/// The Pod's shared HTTP client at the time of each request. Closing it is
/// closePodHttpClient's job, at logout.
class CurrentPodHttpClient final : public HttpClient {
 public:
  HttpResponse send(const HttpRequest& request) override { return podHttpClient()->send(request); }
  void close() override {}
};

}  // namespace

PodRestClient podRestClient() {
  return PodRestClient(std::make_shared<CurrentLoginTokens>(), std::make_shared<CurrentPodHttpClient>());
}

}  // namespace nightdial
