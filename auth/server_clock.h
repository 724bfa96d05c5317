#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/http_date.h"

namespace nightdial {

class HttpClient;

/// Sends one HTTP HEAD to `uri` on a fresh connection, waits at most
/// `timeout`, and answers the response's Date header, or nothing when the
/// response has none. Throws (any std::exception) when there is no response.
///
/// This is the one thing the server clock needs from an HTTP client; it is a
/// plain function object so that the app's HTTP client can be plugged in
/// where the auth core is wired up, and tests can count the HEADs.
using ServerDateFetch = std::function<std::optional<std::string>(const std::string& uri,
                                                                 std::chrono::milliseconds timeout)>;

/// Corrects the issue time of DPoP proofs for a device clock that is wrong:
/// the offset to a server's clock, measured from its Date header at most
/// once per 600 seconds. Only "iat" uses it; token expiry checks use the
/// device clock. Thread-safe.
class ServerClock {
 public:
  using TimePoint = std::chrono::system_clock::time_point;
  using DeviceClock = std::function<TimePoint()>;

  /// How long a successful synchronisation stands.
  static constexpr std::chrono::seconds resyncInterval{600};
  /// How long the HEAD request may take.
  static constexpr std::chrono::seconds requestTimeout{10};

  explicit ServerClock(ServerDateFetch fetch = {}, DeviceClock deviceClock = {});
  /// A clock that reads the servers' dates with a HEAD sent by `http`.
  explicit ServerClock(std::shared_ptr<HttpClient> http, DeviceClock deviceClock = {});

  /// The process-wide clock that proofs use unless told otherwise. It reads
  /// no server's clock until it is handed an HTTP client.
  static ServerClock& shared();

  /// Sends the HEAD of syncWith with `http` (null: reads no server's clock).
  void setHttpClient(std::shared_ptr<HttpClient> http);

  /// Installs the HTTP HEAD that syncWith uses.
  void setDateFetch(ServerDateFetch fetch);

  /// Measures the offset to the clock of the server at `uri`, unless a
  /// measurement succeeded less than 600 seconds ago. Never fails its
  /// caller: without an answer, a Date header or a readable date, the
  /// previous offset (zero at first) stays.
  void syncWith(const std::string& uri);

  /// The device's UTC time corrected by the offset.
  TimePoint now() const;

  /// Server time minus device time, as last measured.
  std::chrono::milliseconds offset() const;

 private:
  TimePoint deviceNow() const;

  mutable std::mutex _mutex;
  ServerDateFetch _fetch;
  DeviceClock _deviceClock;
  std::chrono::milliseconds _offset{0};
  std::optional<TimePoint> _lastSync;
};

}  // namespace nightdial
