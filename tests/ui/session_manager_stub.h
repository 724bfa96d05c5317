/*
 * Answers inhibit, uninhibit and query calls over D-Bus on a worker thread and records them for a
 * test to read. The constructor starts the worker and returns only once the bus name is gained or
 * refused, so owned() is settled from then on. Calls arrive in onCall, which changes the list and
 * the counters under the mutex; the getters take the same mutex and return copies. The destructor
 * stops the loop, and the worker withdraws its name and object before it ends.
 */
#pragma once

#include <gio/gio.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace nightdial::test {

// The private desktop of the tests has no session manager, so this stands in
// for one on the session bus: the GNOME session manager's inhibit calls,
// served from a thread of its own because GTK calls Inhibit synchronously
// from the main thread.
class SessionManagerStub {
 public:
  // An inhibition still in force: it is added by Inhibit and leaves the list when Uninhibit names
  // its cookie.
  struct Inhibition {
    guint cookie;
    std::string appId;
    guint32 xid;
    std::string reason;
    guint flags;
  };

  SessionManagerStub() {
    _thread = std::thread([this] { run(); });
    std::unique_lock lock(_mutex);
    // The condition is tested before sleeping, so an outcome settled before this lock was taken is
    // not missed.
    _ready.wait(lock, [this] { return _state != State::starting; });
  }
  ~SessionManagerStub() {
    // run() sets the loop before it settles the state, and the constructor waited for that, so the
    // pointer is valid here. The join keeps the members alive until the worker has finished with
    // them.
    g_main_loop_quit(_loop);
    _thread.join();
  }

  bool owned() const {
    std::lock_guard lock(_mutex);
    return _state == State::owned;
  }
  std::vector<Inhibition> inhibitions() const {
    std::lock_guard lock(_mutex);
    return _inhibitions;
  }
  int inhibitCalls() const {
    std::lock_guard lock(_mutex);
    return _inhibitCalls;
  }
  int uninhibitCalls() const {
    std::lock_guard lock(_mutex);
    return _uninhibitCalls;
  }

 private:
  enum class State { starting, owned, failed };

  void run() {
    GMainContext* context = g_main_context_new();
    // GDBus delivers calls and name callbacks to the context that is the thread's default at
    // registration, so this must come first. On the main context, a synchronous Inhibit from the
    // main thread would wait for a reply that thread could not give.
    g_main_context_push_thread_default(context);
    _loop = g_main_loop_new(context, FALSE);
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    // The argument types must agree with the format strings in onCall; GDBus rejects calls with
    // another signature before they get there.
    static const char* xml =
        "<node><interface name='org.gnome.SessionManager'>"
        "<method name='Inhibit'><arg type='s' direction='in'/><arg type='u' direction='in'/>"
        "<arg type='s' direction='in'/><arg type='u' direction='in'/><arg type='u' direction='out'/></method>"
        "<method name='Uninhibit'><arg type='u' direction='in'/></method>"
        "<method name='IsInhibited'><arg type='u' direction='in'/><arg type='b' direction='out'/></method>"
        "</interface></node>";
    GDBusNodeInfo* info = g_dbus_node_info_new_for_xml(xml, nullptr);
    static const GDBusInterfaceVTable vtable = {&SessionManagerStub::onCall, nullptr, nullptr, {}};
    guint object = 0, name = 0;
    if (bus) {
      // The object is registered before the name is requested, so a client that sees the name also
      // finds the object.
      object = g_dbus_connection_register_object(bus, "/org/gnome/SessionManager", info->interfaces[0], &vtable, this,
                                                 nullptr, nullptr);
      name = g_bus_own_name_on_connection(
          bus, "org.gnome.SessionManager", G_BUS_NAME_OWNER_FLAGS_NONE,
          [](GDBusConnection*, const gchar*, gpointer self) {
            static_cast<SessionManagerStub*>(self)->settle(State::owned);
          },
          [](GDBusConnection*, const gchar*, gpointer self) {
            static_cast<SessionManagerStub*>(self)->settle(State::failed);
          },
          this, nullptr);
    } else {
      settle(State::failed);
    }
    // The name callbacks run from this loop, so with a bus the constructor is released only after
    // it has started.
    g_main_loop_run(_loop);
    if (name) g_bus_unown_name(name);
    if (object) g_dbus_connection_unregister_object(bus, object);
    if (bus) g_object_unref(bus);
    g_dbus_node_info_unref(info);
    // Handles what the cleanup has queued before the context goes away.
    while (g_main_context_iteration(context, FALSE)) {
    }
    g_main_loop_unref(_loop);
    g_main_context_pop_thread_default(context);
    g_main_context_unref(context);
  }

  void settle(State state) {
    std::lock_guard lock(_mutex);
    // The first outcome stands: if the name is gained and later lost, owned() stays true.
    if (_state == State::starting) _state = state;
    _ready.notify_all();
  }

  static void onCall(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                     GVariant* parameters, GDBusMethodInvocation* invocation, gpointer data) {
    auto* self = static_cast<SessionManagerStub*>(data);
    std::lock_guard lock(self->_mutex);
    const std::string m = method;
    if (m == "Inhibit") {
      const gchar* appId = nullptr;
      const gchar* reason = nullptr;
      guint32 xid = 0;
      guint flags = 0;
      // The two strings are borrowed from the parameters; the record below makes its own copies.
      g_variant_get(parameters, "(&su&su)", &appId, &xid, &reason, &flags);
      ++self->_inhibitCalls;
      // Cookies count up from 41 and are not reused after an Uninhibit. The record is stored
      // before the reply, so a caller that has its cookie can already find it.
      const guint cookie = ++self->_nextCookie;
      self->_inhibitions.push_back({cookie, appId, xid, reason, flags});
      g_dbus_method_invocation_return_value(invocation, g_variant_new("(u)", cookie));
    } else if (m == "Uninhibit") {
      guint cookie = 0;
      g_variant_get(parameters, "(u)", &cookie);
      ++self->_uninhibitCalls;
      // An unknown cookie removes nothing, but the call is still counted and answered.
      std::erase_if(self->_inhibitions, [cookie](const Inhibition& i) { return i.cookie == cookie; });
      g_dbus_method_invocation_return_value(invocation, nullptr);
    } else {
      guint flags = 0;
      g_variant_get(parameters, "(u)", &flags);
      bool any = false;
      // One shared bit is enough: held flags of 12 answer true for 4 and false for 1.
      for (const auto& i : self->_inhibitions) any = any || (i.flags & flags);
      g_dbus_method_invocation_return_value(invocation, g_variant_new("(b)", any));
    }
  }

  // Started in the constructor's body, when the members below, which run() uses, are already
  // initialised.
  std::thread _thread;
  GMainLoop* _loop = nullptr;
  mutable std::mutex _mutex;
  std::condition_variable _ready;
  State _state = State::starting;
  std::vector<Inhibition> _inhibitions;
  guint _nextCookie = 40;
  int _inhibitCalls = 0;
  int _uninhibitCalls = 0;
};

}  // namespace nightdial::test
