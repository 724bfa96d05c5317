#include "platform/backup_file_limit.h"

#include <charconv>
#include <string>

#include "platform/settings.h"

namespace nightdial::settings {

std::size_t backupMaxBytes() {
  constexpr std::size_t fallback = std::size_t{1} << 30;
  const std::string text = value("NIGHTDIAL_BACKUP_MAX_BYTES", "");
  std::size_t bytes = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), bytes);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || bytes == 0) return fallback;
  return bytes;
}

}  // namespace nightdial::settings
