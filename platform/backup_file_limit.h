#pragma once

#include <cstddef>

namespace nightdial::settings {

/// The largest backup the app reads, in bytes, as a file and once
/// decompressed: NIGHTDIAL_BACKUP_MAX_BYTES, 1 GiB when unset or not a
/// positive number. Read anew at every call.
std::size_t backupMaxBytes();

}  // namespace nightdial::settings
