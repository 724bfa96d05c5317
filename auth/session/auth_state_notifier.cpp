/*
 * Flag and listeners live in one shared state block; set() copies the listener pointers under its
 * lock and calls them after releasing it.
 */
#include "auth/session/auth_state_notifier.h"

#include <vector>

namespace nightdial {

AuthStateNotifier::AuthStateNotifier() : _state(std::make_shared<State>()) {}

bool AuthStateNotifier::value() const {
  std::lock_guard lock(_state->mutex);
  return _state->value;
}

void AuthStateNotifier::set(bool value) {
  std::vector<std::shared_ptr<std::function<void(bool)>>> listeners;
  {
    std::lock_guard lock(_state->mutex);
    if (_state->value == value) return;
    _state->value = value;
    for (const auto& [id, listener] : _state->listeners) listeners.push_back(listener);
  }
  // A listener may call value(), set() or listen() here without deadlock; one unsubscribed
  // meanwhile can still be called, kept alive by the copied pointer.
  for (const auto& listener : listeners) (*listener)(value);
}

Subscription AuthStateNotifier::listen(std::function<void(bool)> listener) {
  std::lock_guard lock(_state->mutex);
  const int id = _state->nextId++;
  _state->listeners[id] = std::make_shared<std::function<void(bool)>>(std::move(listener));
  // Held weakly, so a subscription that outlives the notifier does nothing.
  std::weak_ptr<State> weak = _state;
  return Subscription([weak, id] {
    if (auto state = weak.lock()) {
      std::lock_guard lock(state->mutex);
      state->listeners.erase(id);
    }
  });
}

}  // namespace nightdial
