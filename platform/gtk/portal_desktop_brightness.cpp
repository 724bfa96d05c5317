/*
 * Works out whether the desktop wants light or dark and tells listeners when the answer changes.
 * The portal's color-scheme, read at construction and then updated by its SettingChanged signal,
 * decides when it states a preference; otherwise GTK's prefer-dark setting and then the theme
 * decide. Both kinds of change end in changed(), which asks brightness() again and compares the
 * result with _last. Construction blocks on the bus calls.
 */
#include "platform/gtk/portal_desktop_brightness.h"

#include <gtk/gtk.h>

#include <memory>
#include <string>

#include "platform/gtk/gtk_theme_name.h"
#include "platform/log.h"

namespace nightdial {
namespace {

constexpr const char* portalName = "org.freedesktop.portal.Desktop";
constexpr const char* portalPath = "/org/freedesktop/portal/desktop";
constexpr const char* settingsInterface = "org.freedesktop.portal.Settings";
constexpr const char* appearanceNamespace = "org.freedesktop.appearance";
constexpr const char* colorSchemeKey = "color-scheme";

struct VariantUnref {
  void operator()(GVariant* v) const { g_variant_unref(v); }
};
using VariantPtr = std::unique_ptr<GVariant, VariantUnref>;

struct ErrorFree {
  void operator()(GError* e) const { g_error_free(e); }
};
using ErrorPtr = std::unique_ptr<GError, ErrorFree>;

/// Older portals wrap the value of Read in a second variant; look through
/// any number of wrappers and accept the integer kinds a portal might send.
std::optional<unsigned> colorSchemeOf(GVariant* value) {
  // The pointer releases one reference at the end, so it takes its own and leaves the caller's
  // alone.
  VariantPtr current(g_variant_ref(value));
  while (g_variant_is_of_type(current.get(), G_VARIANT_TYPE_VARIANT)) {
    // The inner value is fetched with its own reference before reset() releases the wrapper that
    // holds it. A uint32 1 inside two variants takes two rounds and yields 1.
    current.reset(g_variant_get_variant(current.get()));
  }
  if (g_variant_is_of_type(current.get(), G_VARIANT_TYPE_UINT32)) return g_variant_get_uint32(current.get());
  if (g_variant_is_of_type(current.get(), G_VARIANT_TYPE_INT32)) {
    const gint32 v = g_variant_get_int32(current.get());
    // A negative number is no scheme; cast directly, -1 would turn into 4294967295.
    if (v >= 0) return static_cast<unsigned>(v);
  }
  return std::nullopt;
}

}  // namespace

PortalDesktopBrightness::PortalDesktopBrightness() : PortalDesktopBrightness(Options{}) {}

PortalDesktopBrightness::PortalDesktopBrightness(Options options) : _options(options) {
  // Read once, so a later change of the variable has no effect on this object.
  if (const char* variable = g_getenv("GTK_THEME")) _gtkThemeVariable = variable;
  if (_options.connection) {
    // A connection passed in gets a reference of its own, so the destructor can release either
    // kind in the same way.
    _connection = G_DBUS_CONNECTION(g_object_ref(_options.connection));
  } else {
    GError* raw = nullptr;
    _connection = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &raw);
    ErrorPtr error(raw);
    // Without a bus _portalValue stays empty, and GTK's settings alone decide.
    if (!_connection) debugLog("PortalDesktopBrightness", std::string("no session bus: ") + (error ? error->message : "?"));
  }
  if (_connection) {
    // Subscribe before reading, so that a change made between the two is not missed.
    _signal = g_dbus_connection_signal_subscribe(_connection, portalName, settingsInterface, "SettingChanged",
                                                 portalPath, appearanceNamespace, G_DBUS_SIGNAL_FLAGS_NONE,
                                                 &PortalDesktopBrightness::onSettingChanged, this, nullptr);
    _portalValue = readPortal();
  }
  watchGtkSetting();
  // Set once both sources are in place, so that the first later change is compared with the
  // starting answer; construction itself notifies nobody.
  _last = brightness();
}

PortalDesktopBrightness::~PortalDesktopBrightness() {
  // The handlers and the subscription carry a raw `this`, so they are taken off before the
  // references are dropped.
  if (_gtkSettings && _gtkHandler) g_signal_handler_disconnect(_gtkSettings, _gtkHandler);
  if (_gtkSettings && _themeNameHandler) g_signal_handler_disconnect(_gtkSettings, _themeNameHandler);
  if (_gtkSettings) g_object_unref(_gtkSettings);
  if (_connection && _signal) g_dbus_connection_signal_unsubscribe(_connection, _signal);
  if (_connection) g_object_unref(_connection);
}

std::optional<Brightness> PortalDesktopBrightness::fromColorScheme(unsigned value) {
  // 1 prefers dark; 2 prefers light; 0 states no preference.
  if (value == 1) return Brightness::dark;
  if (value == 2) return Brightness::light;
  // Any other number, such as 3, is treated like 0 and leaves the decision to GTK.
  return std::nullopt;
}

// The first source with an answer wins: with the portal at 2 a dark GTK theme still gives light,
// while at 0 the same theme gives dark.
Brightness PortalDesktopBrightness::brightness() const {
  if (_portalValue) {
    if (auto stated = fromColorScheme(*_portalValue)) return *stated;
  }
  if (!_gtkSettings) return Brightness::light;
  gboolean preferDark = FALSE;
  g_object_get(_gtkSettings, "gtk-application-prefer-dark-theme", &preferDark, nullptr);
  if (preferDark) return Brightness::dark;
  // A desktop without a portal says dark by choosing a dark GTK theme.
  gchar* themeName = nullptr;
  g_object_get(_gtkSettings, "gtk-theme-name", &themeName, nullptr);
  const bool darkTheme = isDarkGtkTheme(
      _gtkThemeVariable ? std::optional<std::string_view>(*_gtkThemeVariable) : std::nullopt,
      themeName ? themeName : "");
  // The property read returned a copy of the name, which is ours to free; only the bool outlives
  // it.
  g_free(themeName);
  return darkTheme ? Brightness::dark : Brightness::light;
}

std::optional<unsigned> PortalDesktopBrightness::readPortal() {
  // Without autoStart the call does not launch a portal service that is not running; it fails and
  // GTK's settings decide.
  const auto flags = _options.autoStart ? G_DBUS_CALL_FLAGS_NONE : G_DBUS_CALL_FLAGS_NO_AUTO_START;
  // ReadOne came with version 2 of the interface; older portals answer it
  // with UnknownMethod, and then Read gives the same value.
  for (const char* method : {"ReadOne", "Read"}) {
    GError* raw = nullptr;
    VariantPtr reply(g_dbus_connection_call_sync(_connection, portalName, portalPath, settingsInterface, method,
                                                 g_variant_new("(ss)", appearanceNamespace, colorSchemeKey),
                                                 G_VARIANT_TYPE("(v)"), flags, _options.timeoutMs, nullptr, &raw));
    ErrorPtr error(raw);
    if (reply) {
      // The reply is a tuple with one variant in it; child 0 is that variant, which
      // colorSchemeOf() unwraps.
      VariantPtr value(g_variant_get_child_value(reply.get(), 0));
      auto scheme = colorSchemeOf(value.get());
      if (!scheme) debugLog("PortalDesktopBrightness", "color-scheme is not a number");
      // A reply ends the search even if it holds no usable number, since Read would give the same
      // value.
      return scheme;
    }
    const bool unknownMethod = g_error_matches(error.get(), G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_METHOD);
    // Only an unknown method is worth a second try. Another error, such as a timeout, returns at
    // once, so that the caller does not wait a second time.
    if (!unknownMethod) {
      debugLog("PortalDesktopBrightness", std::string(method) + ": " + error->message);
      return std::nullopt;
    }
  }
  // Neither method is known, so the portal counts as stating nothing.
  return std::nullopt;
}

void PortalDesktopBrightness::watchGtkSetting() {
  // Without a display there are no GTK settings; the answer is then light.
  GtkSettings* settings = gdk_display_get_default() ? gtk_settings_get_default() : nullptr;
  if (!settings) return;
  _gtkSettings = G_OBJECT(g_object_ref(settings));
  _gtkHandler = g_signal_connect(_gtkSettings, "notify::gtk-application-prefer-dark-theme",
                                 G_CALLBACK(&PortalDesktopBrightness::onGtkSettingChanged), this);
  _themeNameHandler = g_signal_connect(_gtkSettings, "notify::gtk-theme-name",
                                       G_CALLBACK(&PortalDesktopBrightness::onGtkSettingChanged), this);
}

// Compares the final answer, not its source: a portal going from 0 to 2 over a light GTK theme
// stays light and notifies nobody.
void PortalDesktopBrightness::changed() {
  const Brightness now = brightness();
  if (now == _last) return;
  _last = now;
  notifyListeners();
}

void PortalDesktopBrightness::onSettingChanged(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                                               const gchar*, GVariant* parameters, gpointer data) {
  auto* self = static_cast<PortalDesktopBrightness*>(data);
  // The type is checked first because g_variant_get() requires its format to match the value.
  if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(ssv)"))) return;
  const gchar* ns = nullptr;
  const gchar* key = nullptr;
  GVariant* raw = nullptr;
  // The two strings are borrowed from `parameters`, while the variant comes with a reference that
  // VariantPtr takes over.
  g_variant_get(parameters, "(&s&sv)", &ns, &key, &raw);
  VariantPtr value(raw);
  // The subscription filters by namespace only, so signals for other appearance keys arrive here
  // too.
  if (g_strcmp0(ns, appearanceNamespace) != 0 || g_strcmp0(key, colorSchemeKey) != 0) return;
  // A value that cannot be read leaves the last known one standing.
  if (auto scheme = colorSchemeOf(value.get())) self->_portalValue = scheme;
  self->changed();
}

void PortalDesktopBrightness::onGtkSettingChanged(GObject*, GParamSpec*, gpointer data) {
  auto* self = static_cast<PortalDesktopBrightness*>(data);
  // The portal, when it states a preference, has the last word; GTK's
  // settings only matter without it (brightness() says which).
  self->changed();
}

}  // namespace nightdial
