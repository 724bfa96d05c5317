#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace nightdial::settings {

/// The value of the environment variable `envName` (e.g. "NIGHTDIAL_DATA_DIR")
/// when it is set and not empty, else `fallback`. Every address and folder
/// the app uses goes through here, so tests can point all of them at
/// loopback and temporary folders.
std::string value(std::string_view envName, std::string_view fallback);

/// Where the app keeps its files on this device: NIGHTDIAL_DATA_DIR, else
/// $XDG_DATA_HOME/com.fenwright.nightdial (when that is an absolute path),
/// else ~/.local/share/com.fenwright.nightdial. Read anew at every call.
std::filesystem::path dataDir();

/// NIGHTDIAL_DEBUG_TIMING set: the clock logs when each second was drawn.
bool debugTiming();

}  // namespace nightdial::settings
