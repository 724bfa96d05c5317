#include "pod/backup/backup_entry_path.h"

#include <vector>

#include "pod/base/utf8.h"

namespace nightdial {
namespace {

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

/// The segment with its %XX escapes decoded; an escape that is not one
/// stays as it is.
std::string percentDecoded(std::string_view segment) {
  std::string out;
  for (std::size_t i = 0; i < segment.size(); ++i) {
    if (segment[i] == '%' && i + 2 < segment.size()) {
      const int high = hexValue(segment[i + 1]);
      const int low = hexValue(segment[i + 2]);
      if (high >= 0 && low >= 0) {
        out.push_back(static_cast<char>(high * 16 + low));
        i += 2;
        continue;
      }
    }
    out.push_back(segment[i]);
  }
  return out;
}

bool hasControlCharacter(std::string_view text) {
  for (const char c : text) {
    // Where char is signed, UTF-8 bytes from 0x80 up would be negative and count as control
    // characters without the cast.
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7f) return true;
  }
  return false;
}

}  // namespace

std::optional<std::string> backupPathProblem(std::string_view path) {
  const std::string quoted = "\"" + std::string(path) + "\"";
  if (path.empty()) return "The backup entry's path is empty.";
  // This message and the next leave the path out; later ones can quote it, since it is by then
  // known to be UTF-8 without control characters.
  if (!isValidUtf8(path)) return "The backup entry's path is not UTF-8 text.";
  if (hasControlCharacter(path)) return "The backup entry's path holds a control character.";
  if (path.front() == '/') return "The backup entry's path " + quoted + " is absolute.";
  if (path.find('\\') != std::string_view::npos)
    return "The backup entry's path " + quoted + " holds a backslash.";
  std::size_t start = 0;
  while (true) {
    const std::size_t end = path.find('/', start);
    // A trailing slash gives a last, empty segment ("a/" yields "a" and ""), so it is refused as
    // well.
    const std::string_view segment = path.substr(start, end == std::string_view::npos ? end : end - start);
    const std::string decoded = percentDecoded(segment);
    if (segment.empty()) return "The backup entry's path " + quoted + " holds an empty segment.";
    // Compared after decoding, so "%2e%2e" and ".%2e" are both caught as ".."; the message shows
    // the segment as written.
    if (decoded == "." || decoded == "..")
      return "The backup entry's path " + quoted + " leaves its folder (\"" + std::string(segment) + "\").";
    if (decoded.find('/') != std::string::npos || decoded.find('\\') != std::string::npos ||
        hasControlCharacter(decoded))
      return "The backup entry's path " + quoted + " holds an encoded separator or control character.";
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return std::nullopt;
}

std::string lastPathSegment(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

}  // namespace nightdial
