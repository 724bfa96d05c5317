#pragma once

#include <memory>
#include <string>

namespace nightdial {

/// What every Pod request carries: the access token of the current login and
/// a DPoP proof made for this one request.
struct RequestTokens {
  std::string accessToken;
  std::string dpopProof;
};

/// Supplies the tokens of Pod requests. The login layer provides the real
/// one (the access token of the session and a proof from its DPoP key); the
/// Pod layer cannot reach that layer itself, so it is handed in here.
class PodTokenSource {
 public:
  virtual ~PodTokenSource() = default;

  /// The access token and a fresh DPoP proof bound to `url` and `method`
  /// ("GET", "HEAD", "PUT", "POST", "DELETE" or "PATCH"). Throws when there
  /// is no login.
  virtual RequestTokens tokensFor(const std::string& url, const std::string& method) = 0;
};

/// Installs the process-wide token source (at login); null removes it (at
/// logout).
void setPodTokenSource(std::shared_ptr<PodTokenSource> source);

/// The process-wide token source. Throws std::runtime_error "Authentication
/// data not available. Please login first." when none is installed.
std::shared_ptr<PodTokenSource> podTokenSource();

}  // namespace nightdial
