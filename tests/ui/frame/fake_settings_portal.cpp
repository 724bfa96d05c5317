/*
 * Answers D-Bus settings calls for one number from a thread with its own GLib context and
 * connection. The constructor starts run() and waits up to five seconds for word that the bus name
 * is gained or lost, or that there is no bus. Calls arrive in onMethodCall on that thread, while
 * the two emitting methods send signals from the caller's thread over the same connection, so the
 * value and the counter are atomic. The destructor ends the loop, and run() takes everything down
 * on its own thread before the join.
 */
#include "tests/ui/frame/fake_settings_portal.h"

#include <chrono>
#include <string>

namespace nightdial::test {
namespace {

// ReadOne is listed even when the options turn it off, so onMethodCall has to refuse it. GDBus
// checks a call's arguments against these types before passing it on.
const char* const introspection = R"(
<node>
  <interface name="org.freedesktop.portal.Settings">
    <method name="Read">
      <arg type="s" name="namespace" direction="in"/>
      <arg type="s" name="key" direction="in"/>
      <arg type="v" name="value" direction="out"/>
    </method>
    <method name="ReadOne">
      <arg type="s" name="namespace" direction="in"/>
      <arg type="s" name="key" direction="in"/>
      <arg type="v" name="value" direction="out"/>
    </method>
    <signal name="SettingChanged">
      <arg type="s" name="namespace"/>
      <arg type="s" name="key"/>
      <arg type="v" name="value"/>
    </signal>
  </interface>
</node>)";

}  // namespace

FakeSettingsPortal::FakeSettingsPortal(Options options) : _options(options), _value(options.colorScheme) {
  _thread = std::thread([this] { run(); });
  std::unique_lock lock(_mutex);
  // The predicate covers a thread that reports before this wait begins. A timeout raises no error,
  // so a test learns from running() whether the name was gained.
  _ready.wait_for(lock, std::chrono::seconds(5), [this] { return _started; });
}

FakeSettingsPortal::~FakeSettingsPortal() {
  if (_loop) {
    // The quit is queued on the thread's context because g_main_loop_run marks the loop as running
    // when it starts: a direct quit just before that would be lost and the join would hang.
    g_main_context_invoke(_context, +[](gpointer loop) -> gboolean {
      g_main_loop_quit(static_cast<GMainLoop*>(loop));
      return G_SOURCE_REMOVE;
    }, _loop);
  }
  if (_thread.joinable()) _thread.join();
}

void FakeSettingsPortal::run() {
  _context = g_main_context_new();
  // GDBus delivers method calls and name callbacks to the context that is the thread's default at
  // registration, so this must come before both.
  g_main_context_push_thread_default(_context);
  _loop = g_main_loop_new(_context, FALSE);

  gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  _connection = address ? g_dbus_connection_new_for_address_sync(
                              address,
                              static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                                G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
                              nullptr, nullptr, nullptr)
                        : nullptr;
  g_free(address);
  if (_connection) {
    GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(introspection, nullptr);
    static const GDBusInterfaceVTable vtable{&FakeSettingsPortal::onMethodCall, nullptr, nullptr, {}};
    _registration = g_dbus_connection_register_object(_connection, "/org/freedesktop/portal/desktop",
                                                      node->interfaces[0], &vtable, this, nullptr, nullptr);
    g_dbus_node_info_unref(node);
    _owner = g_bus_own_name_on_connection(
        _connection, "org.freedesktop.portal.Desktop", G_BUS_NAME_OWNER_FLAGS_NONE,
        +[](GDBusConnection*, const gchar*, gpointer self) {
          auto* portal = static_cast<FakeSettingsPortal*>(self);
          // Set before _started, so that running() is already right when the constructor wakes.
          portal->_owned = true;
          {
            std::lock_guard lock(portal->_mutex);
            portal->_started = true;
          }
          portal->_ready.notify_all();
        },
        +[](GDBusConnection*, const gchar*, gpointer self) {
          // This callback also runs when the name can't be had at first, so the constructor need
          // not sit out its timeout.
          auto* portal = static_cast<FakeSettingsPortal*>(self);
          portal->_owned = false;
          {
            std::lock_guard lock(portal->_mutex);
            portal->_started = true;
          }
          portal->_ready.notify_all();
        },
        this, nullptr);
  } else {
    std::lock_guard lock(_mutex);
    _started = true;
    _ready.notify_all();
  }

  g_main_loop_run(_loop);

  if (_owner) g_bus_unown_name(_owner);
  if (_registration) g_dbus_connection_unregister_object(_connection, _registration);
  if (_connection) {
    g_dbus_connection_flush_sync(_connection, nullptr, nullptr);
    g_dbus_connection_close_sync(_connection, nullptr, nullptr);
    g_object_unref(_connection);
  }
  // Let the unown and close finish their work on this context.
  while (g_main_context_iteration(_context, FALSE)) {
  }
  g_main_loop_unref(_loop);
  g_main_context_pop_thread_default(_context);
  g_main_context_unref(_context);
}

void FakeSettingsPortal::onMethodCall(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                                      const gchar* method, GVariant* parameters, GDBusMethodInvocation* invocation,
                                      gpointer data) {
  auto* self = static_cast<FakeSettingsPortal*>(data);
  const std::string name = method;
  // Refused before the count goes up: a client that tries ReadOne and falls back to Read adds one
  // to reads(), not two.
  if (name == "ReadOne" && !self->_options.readOne) {
    g_dbus_method_invocation_return_error(invocation, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_METHOD,
                                          "No such method ReadOne");
    return;
  }
  const gchar* ns = nullptr;
  const gchar* key = nullptr;
  g_variant_get(parameters, "(&s&s)", &ns, &key);
  ++self->_reads;
  if (!self->_options.hasKey || g_strcmp0(ns, "org.freedesktop.appearance") != 0 ||
      g_strcmp0(key, "color-scheme") != 0) {
    g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.portal.Error.NotFound",
                                               "Requested setting not found");
    return;
  }
  // For a value of 1, ReadOne answers a variant holding uint32 1 and Read a variant holding that
  // variant, as the (v) reply wraps once for both.
  GVariant* value = g_variant_new_uint32(self->_value);
  if (name == "Read") value = g_variant_new_variant(value);
  g_dbus_method_invocation_return_value(invocation, g_variant_new("(v)", value));
}

void FakeSettingsPortal::setColorScheme(unsigned value) {
  // Stored before the signal goes out, so a client that reads again on SettingChanged gets the new
  // value.
  _value = value;
  g_dbus_connection_emit_signal(_connection, nullptr, "/org/freedesktop/portal/desktop",
                                "org.freedesktop.portal.Settings", "SettingChanged",
                                g_variant_new("(ssv)", "org.freedesktop.appearance", "color-scheme",
                                              g_variant_new_uint32(value)),
                                nullptr);
  g_dbus_connection_flush_sync(_connection, nullptr, nullptr);
}

// Leaves _value alone, so a later read still answers the same colour scheme.
void FakeSettingsPortal::emitOtherSetting() {
  g_dbus_connection_emit_signal(_connection, nullptr, "/org/freedesktop/portal/desktop",
                                "org.freedesktop.portal.Settings", "SettingChanged",
                                g_variant_new("(ssv)", "org.freedesktop.appearance", "accent-color",
                                              g_variant_new_uint32(1)),
                                nullptr);
  g_dbus_connection_flush_sync(_connection, nullptr, nullptr);
}

}  // namespace nightdial::test
