#include "platform/keyring/cancel_after.h"

namespace nightdial {

CancelAfter::CancelAfter(std::chrono::milliseconds limit) : _limit(limit), _cancellable(g_cancellable_new()) {
  _watch = std::thread([this] {
    std::unique_lock lock(_mutex);
    if (_finished.wait_for(lock, _limit, [this] { return _done; })) return;
    _expired = true;
    lock.unlock();
    g_cancellable_cancel(_cancellable);
  });
}

CancelAfter::~CancelAfter() {
  {
    std::lock_guard lock(_mutex);
    _done = true;
  }
  _finished.notify_all();
  _watch.join();
  g_object_unref(_cancellable);
}

bool CancelAfter::expired() const {
  std::lock_guard lock(_mutex);
  return _expired;
}

}  // namespace nightdial
