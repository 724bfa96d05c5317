#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace nightdial {

/// A failed atomic replace: the error, and the step that failed ("create
/// temporary file", "write", "fsync", "close" or "rename").
class FileReplaceError : public std::system_error {
 public:
  FileReplaceError(int error, std::string step, const std::string& what);
  const std::string& step() const { return _step; }

 private:
  std::string _step;
};

/// What the name of a write's temporary file adds to the target's name,
/// before six characters of its own: "prefs.json.tmp-Ab12Cd".
inline constexpr std::string_view temporaryFileInfix = ".tmp-";

/// Writes `bytes` to `target` so that it holds either its old contents or
/// all the new ones, never a part: a temporary file beside it (0600, a
/// fresh name, closed on exec) is written and synced, renamed over it, and
/// the folder is synced so that the rename lasts (a folder that cannot be
/// synced is logged, the file is in place). On failure the temporary file
/// is removed and FileReplaceError is thrown; the old file stays as it was.
/// The folder must exist.
void writeFileAtomically(const std::filesystem::path& target, const std::vector<std::uint8_t>& bytes);
void writeFileAtomically(const std::filesystem::path& target, std::string_view text);

/// The whole file's bytes; throws std::system_error. A file of more than
/// `maxBytes` (a chosen file may be anything, /dev/zero included) is not
/// read further than that: std::system_error with EFBIG.
std::vector<std::uint8_t> readWholeFile(const std::filesystem::path& file,
                                        std::size_t maxBytes = static_cast<std::size_t>(-1));

}  // namespace nightdial
