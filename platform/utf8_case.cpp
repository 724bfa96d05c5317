/*
 * Lowers text through GLib when it is valid UTF-8, which g_utf8_strdown requires, and otherwise
 * falls back to a byte loop that touches only A-Z.
 */
#include "platform/utf8_case.h"

#include <glib.h>

namespace nightdial {

std::string utf8ToLower(std::string_view text) {
  if (!g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) return asciiToLower(text);
  gchar* lower = g_utf8_strdown(text.data(), static_cast<gssize>(text.size()));
  std::string out(lower);
  g_free(lower);
  return out;
}

std::string asciiToLower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

}  // namespace nightdial
