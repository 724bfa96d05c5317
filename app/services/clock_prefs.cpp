/*
 * Holds the display choices in memory and passes changes on to the preferences store. Before
 * load() runs, readers see the defaults. A listener called from a setter already reads the new
 * value here, while the store still has the old one.
 */
#include "app/services/clock_prefs.h"

#include <string>

#include "platform/prefs_store.h"
#include "platform/services.h"

namespace nightdial {

namespace {

PrefsStore& store() { return *services().prefs; }

}  // namespace

ClockPrefs::ClockPrefs() {
  // Every option needs an entry, because operator[] reads with at(), which throws for a missing
  // key.
  for (ClockOption option : allClockOptions) _options.emplace(option, true);
}

std::string ClockPrefs::keyOf(ClockOption option) { return "nightdial_" + std::string(name(option)); }

void ClockPrefs::load() {
  PrefsStore& prefs = store();
  for (ClockOption option : allClockOptions) {
    _options[option] = prefs.getBool(keyOf(option)).value_or(true);
  }
  const auto placeName = prefs.getString(placeKey);
  _place = placeName ? clockPlaceNamed(*placeName).value_or(ClockPlace::left) : ClockPlace::left;
  notifyListeners();
}

void ClockPrefs::set(ClockOption option, bool value) {
  _options[option] = value;
  notifyListeners();
  // The store writes its file off the UI thread by itself, so this returns
  // at once.
  store().setBool(keyOf(option), value);
}

void ClockPrefs::setPlace(ClockPlace place) {
  _place = place;
  notifyListeners();
  store().setString(placeKey, std::string(name(place)));
}

// Looks only at the other face, whatever the option's own value; set() does not ask this, so
// callers must.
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
