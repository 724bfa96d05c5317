#pragma once

namespace nightdial {

/// Marks where key handling is owned in the process: the app's entry point
/// creates it before the first screen. It holds nothing and does nothing;
/// the key state itself is KeyManager::instance().
class SolidSecurityKeyCentralManager {
 public:
  static SolidSecurityKeyCentralManager& instance() {
    static SolidSecurityKeyCentralManager manager;
    return manager;
  }

  SolidSecurityKeyCentralManager(const SolidSecurityKeyCentralManager&) = delete;
  SolidSecurityKeyCentralManager& operator=(const SolidSecurityKeyCentralManager&) = delete;

 private:
  SolidSecurityKeyCentralManager() = default;
};

}  // namespace nightdial
