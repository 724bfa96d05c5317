/*
 * Holds the installed services in one static optional, which every accessor reads. Nothing here
 * locks, so the set must not be exchanged while another thread uses it.
 */
#include "platform/services.h"

#include <stdexcept>
#include <string>

#include "platform/desktop_brightness.h"

namespace nightdial {
namespace {

std::optional<Services>& installed() {
  static std::optional<Services> set;
  return set;
}

void requireComplete(const Services& set) {
  const auto require = [](bool present, const char* name) {
    if (!present) throw std::invalid_argument(std::string("services: no ") + name);
  };
  require(set.prefs != nullptr, "preferences store");
  require(set.screens != nullptr, "screen information");
  require(set.urlLauncher != nullptr, "URL launcher");
  require(set.windowManager != nullptr, "window manager");
  require(set.wakeLock != nullptr, "wake lock");
  require(set.brightness != nullptr, "desktop brightness");
}

}  // namespace

void installServices(Services set) { exchangeServices(std::move(set)); }

std::optional<Services> exchangeServices(std::optional<Services> set) {
  // Checked before the installed set is touched, so a throw leaves that set in place.
  if (set) requireComplete(*set);
  std::optional<Services> previous = std::move(installed());
  // Needed even when set is empty: a moved-from optional still counts as filled, and services()
  // would then return a set of null pointers.
  installed() = std::move(set);
  return previous;
}

// The reference points into the static optional, so it must not be kept across an exchange.
const Services& services() {
  const auto& set = installed();
  if (!set) throw std::logic_error("services used before any were installed");
  return *set;
}

PrefsStore& prefsStore() { return *services().prefs; }

DesktopBrightness& desktopBrightness() { return *services().brightness; }

}  // namespace nightdial
