#pragma once

#include <optional>

namespace nightdial {

/// The user's choice to skip the login page at start-up, and whether the
/// choice is offered at all in this run. Process-wide; UI thread only.
class SolidSkipLogin {
 public:
  /// The stored choice.
  static constexpr const char* key = "hearthkit.skipLogin";

  /// Only the first call in a run decides; later calls answer false. With
  /// the Continue button shown or `defaultSkip` true, the skip feature is on
  /// for the run: the stored choice (absent: `defaultSkip`) is answered.
  /// Otherwise false, and the feature stays off.
  static bool atStartup(bool defaultSkip, bool continueVisible);

  /// Changes the choice; stored only when it differs from the app's default.
  static void setSkipping(bool value);

  /// Whether the skip feature is on for this run (the default was recorded).
  static bool featureActive() { return _defaultSkip.has_value(); }
  static bool skipping() { return _skipping; }
  /// The app's default for this run; none while the feature is off.
  static std::optional<bool> defaultSkip() { return _defaultSkip; }

  /// Forgets the run's decision (tests).
  static void resetForTests();

 private:
  static inline bool _ranAtStartup = false;
  static inline std::optional<bool> _defaultSkip;
  static inline bool _skipping = false;
};

}  // namespace nightdial
