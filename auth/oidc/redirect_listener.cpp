#include "auth/oidc/redirect_listener.h"

#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <vector>

#include "auth/oidc/form_encoding.h"
#include "auth/oidc/ipv6_loopback.h"
#include "auth/oidc/oidc_exception.h"
#include "auth/oidc/provider_metadata.h"
#include "platform/log.h"

namespace nightdial {
namespace {

const Logger logger("gatekeep.RedirectListener");

// Title and text go into the markup unescaped, so pass fixed text without markup characters, as
// the constants below do, and not values taken from a request.
std::string page(const std::string& title, const std::string& text) {
  return "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>Nightdial - " + title +
         "</title></head>\n<body style=\"font-family: sans-serif; margin: 3em;\"><h1>" + title + "</h1><p>" + text +
         "</p></body></html>\n";
}

const std::string loginDonePage =
    page("Login complete", "You are logged in to Nightdial. You can close this window and return to the app.");
const std::string logoutDonePage =
    page("Logged out", "You are logged out of Nightdial. You can close this window.");
const std::string cancelledPage = page("Login cancelled", "The login was cancelled. You can close this window.");
const std::string failedPage =
    page("Login failed", "Nightdial could not complete the login. You can close this window and try again.");
const std::string notFoundPage = page("Not found", "There is nothing here.");
const std::string finishedPage =
    page("Nothing to do", "This login is already finished. You can close this window.");

// The value of a parameter that must occur at most once; nothing when it
// is missing, and `duplicate` set when it occurs more than once.
std::optional<std::string> single(const FormFields& fields, const std::string& name, bool& duplicate) {
  // With "state=a&state=b" the value ends as "b" and `duplicate` as true. The flag is raised here
  // but never lowered, so one flag can serve several lookups in a row.
  std::optional<std::string> value;
  for (const auto& [key, v] : fields) {
    if (key != name) continue;
    if (value) duplicate = true;
    value = v;
  }
  return value;
}

}  // namespace

RedirectListener::RedirectListener(const std::string& redirectUri, RedirectExpectation expectation)
    : _expectation(std::move(expectation)) {
  const auto url = Url::parse(redirectUri);
  if (!url || url->scheme() != "http" || !isLoopbackHost(url->host()))
    throw OidcException(OidcErrorKind::usage, "The redirect URI is not an http loopback address: " + redirectUri);
  _path = url->path();
  const auto handler = [this](const httplib::Request& request, httplib::Response& response) {
    // The raw query as sent, so that repeated parameters are seen.
    const auto q = request.target.find('?');
    const std::string query = q == std::string::npos ? "" : request.target.substr(q + 1);
    const Answer answer = handle(request.method, request.path, query);
    response.status = answer.status;
    response.set_header("Cache-Control", "no-store");
    response.set_header("Referrer-Policy", "no-referrer");
    response.set_content(answer.page, "text/html; charset=utf-8");
  };
  // The redirect URI names "localhost", which the browser may resolve to
  // either loopback address: the listener holds the port on both, or on
  // neither, so that no other program can take the one it left and receive
  // the code. Where the machine has no IPv6 loopback, no program can.
  std::vector<std::string> hosts{"127.0.0.1"};
  if (ipv6LoopbackAvailable()) {
    hosts.emplace_back("::1");
  } else {
    logger.fine("This machine has no IPv6 loopback address: listening on 127.0.0.1 alone");
  }
  for (const auto& host : hosts) {
    auto server = std::make_unique<httplib::Server>();
    server->set_read_timeout(5, 0);
    server->set_write_timeout(5, 0);
    server->set_keep_alive_max_count(4);
    // cpp-httplib sets SO_REUSEPORT by default, which would let a second
    // listener (any program of the same user) share the port and receive
    // the browser's redirect with its code. SO_REUSEADDR only lets a new
    // listener take over a port whose old connections are still closing;
    // the IPv6 socket takes IPv6 alone.
    server->set_socket_options([](int sock) {
      int yes = 1;
      ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
      ::setsockopt(sock, IPPROTO_IPV6, IPV6_V6ONLY, &yes, sizeof(yes));
    });
    server->Get(".*", handler);
    server->Post(".*", handler);
    if (!server->bind_to_port(host, url->port())) {
      // The address bound before goes with the listener's other parts.
      stopServers();
      throw OidcException(OidcErrorKind::transport,
                          "The login listener could not use port " + std::to_string(url->port()) + " on " + host +
                              " (is another login running?)");
    }
    httplib::Server* raw = server.get();
    _servers.push_back(std::move(server));
    _threads.emplace_back([raw] { raw->listen_after_bind(); });
    // cpp-httplib's stop() does nothing before the server loop has
    // started, so a listener destroyed at once would wait for ever on its
    // thread.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!raw->is_running() && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  _port = url->port();
  logger.fine("Listening for the redirect on port " + std::to_string(_port) + " of " +
              (hosts.size() > 1 ? "127.0.0.1 and ::1" : "127.0.0.1") + ", path " + _path);
}

void RedirectListener::stopServers() {
  for (auto& server : _servers) server->stop();
  for (auto& thread : _threads)
    if (thread.joinable()) thread.join();
  _threads.clear();
  _servers.clear();
}

RedirectListener::~RedirectListener() { stopServers(); }

RedirectListener::Answer RedirectListener::handle(const std::string& method, const std::string& path,
                                                  const std::string& query) {
  // Comes before the outcome is touched, so a browser's own request for /favicon.ico does not use
  // up the wait.
  if (path != _path) {
    logger.info("Refused a request on another path than the redirect's: " + path);
    return {404, notFoundPage};
  }
  if (method != "GET") {
    logger.info("Refused a " + method + " request on the redirect path");
    return {405, notFoundPage};
  }
  // Held to the end of the method, so testing and setting _outcome are one step: of two redirects
  // arriving together, one decides and the other gets 409.
  std::lock_guard lock(_mutex);
  if (_outcome) {
    logger.warning("Refused a second redirect: this login is already finished");
    return {409, finishedPage};
  }
  const FormFields fields = formDecode(query);
  bool duplicate = false;
  const auto state = single(fields, "state", duplicate);
  const auto iss = single(fields, "iss", duplicate);
  const auto code = single(fields, "code", duplicate);
  const auto error = single(fields, "error", duplicate);
  const auto description = single(fields, "error_description", duplicate);

  // Sets _outcome itself instead of calling decide, which would lock _mutex again while this
  // thread holds it; std::mutex is not recursive.
  auto refuse = [&](const std::string& reason) {
    RedirectOutcome outcome;
    outcome.kind = RedirectOutcome::Kind::failed;
    outcome.reason = reason;
    _outcome = outcome;
    _decided.notify_all();
    logger.warning("Login redirect refused: " + reason);
    return Answer{400, failedPage};
  };

  // State and issuer are checked before error and code, so "error=access_denied" with a foreign
  // state ends as failed, not as cancelled.
  if (duplicate) return refuse("a parameter occurs more than once");
  if (!state) return refuse("the redirect carries no state");
  if (*state != _expectation.state) return refuse("the redirect's state is not the one this login sent");
  if (iss && *iss != _expectation.issuer) return refuse("the redirect's issuer is " + *iss + ", not " + _expectation.issuer);
  if (!iss && _expectation.issRequired) return refuse("the redirect carries no issuer, which the provider promises");

  RedirectOutcome outcome;
  // After a logout, kind code simply means success: outcome.code stays empty.
  if (!_expectation.expectCode) {
    outcome.kind = RedirectOutcome::Kind::code;
    outcome.reason = "the provider ended the session";
    _outcome = outcome;
    _decided.notify_all();
    logger.fine("End-session redirect received");
    return {200, logoutDonePage};
  }
  if (error) {
    // For example "the provider answered access_denied: User said no", or without the colon part
    // when no description came.
    const std::string reason = "the provider answered " + *error + (description ? ": " + *description : "");
    if (*error == "access_denied") {
      outcome.kind = RedirectOutcome::Kind::cancelled;
      outcome.reason = reason;
      _outcome = outcome;
      _decided.notify_all();
      logger.info("Login cancelled in the browser: " + reason);
      return {200, cancelledPage};
    }
    return refuse(reason);
  }
  if (!code || code->empty()) return refuse("the redirect carries no code");
  outcome.kind = RedirectOutcome::Kind::code;
  outcome.code = *code;
  outcome.reason = "the redirect carries a code";
  _outcome = outcome;
  _decided.notify_all();
  logger.fine("Login redirect accepted");
  return {200, loginDonePage};
}

// For callers that do not hold _mutex. A cancel that comes after an accepted redirect changes
// nothing.
void RedirectListener::decide(RedirectOutcome outcome) {
  std::lock_guard lock(_mutex);
  if (_outcome) return;
  _outcome = std::move(outcome);
  _decided.notify_all();
}

void RedirectListener::cancel(const std::string& reason) {
  RedirectOutcome outcome;
  outcome.kind = RedirectOutcome::Kind::cancelled;
  outcome.reason = reason;
  decide(std::move(outcome));
}

bool RedirectListener::finished() const {
  std::lock_guard lock(_mutex);
  return _outcome.has_value();
}

RedirectOutcome RedirectListener::wait(std::chrono::milliseconds timeout) {
  std::unique_lock lock(_mutex);
  // The predicate is tested before sleeping, so an outcome decided before this call returns at
  // once, and a spurious wake-up goes back to waiting.
  if (!_decided.wait_for(lock, timeout, [this] { return _outcome.has_value(); })) {
    RedirectOutcome outcome;
    outcome.kind = RedirectOutcome::Kind::cancelled;
    // Whole seconds, cut off: 90500 ms reads "90 s".
    outcome.reason = "no redirect came back within " +
                     std::to_string(std::chrono::duration_cast<std::chrono::seconds>(timeout).count()) + " s";
    // Storing the timeout closes the login: a redirect that arrives later gets 409, and finished
    // answers true.
    _outcome = outcome;
    _decided.notify_all();
  }
  if (_outcome->kind == RedirectOutcome::Kind::cancelled) logger.info("Stopped waiting for the redirect: " + _outcome->reason);
  return *_outcome;
}

}  // namespace nightdial
