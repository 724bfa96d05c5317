#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace nightdial {

/// HTTP header fields in the order given. Names are matched without regard
/// to case, as HTTP defines; values are kept as they are.
class HttpHeaders {
 public:
  HttpHeaders() = default;
  HttpHeaders(std::initializer_list<std::pair<std::string, std::string>> fields);

  /// Replaces every field of that name by one with `value`.
  void set(std::string_view name, std::string_view value);
  /// Adds a field, keeping earlier ones of the same name.
  void add(std::string_view name, std::string_view value);
  void remove(std::string_view name);

  /// The first value of the field, or nothing.
  std::optional<std::string> get(std::string_view name) const;
  /// Every value of the field, in order.
  std::vector<std::string> getAll(std::string_view name) const;
  bool contains(std::string_view name) const { return get(name).has_value(); }

  const std::vector<std::pair<std::string, std::string>>& fields() const { return _fields; }
  bool empty() const { return _fields.empty(); }

 private:
  std::vector<std::pair<std::string, std::string>> _fields;
};

using HttpBody = std::vector<std::uint8_t>;

/// The UTF-8 bytes of a text, as a body.
HttpBody bodyFromText(std::string_view text);

/// Makes the credential fields (for a Pod request "Authorization" and a
/// "DPoP" proof) for one URL and method.
using HttpAuthorizer = std::function<HttpHeaders(const std::string& url, const std::string& method)>;

/// One HTTP request.
///
/// Redirects are followed by one policy for every request (see
/// `redirect_policy.h`): a GET or HEAD follows up to 5 redirects within its
/// own origin, and to another origin only when it carries no credential; a
/// write follows none, so its 3xx answer comes back as the response.
struct HttpRequest {
  std::string method = "GET";
  std::string url;
  HttpHeaders headers;
  HttpBody body;
  /// Keep the connection open afterwards and take an open one if there is
  /// one for the same origin. False opens a fresh connection and closes it.
  bool persistentConnection = true;
  /// Limit for the whole exchange, redirects included; zero takes the
  /// client's limit. A caller that knows it needs longer asks here.
  std::chrono::milliseconds timeout{0};
  /// The largest response body accepted, in bytes; zero takes the client's
  /// cap.
  std::uint64_t maxBodyBytes = 0;
  /// For an authenticated request: makes the credential fields for each
  /// redirect hop, for the hop's own URL (a DPoP proof names the URL it was
  /// made for). The first hop sends `headers` as they are. An
  /// authenticated request without it follows no redirect.
  HttpAuthorizer reauthorize;
};

/// An answer from the server, whatever its status.
struct HttpResponse {
  int status = 0;
  HttpHeaders headers;
  HttpBody body;
  /// The URL that answered (differs from the request's after redirects).
  std::string url;

  /// The body as text (its bytes unchanged).
  std::string text() const { return std::string(body.begin(), body.end()); }
};

/// No complete HTTP answer was received: the name did not resolve, the
/// connection was refused, reset or timed out, TLS failed, a limit of the
/// request was passed. An HTTP error status is not this error; it arrives as
/// an `HttpResponse`.
class HttpConnectionError : public std::runtime_error {
 public:
  HttpConnectionError(int code, const std::string& message, bool neverReachedServer = false)
      : std::runtime_error(message), _code(code), _neverReachedServer(neverReachedServer) {}
  /// The transport library's own error code (a CURLcode for the libcurl client).
  int code() const { return _code; }
  /// True only when the server cannot have acted on the request, so that
  /// sending it again does no harm: no connection could be opened, or a
  /// connection kept open from an earlier request turned out to be closed
  /// before any byte of an answer arrived.
  bool neverReachedServer() const { return _neverReachedServer; }

 private:
  int _code;
  bool _neverReachedServer;
};

/// The request passed one of its limits: its time limit or the size cap of
/// the response body. Nothing of the answer is kept.
class HttpLimitError : public HttpConnectionError {
 public:
  using HttpConnectionError::HttpConnectionError;
};

/// A blocking HTTP client; `send` may be called from several threads at once.
class HttpClient {
 public:
  virtual ~HttpClient() = default;

  /// Sends the request and returns the server's answer. Throws
  /// `HttpConnectionError` when no complete answer arrives (`HttpLimitError`
  /// past a limit), and std::invalid_argument for a request that cannot be
  /// sent (an unsupported scheme).
  virtual HttpResponse send(const HttpRequest& request) = 0;
  /// Closes the open connections; later requests open new ones.
  virtual void close() = 0;
};

}  // namespace nightdial
