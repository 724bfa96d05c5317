#pragma once

#include <exception>
#include <functional>

#include "platform/notifier.h"

namespace nightdial {

/// Whether a verified security key is available, for the screens that show
/// or need it. One per process, on the UI thread. It asks the key layer
/// through the check installed with setKeyCheck (the key layer lives on the
/// login side, which the frame reaches only asynchronously).
class SecurityKeyNotifier : public Notifier {
 public:
  /// Asks whether a verified key is held and answers on the UI thread:
  /// `answer` with the result, or `fail` with what went wrong.
  using KeyCheck =
      std::function<void(std::function<void(bool)> answer, std::function<void(std::exception_ptr)> fail)>;

  static SecurityKeyNotifier& instance();

  /// Installs how the key is checked (an empty check answers no key).
  void setKeyCheck(KeyCheck check);

  /// A verified key is available.
  bool hasKey() const { return _hasKey; }
  /// A status refresh is running.
  bool isRefreshing() const { return _isRefreshing; }
  /// The status has been determined at least once.
  bool hasChecked() const { return _hasChecked; }

  /// Checks the key (twice when the first check finds one: the second
  /// verifies the cached key against the Pod) and answers `hasKey` through
  /// `done`. While a refresh runs, answers the current `hasKey` at once.
  void refreshStatus(std::function<void(bool)> done = {});
  /// Sets `hasKey` (notifying) when it differs or was never checked.
  void updateStatus(bool value);
  /// No key, no refresh (logout).
  void reset();

 private:
  SecurityKeyNotifier() = default;
  void check(std::function<void(bool)> answer, std::function<void(std::exception_ptr)> fail);
  void finish(bool value, const std::function<void(bool)>& done);

  KeyCheck _check;
  bool _hasKey = false;
  bool _isRefreshing = false;
  bool _hasChecked = false;
};

}  // namespace nightdial
