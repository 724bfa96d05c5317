#pragma once

#include <chrono>
#include <cstdint>

namespace nightdial {

/// The limits of every HTTP request that sets none of its own, the same for
/// the Pod's client and the frame's plain GET.
struct HttpLimits {
  std::chrono::seconds timeout{60};
  std::uint64_t maxBodyBytes = 64ull * 1024 * 1024;
};

/// NIGHTDIAL_HTTP_TIMEOUT (whole seconds, 60 by default) and
/// NIGHTDIAL_HTTP_MAX_BODY (bytes, 67108864 = 64 MiB by default). A value
/// that is not a positive whole number keeps the default (and says so in
/// the debug log); a year and a TiB are the largest taken, far beyond any
/// use, which keeps the arithmetic on them safe.
HttpLimits httpLimitsFromSettings();

}  // namespace nightdial
