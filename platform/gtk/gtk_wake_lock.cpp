#include "platform/gtk/gtk_wake_lock.h"

#include "platform/log.h"

namespace nightdial {

GtkWakeLock::GtkWakeLock(GtkApplication* application, GtkWindow* window, std::string reason)
    : _application(GTK_APPLICATION(g_object_ref(application))),
      _window(window ? GTK_WINDOW(g_object_ref(window)) : nullptr),
      _reason(std::move(reason)) {
  // The inhibition is released while the application can still do it: after
  // its shutdown (the program ends, a SIGTERM) the inhibitor behind it is
  // gone, and releasing then would touch freed state.
  _shutdownHandler = g_signal_connect_swapped(_application, "shutdown", G_CALLBACK(+[](gpointer self) {
                                                auto* lock = static_cast<GtkWakeLock*>(self);
                                                lock->disable();
                                                lock->_shutDown = true;
                                              }),
                                              this);
}

GtkWakeLock::~GtkWakeLock() {
  disable();
  if (_shutdownHandler) g_signal_handler_disconnect(_application, _shutdownHandler);
  if (_window) g_object_unref(_window);
  g_object_unref(_application);
}

void GtkWakeLock::enable() {
  if (_cookie != 0 || _shutDown) return;
  _cookie = gtk_application_inhibit(_application, _window, GTK_APPLICATION_INHIBIT_IDLE, _reason.c_str());
  if (_cookie == 0) debugLog("GtkWakeLock", "enable: the session does not allow inhibiting idle");
}

void GtkWakeLock::disable() {
  if (_cookie == 0) return;
  gtk_application_uninhibit(_application, _cookie);
  _cookie = 0;
}

}  // namespace nightdial
