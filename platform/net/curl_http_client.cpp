#include "platform/net/curl_http_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>
#include <string>

namespace nightdial {
namespace {

void globalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::string upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
  return text;
}

bool hasLineBreak(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

struct Exchange {
  HttpResponse response;
};

size_t onBody(char* data, size_t size, size_t count, void* user) {
  auto* exchange = static_cast<Exchange*>(user);
  const size_t bytes = size * count;
  exchange->response.body.insert(exchange->response.body.end(), reinterpret_cast<std::uint8_t*>(data),
                                 reinterpret_cast<std::uint8_t*>(data) + bytes);
  return bytes;
}

size_t onHeader(char* data, size_t size, size_t count, void* user) {
  auto* exchange = static_cast<Exchange*>(user);
  const size_t bytes = size * count;
  std::string_view line(data, bytes);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  if (line.starts_with("HTTP/")) {
    // A new status line: an interim (1xx) answer or a redirect came before,
    // and only the last answer's fields belong to the response.
    exchange->response.headers = HttpHeaders();
    return bytes;
  }
  const auto colon = line.find(':');
  if (colon == std::string_view::npos || colon == 0) return bytes;
  std::string_view value = line.substr(colon + 1);
  while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
  while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
  exchange->response.headers.add(line.substr(0, colon), value);
  return bytes;
}

struct SlistFree {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

}  // namespace

CurlHttpClient::CurlHttpClient() : CurlHttpClient(Options{}) {}

CurlHttpClient::CurlHttpClient(Options options) : _options(options) { globalInit(); }

CurlHttpClient::~CurlHttpClient() { close(); }

void CurlHttpClient::close() {
  std::vector<void*> idle;
  {
    std::lock_guard lock(_mutex);
    idle.swap(_idle);
    ++_generation;
  }
  for (void* handle : idle) curl_easy_cleanup(static_cast<CURL*>(handle));
}

void* CurlHttpClient::takeHandle(unsigned& generation) {
  {
    std::lock_guard lock(_mutex);
    generation = _generation;
    if (!_idle.empty()) {
      // The handle used last has the connection most likely still open.
      void* handle = _idle.back();
      _idle.pop_back();
      return handle;
    }
  }
  CURL* handle = curl_easy_init();
  if (!handle) throw HttpConnectionError(CURLE_FAILED_INIT, "could not create a libcurl handle");
  return handle;
}

void CurlHttpClient::returnHandle(void* handle, unsigned generation) {
  {
    std::lock_guard lock(_mutex);
    // A handle taken before `close` must not bring its connections back.
    if (generation == _generation && _idle.size() < _options.maxIdleHandles) {
      _idle.push_back(handle);
      return;
    }
  }
  curl_easy_cleanup(static_cast<CURL*>(handle));
}

HttpResponse CurlHttpClient::send(const HttpRequest& request) {
  const std::string method = upper(request.method);
  if (method.empty() || method.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ") != std::string::npos)
    throw std::invalid_argument("invalid HTTP method \"" + request.method + "\"");
  if (!request.url.starts_with("http://") && !request.url.starts_with("https://"))
    throw std::invalid_argument("only http and https URLs can be requested: " + request.url);
  if (hasLineBreak(request.url)) throw std::invalid_argument("line break in request URL");

  // Header fields built from outside input must not smuggle further fields
  // or a second request into the stream.
  std::unique_ptr<curl_slist, SlistFree> headerList;
  auto append = [&](const std::string& line) {
    curl_slist* next = curl_slist_append(headerList.get(), line.c_str());
    if (!next) throw std::bad_alloc();
    headerList.release();
    headerList.reset(next);
  };
  for (const auto& [name, value] : request.headers.fields()) {
    if (name.empty() || hasLineBreak(name) || hasLineBreak(value) || name.find(':') != std::string::npos)
      throw std::invalid_argument("invalid HTTP header field \"" + name + "\"");
    // libcurl sends a field with an empty value only in the "Name;" form.
    append(value.empty() ? name + ";" : name + ": " + value);
  }
  // libcurl would otherwise add a form content type to bodies sent without
  // one, and wait for "100 Continue" before large bodies.
  if (!request.headers.contains("Content-Type")) append("Content-Type:");
  if (!request.headers.contains("Expect")) append("Expect:");

  unsigned generation = 0;
  CURL* curl = static_cast<CURL*>(takeHandle(generation));
  curl_easy_reset(curl);

  Exchange exchange;
  char errorText[CURL_ERROR_SIZE] = {0};
  curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(_options.connectTimeout.count()));
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, static_cast<long>(_options.stallTimeout.count()));
  if (request.timeout.count() > 0) curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(request.timeout.count()));
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, request.followRedirects ? 1L : 0L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, static_cast<long>(request.maxRedirects));
  if (!request.persistentConnection) {
    curl_easy_setopt(curl, CURLOPT_FRESH_CONNECT, 1L);
    curl_easy_setopt(curl, CURLOPT_FORBID_REUSE, 1L);
  }

  static const std::uint8_t noBytes = 0;
  const bool sendsBody = !request.body.empty() || method == "POST" || method == "PUT" || method == "PATCH";
  if (method == "HEAD") {
    curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
  } else if (method == "GET" && request.body.empty()) {
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
  } else if (sendsBody) {
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.empty() ? &noBytes : request.body.data());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    if (method != "POST") curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method.c_str());
  } else {
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method.c_str());
  }
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headerList.get());
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, onHeader);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &exchange);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, onBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &exchange);

  const CURLcode code = curl_easy_perform(curl);
  long status = 0;
  char* effectiveUrl = nullptr;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  curl_easy_getinfo(curl, CURLINFO_EFFECTIVE_URL, &effectiveUrl);
  if (effectiveUrl) exchange.response.url = effectiveUrl;
  // The handle keeps pointers to this call's header list and buffers; a
  // reset drops them (and keeps the open connections) before it goes back
  // to the pool.
  curl_easy_reset(curl);
  returnHandle(curl, generation);

  if (code != CURLE_OK) {
    std::string message = curl_easy_strerror(code);
    if (errorText[0]) message.append(": ").append(errorText);
    throw HttpConnectionError(static_cast<int>(code), message);
  }
  exchange.response.status = static_cast<int>(status);
  if (exchange.response.url.empty()) exchange.response.url = request.url;
  return std::move(exchange.response);
}

}  // namespace nightdial
