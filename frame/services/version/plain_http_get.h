#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

#include "frame/services/version/http_answer.h"

namespace nightdial {

/// Stops a plainHttpGet() in progress from another thread.
class HttpGetCancel {
 public:
  HttpGetCancel();
  ~HttpGetCancel();
  HttpGetCancel(const HttpGetCancel&) = delete;
  HttpGetCancel& operator=(const HttpGetCancel&) = delete;

  void cancel();
  /// The GCancellable behind it.
  void* handle() const { return _cancellable; }

 private:
  void* _cancellable;
};

struct PlainHttpGetLimits {
  std::chrono::seconds timeout{60};
  std::size_t maxBytes = 64u << 20;
};

/// The limits from NIGHTDIAL_HTTP_TIMEOUT and NIGHTDIAL_HTTP_MAX_BODY, the
/// same settings the Pod's HTTP client honours.
PlainHttpGetLimits plainHttpGetLimitsFromSettings();

/// One HTTP GET of `url` (http or https) with GIO's sockets and TLS
/// (certificates checked against the system's authorities and the host
/// name), blocking: run it off the UI thread. Redirects are not followed:
/// their status is the answer. Throws std::runtime_error when the address
/// is not a plain http(s) address, the connection fails or times out, the
/// answer is larger than `limits.maxBytes`, or it is not HTTP.
///
/// The frame has no HTTP library of its own: the login side's curl stays
/// out of the clock's process until a login is wanted, GIO's own http://
/// files need gvfs, which a desktop may lack, and libsoup is not a
/// dependency. This one request reads an answer to "Connection: close"
/// until the server closes, which keeps the hand-written part to the
/// request line and parseHttpAnswer().
HttpAnswer plainHttpGet(const std::string& url, const PlainHttpGetLimits& limits,
                        const HttpGetCancel* cancel = nullptr);

}  // namespace nightdial
