#pragma once

#include <functional>
#include <memory>
#include <string>

namespace nightdial {

class HttpGetCancel;

/// Fetches the changelog at `address` with one GET on a thread of its own
/// and answers on the main loop while `alive` has not expired: status 200
/// gives the body as text (invalid UTF-8 replaced), any other status fails
/// with "Failed to load changelog: HTTP " and the code, and a failed
/// connection with its reason. `cancel`, when given, stops the request.
void fetchChangelogOverHttp(const std::string& address, std::function<void(std::string changelog)> onDone,
                            std::function<void(std::string error)> onError, std::weak_ptr<void> alive,
                            std::shared_ptr<HttpGetCancel> cancel = nullptr);

}  // namespace nightdial
