#pragma once

#include <functional>
#include <memory>
#include <vector>

namespace nightdial {

/// A listener registration. Destroying it (or calling reset) removes the
/// listener, so a screen cannot outlive what it listens to.
class Subscription {
 public:
  Subscription() = default;
  explicit Subscription(std::function<void()> cancel) : _cancel(std::move(cancel)) {}
  Subscription(Subscription&& other) noexcept : _cancel(std::move(other._cancel)) { other._cancel = nullptr; }
  Subscription& operator=(Subscription&& other) noexcept;
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;
  ~Subscription() { reset(); }

  void reset();
  explicit operator bool() const { return static_cast<bool>(_cancel); }

 private:
  std::function<void()> _cancel;
};

/// Base of the long-lived change-notifying state objects. Listeners are
/// called in the order they were added; a listener may add or remove
/// listeners (itself included) while being called. UI thread only.
class Notifier {
 public:
  Notifier();
  virtual ~Notifier();
  Notifier(const Notifier&) = delete;
  Notifier& operator=(const Notifier&) = delete;

  [[nodiscard]] Subscription listen(std::function<void()> listener);

 protected:
  void notifyListeners();

 private:
  struct State;
  std::shared_ptr<State> _state;
};

}  // namespace nightdial
