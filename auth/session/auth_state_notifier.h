#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>

#include "platform/notifier.h"

namespace nightdial {

/// Whether a login is held: a flag that any thread may read and set, and
/// that tells its listeners of every change (on the thread that changed
/// it, outside its lock). False at start.
class AuthStateNotifier {
 public:
  AuthStateNotifier();

  bool value() const;
  /// Sets the flag; listeners hear of it only when it changed.
  void set(bool value);

  [[nodiscard]] Subscription listen(std::function<void(bool)> listener);

 private:
  struct State {
    std::mutex mutex;
    bool value = false;
    int nextId = 0;
    std::map<int, std::shared_ptr<std::function<void(bool)>>> listeners;
  };
  std::shared_ptr<State> _state;
};

}  // namespace nightdial
