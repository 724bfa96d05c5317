#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace nightdial {

/// A whole HTTP/1.x answer as read from its connection until the server
/// closed it: the status code and the body, with a chunked transfer coding
/// removed and a Content-Length honoured.
struct HttpAnswer {
  int status = 0;
  std::string body;
};

/// The answer held in `bytes`. Throws std::runtime_error with a clear text
/// when they are not a complete HTTP/1.x answer (no status line, a header
/// that never ends, a body shorter than announced, broken chunks).
HttpAnswer parseHttpAnswer(std::string_view bytes);

}  // namespace nightdial
