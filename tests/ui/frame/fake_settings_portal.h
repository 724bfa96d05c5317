#pragma once

#include <gio/gio.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace nightdial::test {

/// A tiny XDG settings portal on the session bus: it owns the name
/// org.freedesktop.portal.Desktop and exports org.freedesktop.portal.Settings
/// at /org/freedesktop/portal/desktop with one value, org.freedesktop.appearance
/// color-scheme. It runs on a thread and a connection of its own, as the real
/// portal is another process.
class FakeSettingsPortal {
 public:
  struct Options {
    unsigned colorScheme = 0;
    /// Whether it knows ReadOne (version 2); without it, Read answers with
    /// the value wrapped twice, as old portals do.
    bool readOne = true;
    /// Whether it holds the appearance key at all.
    bool hasKey = true;
  };

  explicit FakeSettingsPortal(Options options);
  ~FakeSettingsPortal();
  FakeSettingsPortal(const FakeSettingsPortal&) = delete;
  FakeSettingsPortal& operator=(const FakeSettingsPortal&) = delete;

  /// Whether it owns the portal's name.
  bool running() const { return _owned; }
  /// Changes the value and emits SettingChanged, as the desktop does.
  void setColorScheme(unsigned value);
  /// Emits SettingChanged for another key of the namespace.
  void emitOtherSetting();
  /// How many Read and ReadOne calls it has answered.
  int reads() const { return _reads; }

 private:
  void run();
  static void onMethodCall(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                           GVariant* parameters, GDBusMethodInvocation* invocation, gpointer self);

  Options _options;
  std::atomic<unsigned> _value;
  std::atomic<int> _reads{0};
  GMainContext* _context = nullptr;
  GMainLoop* _loop = nullptr;
  GDBusConnection* _connection = nullptr;
  guint _registration = 0;
  guint _owner = 0;
  std::atomic<bool> _owned{false};
  std::mutex _mutex;
  std::condition_variable _ready;
  bool _started = false;
  std::thread _thread;
};

}  // namespace nightdial::test
