#pragma once

#include <chrono>
#include <cstdint>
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

/// One HTTP request.
struct HttpRequest {
  std::string method = "GET";
  std::string url;
  HttpHeaders headers;
  HttpBody body;
  /// Follow redirects (3xx with a Location) up to `maxRedirects` times.
  bool followRedirects = false;
  int maxRedirects = 5;
  /// Keep the connection open afterwards and take an open one if there is
  /// one for the same origin. False opens a fresh connection and closes it.
  bool persistentConnection = true;
  /// Limit for the whole exchange; zero leaves only the client's connect and
  /// stall limits in force.
  std::chrono::milliseconds timeout{0};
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

/// No HTTP answer was received: the name did not resolve, the connection
/// was refused, reset or timed out, TLS failed. An HTTP error status is not
/// this error; it arrives as an `HttpResponse`.
class HttpConnectionError : public std::runtime_error {
 public:
  HttpConnectionError(int code, const std::string& message) : std::runtime_error(message), _code(code) {}
  /// The transport library's own error code (a CURLcode for the libcurl client).
  int code() const { return _code; }

 private:
  int _code;
};

/// A blocking HTTP client; `send` may be called from several threads at once.
class HttpClient {
 public:
  virtual ~HttpClient() = default;

  /// Sends the request and returns the server's answer. Throws
  /// `HttpConnectionError` when no answer arrives, and std::invalid_argument
  /// for a request that cannot be sent (an unsupported scheme).
  virtual HttpResponse send(const HttpRequest& request) = 0;
  /// Closes the open connections; later requests open new ones.
  virtual void close() = 0;
};

}  // namespace nightdial
