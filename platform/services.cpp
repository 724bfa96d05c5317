#include "platform/services.h"

namespace nightdial {

Services& services() {
  static Services instance;
  return instance;
}

}  // namespace nightdial
