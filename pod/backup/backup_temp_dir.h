#pragma once

#include <filesystem>
#include <string_view>

namespace nightdial {

/// A folder of its own in the system's temporary directory, made with
/// mkdtemp (mode 0700, a name no one else can have taken) and removed with
/// everything in it when the object ends, whatever happened meanwhile.
class BackupTempDir {
 public:
  /// Makes "<temp>/<prefix>XXXXXX". Throws std::runtime_error when it cannot.
  explicit BackupTempDir(std::string_view prefix);
  ~BackupTempDir();
  BackupTempDir(const BackupTempDir&) = delete;
  BackupTempDir& operator=(const BackupTempDir&) = delete;

  const std::filesystem::path& path() const { return _path; }

  /// The path of `name` inside the folder. Throws std::invalid_argument for
  /// a name that would lead elsewhere (empty, ".", "..", or with a "/").
  std::filesystem::path file(std::string_view name) const;

 private:
  std::filesystem::path _path;
};

}  // namespace nightdial
