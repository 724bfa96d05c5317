#include "platform/net/curl_http_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <stdexcept>
#include <string>
#include <system_error>

#include "platform/net/redirect_policy.h"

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

/// The state of one exchange, shared with libcurl's callbacks.
struct Exchange {
  HttpResponse response;
  std::uint64_t maxBodyBytes = 0;
  /// A HEAD answer's Content-Length describes a body that is not sent.
  bool expectsBody = true;
  /// Any byte of an answer arrived: the server has seen the request.
  bool answered = false;
  /// The body passed the cap; the callbacks stopped the transfer.
  bool overCap = false;
};

size_t onBody(char* data, size_t size, size_t count, void* user) {
  auto* exchange = static_cast<Exchange*>(user);
  const size_t bytes = size * count;
  exchange->answered = true;
  auto& body = exchange->response.body;
  if (body.size() + bytes > exchange->maxBodyBytes) {
    // A short count makes libcurl end the transfer with CURLE_WRITE_ERROR.
    exchange->overCap = true;
    return 0;
  }
  body.insert(body.end(), reinterpret_cast<std::uint8_t*>(data), reinterpret_cast<std::uint8_t*>(data) + bytes);
  return bytes;
}

bool sameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

size_t onHeader(char* data, size_t size, size_t count, void* user) {
  auto* exchange = static_cast<Exchange*>(user);
  const size_t bytes = size * count;
  exchange->answered = true;
  std::string_view line(data, bytes);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  if (line.starts_with("HTTP/")) {
    // A new status line: an interim (1xx) answer came before, and only the
    // last answer's fields belong to the response.
    exchange->response.headers = HttpHeaders();
    return bytes;
  }
  const auto colon = line.find(':');
  if (colon == std::string_view::npos || colon == 0) return bytes;
  std::string_view value = line.substr(colon + 1);
  while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
  while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
  const std::string_view name = line.substr(0, colon);
  if (exchange->expectsBody && sameName(name, "Content-Length")) {
    std::uint64_t length = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), length);
    if (error == std::errc::result_out_of_range ||
        (error == std::errc() && end == value.data() + value.size() && length > exchange->maxBodyBytes)) {
      // Refused before a byte of the body is read.
      exchange->overCap = true;
      return 0;
    }
    // Room for the announced body at once, so that it is not copied as the
    // buffer grows.
    if (error == std::errc()) exchange->response.body.reserve(static_cast<size_t>(length));
  }
  exchange->response.headers.add(name, value);
  return bytes;
}

/// "60 s", or "1500 ms" for a limit that is not whole seconds.
std::string describe(std::chrono::milliseconds limit) {
  if (limit.count() % 1000 == 0) return std::to_string(limit.count() / 1000) + " s";
  return std::to_string(limit.count()) + " ms";
}

/// Whether a failed exchange cannot have been acted on by the server. A
/// refused connection carried nothing. A connection kept from an earlier
/// request that fails before any byte of an answer was closed by the server
/// while idle, the race every client with kept-alive connections meets.
/// Everything else may have reached the server, or will fail again:
/// timeouts, a reset of a fresh connection (the server may have acted and
/// crashed), a reset after part of the answer, a name that does not
/// resolve, a malformed URL, TLS failures.
bool neverReachedServer(CURLcode code, long newConnections, bool answered) {
  switch (code) {
    case CURLE_COULDNT_CONNECT: return true;
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING: return newConnections == 0 && !answered;
    default: return false;
  }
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

  const std::chrono::milliseconds limit = request.timeout.count() > 0 ? request.timeout : _options.requestTimeout;
  const std::uint64_t cap = request.maxBodyBytes > 0 ? request.maxBodyBytes : _options.maxBodyBytes;
  const Deadline deadline = std::chrono::steady_clock::now() + limit;

  HttpResponse response = exchange(request, method, deadline, limit, cap);
  std::optional<HttpRequest> hop = nextRedirectHop(request, response);
  for (int hops = 0; hop; ++hops) {
    if (hops == maxRedirects)
      throw HttpConnectionError(CURLE_TOO_MANY_REDIRECTS,
                                "more than " + std::to_string(maxRedirects) + " redirects from " + request.url);
    response = exchange(*hop, method, deadline, limit, cap);
    hop = nextRedirectHop(*hop, response);
  }
  return response;
}

HttpResponse CurlHttpClient::exchange(const HttpRequest& request, const std::string& method, Deadline deadline,
                                      std::chrono::milliseconds limit, std::uint64_t maxBodyBytes) {
  using std::chrono::duration_cast;
  using std::chrono::milliseconds;
  using std::chrono::steady_clock;
  const auto tookTooLong = [&] {
    return HttpLimitError(CURLE_OPERATION_TIMEDOUT, "request took longer than " + describe(limit));
  };
  const milliseconds remaining = duration_cast<milliseconds>(deadline - steady_clock::now());
  if (remaining.count() <= 0) throw tookTooLong();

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

  Exchange state;
  state.maxBodyBytes = maxBodyBytes;
  state.expectsBody = method != "HEAD";
  char errorText[CURL_ERROR_SIZE] = {0};
  curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(_options.connectTimeout.count()));
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, static_cast<long>(_options.stallTimeout.count()));
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(remaining.count()));
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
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
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &state);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, onBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &state);

  const CURLcode code = curl_easy_perform(curl);
  long status = 0;
  long newConnections = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  curl_easy_getinfo(curl, CURLINFO_NUM_CONNECTS, &newConnections);
  // The handle keeps pointers to this call's header list and buffers; a
  // reset drops them (and keeps the open connections) before it goes back
  // to the pool. A transfer stopped part-way leaves its connection unusable,
  // and libcurl closes it.
  curl_easy_reset(curl);
  returnHandle(curl, generation);

  if (state.overCap)
    throw HttpLimitError(CURLE_FILESIZE_EXCEEDED,
                         "response body exceeds the limit of " + std::to_string(maxBodyBytes) + " bytes");
  if (code == CURLE_OPERATION_TIMEDOUT && steady_clock::now() >= deadline - milliseconds(20)) throw tookTooLong();
  if (code != CURLE_OK) {
    std::string message = curl_easy_strerror(code);
    if (errorText[0]) message.append(": ").append(errorText);
    throw HttpConnectionError(static_cast<int>(code), message,
                              neverReachedServer(code, newConnections, state.answered));
  }
  state.response.status = static_cast<int>(status);
  state.response.url = request.url;
  return std::move(state.response);
}

}  // namespace nightdial
