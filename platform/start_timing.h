#pragma once

#include <string_view>

namespace nightdial {

/// Milliseconds since the process started (from the kernel's record of the
/// start, so 10 ms steps), for start-up measurements.
double millisecondsSinceProcessStart();

/// With NIGHTDIAL_DEBUG_TIMING set, writes "nightdial-start <stage> ms=<n>"
/// to standard error.
void logStartStage(std::string_view stage);

}  // namespace nightdial
