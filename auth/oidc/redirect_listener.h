#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/url.h"

namespace httplib {
class Server;
}

namespace nightdial {

/// What one redirect back from the provider must carry.
struct RedirectExpectation {
  /// The state sent with the request; the redirect must carry exactly it.
  std::string state;
  /// The issuer the "iss" parameter must name when it is present.
  std::string issuer;
  /// "iss" must be present (the provider announces
  /// authorization_response_iss_parameter_supported).
  bool issRequired = false;
  /// A login redirect carries a code (or an error); the redirect after an
  /// end-session request carries only the state.
  bool expectCode = true;
};

/// How a login's redirect ended.
struct RedirectOutcome {
  enum class Kind {
    /// The redirect carried the expected state (and issuer) and a code.
    code,
    /// The user cancelled (error=access_denied), the app cancelled, or the
    /// time ran out.
    cancelled,
    /// The redirect was refused: wrong or missing state, wrong issuer,
    /// another error, no code.
    failed,
  };
  Kind kind = Kind::failed;
  /// The authorization code (kind code).
  std::string code;
  /// Why it ended so, for the log and the error (never holds the code).
  std::string reason;
};

/// The loopback redirect listener: a small HTTP server on the loopback
/// addresses only (127.0.0.1 and ::1, both or neither: the redirect URI's
/// "localhost" may be either), on the port of the redirect URI, that waits
/// for the one redirect of one login (or logout) on the URI's path. The first request on that path
/// decides the outcome: a matching state (and issuer) with a code is
/// accepted and answered with a page saying the login is done; anything
/// else on that path ends the wait as failed. Requests on other paths get
/// 404 and change nothing; requests after the outcome get 409. The server
/// runs on its own thread until the listener is destroyed.
class RedirectListener {
 public:
  /// Starts listening for `redirectUri` (an http URL on a loopback host).
  /// Throws OidcException (transport) when the port cannot be bound and
  /// (usage) for a URI that is not an http loopback URL.
  RedirectListener(const std::string& redirectUri, RedirectExpectation expectation);
  ~RedirectListener();
  RedirectListener(const RedirectListener&) = delete;
  RedirectListener& operator=(const RedirectListener&) = delete;

  /// Waits until the redirect decided the outcome, `cancel` was called, or
  /// `timeout` passed (a cancelled outcome). Every reason is logged.
  RedirectOutcome wait(std::chrono::milliseconds timeout);

  /// Ends a wait (from any thread) as cancelled.
  void cancel(const std::string& reason);

  /// Whether the outcome is decided.
  bool finished() const;

  /// The port listened on.
  int port() const { return _port; }

 private:
  struct Answer {
    int status;
    std::string page;
  };
  Answer handle(const std::string& method, const std::string& path, const std::string& query);
  void decide(RedirectOutcome outcome);

  std::string _path;
  RedirectExpectation _expectation;
  int _port = 0;
  void stopServers();

  /// One server per loopback address (127.0.0.1, and ::1 where the machine
  /// has it), each on its own thread.
  std::vector<std::unique_ptr<httplib::Server>> _servers;
  std::vector<std::thread> _threads;
  mutable std::mutex _mutex;
  std::condition_variable _decided;
  std::optional<RedirectOutcome> _outcome;
};

}  // namespace nightdial
