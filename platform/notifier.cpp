#include "platform/notifier.h"

#include <algorithm>

namespace nightdial {

Subscription& Subscription::operator=(Subscription&& other) noexcept {
  if (this != &other) {
    reset();
    _cancel = std::move(other._cancel);
    other._cancel = nullptr;
  }
  return *this;
}

void Subscription::reset() {
  if (_cancel) {
    auto cancel = std::move(_cancel);
    _cancel = nullptr;
    cancel();
  }
}

struct Notifier::State {
  struct Entry {
    unsigned long id;
    std::shared_ptr<std::function<void()>> fn;
  };
  std::vector<Entry> listeners;
  unsigned long nextId = 1;
};

Notifier::Notifier() : _state(std::make_shared<State>()) {}
Notifier::~Notifier() = default;

Subscription Notifier::listen(std::function<void()> listener) {
  const auto id = _state->nextId++;
  _state->listeners.push_back({id, std::make_shared<std::function<void()>>(std::move(listener))});
  // The subscription may outlive the notifier: it holds the state weakly.
  std::weak_ptr<State> weak = _state;
  return Subscription([weak, id] {
    if (auto state = weak.lock()) {
      std::erase_if(state->listeners, [id](const State::Entry& e) { return e.id == id; });
    }
  });
}

void Notifier::notifyListeners() {
  // Work on a copy so that listeners may subscribe or unsubscribe while being
  // told; one removed during this round is not called any more.
  auto state = _state;
  const auto round = state->listeners;
  for (const auto& entry : round) {
    const bool stillThere = std::any_of(state->listeners.begin(), state->listeners.end(),
                                        [&](const State::Entry& e) { return e.id == entry.id; });
    if (stillThere) (*entry.fn)();
  }
}

}  // namespace nightdial
