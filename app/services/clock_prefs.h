#pragma once

#include <map>

#include "app/models/clock_option.h"
#include "app/models/clock_place.h"
#include "platform/notifier.h"

namespace nightdial {

class PrefsStore;

/// The clock's display choices, shared by every clock page. Listeners are
/// told after each change, before the change is stored. The store is the
/// one in `services().prefs`, looked up at each read or write so that a
/// test can install its own.
class ClockPrefs : public Notifier {
 public:
  /// Every option on, the place `left`.
  ClockPrefs();

  /// The option's current value.
  bool operator[](ClockOption option) const { return _options.at(option); }
  /// All eight options, in declaration order.
  const std::map<ClockOption, bool>& options() const { return _options; }
  /// Where the desktop clock opens.
  ClockPlace place() const { return _place; }

  /// Replaces every choice by the stored one (a missing value, or one of
  /// another kind, gives the default) and then notifies once.
  void load();
  /// Changes one choice, notifies, then stores it; also when it is unchanged.
  void set(ClockOption option, bool value);
  /// Changes the desktop clock's place, notifies, then stores its name.
  void setPlace(ClockPlace place);

  /// Whether switching `option` off must be refused because no clock face
  /// would be left: `analog` while `digital` is off, and the other way round.
  bool isLastFace(ClockOption option) const;

  /// The store key of an option ("nightdial_seconds").
  static std::string keyOf(ClockOption option);
  static constexpr const char* placeKey = "nightdial_desktopClockPlace";

 private:
  std::map<ClockOption, bool> _options;
  ClockPlace _place = ClockPlace::left;
};

/// The one instance for the whole run, created on first use.
ClockPrefs& clockPrefs();

}  // namespace nightdial
