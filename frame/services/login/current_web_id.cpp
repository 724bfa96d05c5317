#include "frame/services/login/current_web_id.h"

#include <glibmm/main.h>

#include "frame/services/login/login_backend_access.h"
#include "frame/services/login/secure_store_failure.h"

namespace nightdial {

void loadCurrentWebId(WebIdQuery query, std::function<void(std::optional<std::string>)> onDone,
                      std::function<void(const WebIdReadError& error)> onError, std::weak_ptr<void> alive) {
  using Answer = std::optional<std::string>;
  if (!mayHoldStoredLogin()) {
    // Answered as the backend would, a turn later, so that callers see the
    // same order of events either way.
    Glib::signal_idle().connect_once([onDone = std::move(onDone), alive] {
      if (!alive.expired() && onDone) onDone(std::nullopt);
    });
    return;
  }
  withLoginBackend<Answer>(
      [query](LoginBackend& backend) -> Answer {
        auto webId = backend.getWebId();
        if (!webId || webId->empty()) return std::nullopt;
        if (query == WebIdQuery::loggedIn && !backend.isUserLoggedIn()) return std::nullopt;
        return webId;
      },
      std::move(onDone),
      [onError = std::move(onError)](std::exception_ptr error) {
        if (onError) onError(WebIdReadError{describeError(error), isSecureStoreFailure(error)});
      },
      std::move(alive), keyringReadLimit());
}

}  // namespace nightdial
