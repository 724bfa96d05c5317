// The module's one exported function. Nothing else is visible outside the
// module, so it cannot clash with the program's own symbols.

#include <cstdio>
#include <exception>
#include <string_view>

#include "auth/session/login_backend.h"
#include "shell/login_module/login_side.h"

static_assert(std::string_view(nightdial::kCreateLoginBackendSymbol) == "nightdial_create_login_backend",
              "the exported name is the one the program looks up");

extern "C" __attribute__((visibility("default"))) nightdial::LoginBackend* nightdial_create_login_backend(
    const nightdial::LoginBackendServices* services) {
  // No exception may cross the C boundary: a failure answers null, which
  // the program reports as a login that could not be loaded.
  if (services == nullptr) return nullptr;
  try {
    return nightdial::makeLoginSide(*services).release();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "Nightdial: the login side could not be made (%s)\n", e.what());
  } catch (...) {
    std::fprintf(stderr, "Nightdial: the login side could not be made\n");
  }
  return nullptr;
}
