#include "app/services/clock_prefs.h"

#include <string>

#include "platform/log.h"
#include "platform/prefs_store.h"
#include "platform/services.h"

namespace nightdial {

namespace {

constexpr std::string_view owner = "ClockPrefs";

// Without a store the choices still work for this run; they are only not
// kept. That happens in tests that do not care and never in the program.
PrefsStore* store(std::string_view operation) {
  PrefsStore* prefs = services().prefs.get();
  if (!prefs) debugLog(owner, std::string(operation) + ": no preferences store; the choice is not kept");
  return prefs;
}

}  // namespace

ClockPrefs::ClockPrefs() {
  for (ClockOption option : allClockOptions) _options.emplace(option, true);
}

std::string ClockPrefs::keyOf(ClockOption option) { return "nightdial_" + std::string(name(option)); }

void ClockPrefs::load() {
  if (PrefsStore* prefs = store("load")) {
    for (ClockOption option : allClockOptions) {
      _options[option] = prefs->getBool(keyOf(option)).value_or(true);
    }
    const auto placeName = prefs->getString(placeKey);
    _place = placeName ? clockPlaceNamed(*placeName).value_or(ClockPlace::left) : ClockPlace::left;
  }
  notifyListeners();
}

void ClockPrefs::set(ClockOption option, bool value) {
  _options[option] = value;
  notifyListeners();
  // The store writes its file off the UI thread by itself, so this returns
  // at once.
  if (PrefsStore* prefs = store("set")) prefs->setBool(keyOf(option), value);
}

void ClockPrefs::setPlace(ClockPlace place) {
  _place = place;
  notifyListeners();
  if (PrefsStore* prefs = store("setPlace")) prefs->setString(placeKey, std::string(name(place)));
}

bool ClockPrefs::isLastFace(ClockOption option) const {
  switch (option) {
    case ClockOption::analog:
      return !(*this)[ClockOption::digital];
    case ClockOption::digital:
      return !(*this)[ClockOption::analog];
    default:
      return false;
  }
}

ClockPrefs& clockPrefs() {
  static ClockPrefs instance;
  return instance;
}

}  // namespace nightdial
