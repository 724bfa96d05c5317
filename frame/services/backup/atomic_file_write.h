#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

namespace nightdial {

/// Writes `bytes` to `target` so that it holds either its old contents or
/// all the new ones, never a part: a temporary file beside it (0600, a
/// fresh name) is written and synced, then renamed over it. On failure the
/// temporary file is removed and std::system_error is thrown.
void writeFileAtomically(const std::filesystem::path& target, const std::vector<std::uint8_t>& bytes);

/// The whole file's bytes; throws std::system_error. A file of more than
/// `maxBytes` (a chosen file may be anything, /dev/zero included) is not
/// read further than that: std::system_error with EFBIG.
std::vector<std::uint8_t> readWholeFile(const std::filesystem::path& file,
                                        std::size_t maxBytes = static_cast<std::size_t>(-1));

}  // namespace nightdial
