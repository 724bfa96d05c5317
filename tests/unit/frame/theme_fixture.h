#pragma once

#include <memory>

#include "tests/support/fake_services.h"

namespace nightdial::test {

/// Fresh services for a theme test, installed for its life: an empty store
/// in memory and a light desktop among the fakes.
struct ThemeServices : InstalledFakes {};

}  // namespace nightdial::test
