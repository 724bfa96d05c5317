#include "platform/services.h"

#include <stdexcept>

namespace nightdial {

Services& services() {
  static Services instance;
  return instance;
}

PrefsStore& prefsStore() {
  auto* store = services().prefs.get();
  if (!store) throw std::runtime_error("no preferences store");
  return *store;
}

}  // namespace nightdial
