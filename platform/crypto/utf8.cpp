#include "platform/crypto/utf8.h"

#include <glib.h>

namespace nightdial {
namespace {

std::string repairSegment(std::string_view segment) {
  if (segment.empty()) return {};
  if (g_utf8_validate(segment.data(), static_cast<gssize>(segment.size()), nullptr))
    return std::string(segment);
  gchar* repaired = g_utf8_make_valid(segment.data(), static_cast<gssize>(segment.size()));
  std::string out(repaired);
  g_free(repaired);
  return out;
}

}  // namespace

// GLib does the repair; it counts a NUL byte as malformed, so the text is
// repaired piece by piece between NUL bytes, which are valid UTF-8 and kept.
std::string toValidUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  std::size_t start = 0;
  while (true) {
    const std::size_t nul = bytes.find('\0', start);
    out += repairSegment(bytes.substr(start, nul == std::string_view::npos ? std::string_view::npos : nul - start));
    if (nul == std::string_view::npos) break;
    out += '\0';
    start = nul + 1;
  }
  return out;
}

}  // namespace nightdial
