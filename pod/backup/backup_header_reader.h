#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <optional>
#include <string>

namespace nightdial {

/// A member of the header as far as the checks need it: whether it is
/// there, the text when it is a string, the number when it is a
/// non-negative integer, and how to show it in a message.
struct BackupHeaderMember {
  bool present = false;
  std::optional<std::string> text;
  std::optional<std::uint64_t> number;
  /// The value as JSON for a message: a string quoted (and cut short), a
  /// number as written, "{...}" or "[...]" for a container.
  std::string shown;
};

/// The members of a backup header that the import reads. Members of any
/// other name are passed over without being kept.
struct BackupHeaderFields {
  BackupHeaderMember magic, formatVersion, appId, fileCount, keyFingerprint, payload;
  bool kdfIsObject = false;
  bool cipherIsObject = false;
  BackupHeaderMember kdfAlgorithm, kdfIterations, salt;
  BackupHeaderMember cipherAlgorithm, iv;
};

/// Reads the header's JSON from `json` as it streams, without building a
/// tree: the payload's text is taken over once, from the parser. Throws
/// std::runtime_error for text that is not JSON ("parse error ..."), that
/// is not an object ("the contents are not a JSON object") or that nests
/// deeper than a backup header can.
BackupHeaderFields readBackupHeader(std::istream& json);

}  // namespace nightdial
