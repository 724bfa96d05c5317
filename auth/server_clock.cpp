/*
 * Estimates how far a server's clock is from the device's and applies the difference to the
 * current time. syncWith asks the installed fetch for a Date header and stores the offset, which
 * now adds to the device time. _mutex guards the offset, the time of the last success and the
 * fetch, but is not held during the request.
 */
#include "auth/server_clock.h"

#include "auth/http_server_date_fetch.h"

#include "platform/log.h"

namespace nightdial {
namespace {

const Logger& log() {
  static const Logger logger("gatekeep.ServerClock");
  return logger;
}

}  // namespace

ServerClock::ServerClock(ServerDateFetch fetch, DeviceClock deviceClock)
    : _fetch(std::move(fetch)), _deviceClock(std::move(deviceClock)) {}

ServerClock::ServerClock(std::shared_ptr<HttpClient> http, DeviceClock deviceClock)
    : ServerClock(http ? httpServerDateFetch(std::move(http)) : ServerDateFetch(), std::move(deviceClock)) {}

ServerClock& ServerClock::shared() {
  // Reads no server clock until the composition root hands in the HTTP
  // client (setHttpClient), so that the clock app starts without one.
  static ServerClock clock;
  return clock;
}

void ServerClock::setHttpClient(std::shared_ptr<HttpClient> http) {
  setDateFetch(http ? httpServerDateFetch(std::move(http)) : ServerDateFetch());
}

// A syncWith already running finishes with the fetch it copied. The offset and _lastSync stay, so
// the new fetch may wait until the resync interval is over.
void ServerClock::setDateFetch(ServerDateFetch fetch) {
  std::lock_guard lock(_mutex);
  _fetch = std::move(fetch);
}

// Called with _mutex held in places, so an injected device clock must not call back into this
// object.
ServerClock::TimePoint ServerClock::deviceNow() const {
  return _deviceClock ? _deviceClock() : std::chrono::system_clock::now();
}

void ServerClock::syncWith(const std::string& uri) {
  ServerDateFetch fetch;
  {
    std::lock_guard lock(_mutex);
    // Failures do not set _lastSync, so the next call tries again at once. The interval counts for
    // the whole clock, whatever the URI.
    if (_lastSync && deviceNow() - *_lastSync < resyncInterval) return;
    fetch = _fetch;
  }
  try {
    if (!fetch) throw std::runtime_error("no HTTP client is installed");
    const TimePoint t0 = deviceNow();
    const std::optional<std::string> date = fetch(uri, requestTimeout);
    const TimePoint t1 = deviceNow();
    if (!date) {
      log().fine("No Date header from " + uri + ", keeping the device clock");
      return;
    }
    const auto server = parseHttpDate(*date);
    if (!server) throw std::runtime_error("unreadable Date header \"" + *date + "\"");
    // The server is taken to have read its clock halfway through the exchange. Sent at 12:00:00
    // and answered at 12:00:02, midway is 12:00:01; a Date of 12:00:31 then gives an offset of +30
    // s.
    const TimePoint midway = t0 + (t1 - t0) / 2;
    const auto offset = std::chrono::duration_cast<std::chrono::milliseconds>(*server - midway);
    {
      std::lock_guard lock(_mutex);
      _offset = offset;
      _lastSync = deviceNow();
    }
    // Chooses just the log message; a small offset has been stored and is applied too.
    if (offset < std::chrono::seconds(5) && offset > std::chrono::seconds(-5)) {
      log().fine("Device clock agrees with " + uri + " to within a few seconds");
    } else {
      const auto whole = std::chrono::duration_cast<std::chrono::seconds>(offset).count();
      log().info("This device's clock is " + std::to_string(whole) + "s behind " + uri +
                 ". DPoP proofs will be signed with the server time instead.");
    }
  } catch (const std::exception& e) {
    log().fine("Could not read the clock of " + uri + ": " + e.what());
  } catch (...) {
    log().fine("Could not read the clock of " + uri + ": unknown error");
  }
}

ServerClock::TimePoint ServerClock::now() const {
  std::lock_guard lock(_mutex);
  return deviceNow() + _offset;
}

std::chrono::milliseconds ServerClock::offset() const {
  std::lock_guard lock(_mutex);
  return _offset;
}

}  // namespace nightdial
