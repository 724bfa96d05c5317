#pragma once

#include <gtk/gtk.h>

#include <string>

#include "platform/wake_lock.h"

namespace nightdial {

/// Keeps the screen awake by inhibiting the session's idle handling through
/// the GtkApplication (the session manager or the inhibit portal).
class GtkWakeLock final : public WakeLock {
 public:
  /// `reason` is what the session may show the user about the inhibition.
  GtkWakeLock(GtkApplication* application, GtkWindow* window, std::string reason = "Showing the clock");
  ~GtkWakeLock() override;
  GtkWakeLock(const GtkWakeLock&) = delete;
  GtkWakeLock& operator=(const GtkWakeLock&) = delete;

  /// Holds one inhibition however often it is called.
  void enable() override;
  /// Releases the inhibition; harmless when none is held.
  void disable() override;
  /// Whether the session granted the inhibition.
  bool enabled() const override { return _cookie != 0; }

 private:
  GtkApplication* _application;
  GtkWindow* _window;
  std::string _reason;
  guint _cookie = 0;
  /// The application's shutdown, which ends what an inhibition needs.
  gulong _shutdownHandler = 0;
  bool _shutDown = false;
};

}  // namespace nightdial
