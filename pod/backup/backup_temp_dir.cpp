/*
 * Ties a temporary folder to an object's lifetime: the constructor creates it, file() builds paths
 * inside it without creating anything, and the destructor deletes it.
 */
#include "pod/backup/backup_temp_dir.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "platform/log.h"

namespace nightdial {

BackupTempDir::BackupTempDir(std::string_view prefix) {
  const std::string pattern = (std::filesystem::temp_directory_path() / (std::string(prefix) + "XXXXXX")).string();
  // mkdtemp overwrites the six X's in place, so it needs a writable, NUL-terminated copy.
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (!mkdtemp(name.data()))
    throw std::runtime_error("Cannot create a temporary folder: " + std::string(std::strerror(errno)));
  _path = name.data();
}

BackupTempDir::~BackupTempDir() {
  std::error_code error;
  // The error_code overload reports file system errors without throwing, which in a destructor
  // would end the program.
  std::filesystem::remove_all(_path, error);
  if (error) debugLog("BackupTempDir", "could not remove " + _path.string() + ": " + error.message());
}

std::filesystem::path BackupTempDir::file(std::string_view name) const {
  // An embedded NUL is refused too, since system calls would read the name only up to it.
  if (name.empty() || name == "." || name == ".." || name.find('/') != std::string_view::npos ||
      name.find('\0') != std::string_view::npos)
    throw std::invalid_argument("The file name \"" + std::string(name) + "\" does not stay in the temporary folder.");
  return _path / std::string(name);
}

}  // namespace nightdial
