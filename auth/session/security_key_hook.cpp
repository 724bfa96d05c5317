/*
 * Keeps one process-wide callback behind a mutex; logout reaches it without knowing who installed
 * it.
 */
#include "auth/session/security_key_hook.h"

#include <mutex>

namespace nightdial {
namespace {

std::mutex clearerMutex;
SecurityKeyClearer& installedClearer() {
  static SecurityKeyClearer clearer;
  return clearer;
}

}  // namespace

void setSecurityKeyClearer(SecurityKeyClearer clearer) {
  std::lock_guard lock(clearerMutex);
  installedClearer() = std::move(clearer);
}

void clearSecurityKey(bool keepStored) {
  // Run on a copy outside the lock, so a clearer may install another without deadlock.
  SecurityKeyClearer clearer;
  {
    std::lock_guard lock(clearerMutex);
    clearer = installedClearer();
  }
  if (clearer) clearer(keepStored);
}

}  // namespace nightdial
