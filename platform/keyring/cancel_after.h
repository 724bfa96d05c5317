#pragma once

#include <gio/gio.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace nightdial {

/// A GCancellable that cancels itself once `limit` has passed, so that a
/// blocking libsecret call made with it returns (G_IO_ERROR_CANCELLED) even
/// when the keyring service never answers or its unlock prompt is never
/// answered. The watch ends when the object goes.
class CancelAfter {
 public:
  explicit CancelAfter(std::chrono::milliseconds limit);
  ~CancelAfter();
  CancelAfter(const CancelAfter&) = delete;
  CancelAfter& operator=(const CancelAfter&) = delete;

  GCancellable* get() const { return _cancellable; }
  /// Whether the time ran out (the call was cancelled by the limit).
  bool expired() const;
  std::chrono::milliseconds limit() const { return _limit; }

 private:
  std::chrono::milliseconds _limit;
  GCancellable* _cancellable;
  mutable std::mutex _mutex;
  std::condition_variable _finished;
  bool _done = false;
  bool _expired = false;
  std::thread _watch;
};

}  // namespace nightdial
