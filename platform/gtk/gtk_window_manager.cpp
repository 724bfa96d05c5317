#include "platform/gtk/gtk_window_manager.h"

#include <algorithm>
#include <cmath>

#include "platform/log.h"

namespace nightdial {

namespace {

// How long a move or resize request may stay unanswered before a configure
// event that disagrees with it wins: the window manager may have adjusted or
// refused it (size constraints, full screen).
constexpr auto answerTimeout = std::chrono::seconds(1);

// Rounds to the nearest pixel, halves away from zero: 10.5 gives 11 and -10.5 gives -11.
int toPixels(double value) { return static_cast<int>(std::lround(value)); }

GdkWindowEdge gdkEdge(ResizeEdge edge) {
  switch (edge) {
    case ResizeEdge::top: return GDK_WINDOW_EDGE_NORTH;
    case ResizeEdge::bottom: return GDK_WINDOW_EDGE_SOUTH;
    case ResizeEdge::left: return GDK_WINDOW_EDGE_WEST;
    case ResizeEdge::right: return GDK_WINDOW_EDGE_EAST;
    case ResizeEdge::topLeft: return GDK_WINDOW_EDGE_NORTH_WEST;
    case ResizeEdge::topRight: return GDK_WINDOW_EDGE_NORTH_EAST;
    case ResizeEdge::bottomLeft: return GDK_WINDOW_EDGE_SOUTH_WEST;
    case ResizeEdge::bottomRight: return GDK_WINDOW_EDGE_SOUTH_EAST;
  }
  // Reached only by a value outside the enumerators; the function must still return an edge.
  return GDK_WINDOW_EDGE_SOUTH_EAST;
}

}  // namespace

GtkWindowManager::GtkWindowManager(GtkWindow* window) : _window(GTK_WINDOW(g_object_ref(window))) {
  // This is the baseline for configured(): a first configure event with the same geometry notifies
  // nobody.
  gtk_window_get_position(_window, &_lastLeft, &_lastTop);
  gtk_window_get_size(_window, &_lastWidth, &_lastHeight);
  // A window that is not realized has no GdkWindow yet; _fullScreen then stays false until a
  // window-state event says otherwise.
  if (GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(_window))) {
    _fullScreen = (gdk_window_get_state(gdk) & GDK_WINDOW_STATE_FULLSCREEN) != 0;
  }
  // Configure events reach the widget only if its GdkWindow has this mask set.
  gtk_widget_add_events(GTK_WIDGET(_window), GDK_STRUCTURE_MASK);
  g_signal_connect(_window, "configure-event", G_CALLBACK(&GtkWindowManager::onConfigure), this);
  g_signal_connect(_window, "window-state-event", G_CALLBACK(&GtkWindowManager::onWindowState), this);
}

GtkWindowManager::~GtkWindowManager() {
  // By data rather than by id: a destroyed window has dropped its handlers
  // already, and this form then quietly finds none.
  g_signal_handlers_disconnect_by_data(_window, this);
  // The window can outlive this object, so its style context has to give up the provider, or the
  // colour would stay.
  if (_background) {
    gtk_style_context_remove_provider(gtk_widget_get_style_context(GTK_WIDGET(_window)),
                                      GTK_STYLE_PROVIDER(_background));
    g_object_unref(_background);
  }
  g_object_unref(_window);
}

Rect GtkWindowManager::bounds() const {
  int left = 0, top = 0;
  gtk_window_get_position(_window, &left, &top);
  Rect r{static_cast<double>(left), static_cast<double>(top), 0, 0};
  // Position and size are overridden separately, since one may be answered while the other is
  // still pending.
  if (_pendingPosition) {
    r.left = _pendingPosition->first;
    r.top = _pendingPosition->second;
  }
  const Size s = size();
  r.width = s.width;
  r.height = s.height;
  return r;
}

Size GtkWindowManager::size() const {
  if (_pendingSize) return {_pendingSize->first, _pendingSize->second};
  int width = 0, height = 0;
  gtk_window_get_size(_window, &width, &height);
  return {static_cast<double>(width), static_cast<double>(height)};
}

Size GtkWindowManager::frameDecorations() const {
  GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(_window));
  if (!gdk || !gtk_widget_get_mapped(GTK_WIDGET(_window))) return {};
  GdkRectangle frame{};
  gdk_window_get_frame_extents(gdk, &frame);
  const int width = gdk_window_get_width(gdk), height = gdk_window_get_height(gdk);
  if (frame.width < width || frame.height < height) return {};
  return {static_cast<double>(frame.width - width), static_cast<double>(frame.height - height)};
}

void GtkWindowManager::setBounds(const Rect& bounds) {
  requestPosition(bounds.left, bounds.top);
  requestSize(bounds.width, bounds.height);
}

void GtkWindowManager::setSize(const Size& size) { requestSize(size.width, size.height); }

void GtkWindowManager::requestPosition(double left, double top) {
  const int x = toPixels(left), y = toPixels(top);
  // Stores the rounded values, so a read gives the whole pixels GTK was asked for: 10.4 and 20.6
  // come back as 10 and 21. The time starts the wait that configured() measures.
  _pendingPosition = Pending{static_cast<double>(x), static_cast<double>(y), std::chrono::steady_clock::now()};
  gtk_window_move(_window, x, y);
}

void GtkWindowManager::requestSize(double width, double height) {
  // GTK refuses sizes below one pixel.
  const int w = std::max(1, toPixels(width)), h = std::max(1, toPixels(height));
  // The size is stored after clamping, so that it can match what GTK later reports: a request for
  // 0.4 by 200.5 is pending as 1 by 201.
  _pendingSize = Pending{static_cast<double>(w), static_cast<double>(h), std::chrono::steady_clock::now()};
  gtk_window_resize(_window, w, h);
}

void GtkWindowManager::setTitle(const std::string& title) { gtk_window_set_title(_window, title.c_str()); }

void GtkWindowManager::setTitleBarStyle(TitleBarStyle style) {
  // Without a decoration the window manager draws neither title bar nor
  // border; a header bar installed by the shell is hidden by GTK as well.
  gtk_window_set_decorated(_window, style == TitleBarStyle::normal);
}

void GtkWindowManager::setAsFrameless() { gtk_window_set_decorated(_window, FALSE); }

void GtkWindowManager::setBackgroundColour(const Colour& colour) {
  GdkRGBA rgba{std::clamp(colour.red, 0.0, 1.0), std::clamp(colour.green, 0.0, 1.0),
               std::clamp(colour.blue, 0.0, 1.0), std::clamp(colour.alpha, 0.0, 1.0)};
  gchar* text = gdk_rgba_to_string(&rgba);
  const std::string css = std::string("window { background-color: ") + text + "; background-image: none; }";
  // The string above has copied the text, so GLib's buffer can go.
  g_free(text);
  // One provider serves every call. Loading new data replaces its earlier rule, so repeated colour
  // changes do not pile up providers on the window.
  if (!_background) {
    _background = gtk_css_provider_new();
    gtk_style_context_add_provider(gtk_widget_get_style_context(GTK_WIDGET(_window)),
                                   GTK_STYLE_PROVIDER(_background), GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  }
  GError* error = nullptr;
  // The length -1 means that the text ends at its null character. A parse error is only logged,
  // and the redraw below still happens.
  if (!gtk_css_provider_load_from_data(_background, css.c_str(), -1, &error)) {
    debugLog("GtkWindowManager", std::string("setBackgroundColour: ") + error->message);
    g_error_free(error);
  }
  gtk_widget_queue_draw(GTK_WIDGET(_window));
}

void GtkWindowManager::setAlwaysOnBottom(bool on) { gtk_window_set_keep_below(_window, on); }

void GtkWindowManager::setAlwaysOnTop(bool on) {
  // GTK cannot tell whether keep-above is set, so the last request is kept.
  _keepAbove = on;
  gtk_window_set_keep_above(_window, on);
}

void GtkWindowManager::setFullScreen(bool on) {
  // The window manager places a window that enters or leaves full screen;
  // an earlier move or resize request no longer stands.
  _pendingPosition.reset();
  _pendingSize.reset();
  // _fullScreen is left alone here, so isFullScreen() keeps its old answer until the window-state
  // event arrives.
  if (on) {
    gtk_window_fullscreen(_window);
  } else {
    gtk_window_unfullscreen(_window);
  }
}

bool GtkWindowManager::isFullScreen() const { return _fullScreen; }

// Listeners are not owned: each must be removed before it is destroyed. Null and duplicates are
// ignored, so one listener is not told twice of the same change.
void GtkWindowManager::addListener(WindowListener* listener) {
  if (listener && std::find(_listeners.begin(), _listeners.end(), listener) == _listeners.end()) {
    _listeners.push_back(listener);
  }
}

void GtkWindowManager::removeListener(WindowListener* listener) {
  _listeners.erase(std::remove(_listeners.begin(), _listeners.end(), listener), _listeners.end());
}

// Works only while GTK is handling an event. The outputs are meaningful only when the result is
// true: they stay untouched without an event, but position and time are written even if no button
// was found.
bool GtkWindowManager::currentButton(int& button, int& rootX, int& rootY, guint32& time) const {
  // GTK hands out a copy of the event, so the paths past the null check all run down to the single
  // gdk_event_free() below.
  GdkEvent* event = gtk_get_current_event();
  if (!event) return false;
  bool found = false;
  guint pressed = 0;
  if (gdk_event_get_button(event, &pressed) && pressed > 0) {
    button = static_cast<int>(pressed);
    found = true;
  } else {
    // A drag recognised only after the pointer moved past a threshold
    // starts from a motion event: take the lowest button held.
    GdkModifierType state{};
    if (gdk_event_get_state(event, &state)) {
      const guint masks[] = {GDK_BUTTON1_MASK, GDK_BUTTON2_MASK, GDK_BUTTON3_MASK, GDK_BUTTON4_MASK, GDK_BUTTON5_MASK};
      for (int i = 0; i < 5 && !found; ++i) {
        // The masks are in button order: a state with only GDK_BUTTON3_MASK set matches at i = 2
        // and gives button 3.
        if (state & masks[i]) {
          button = i + 1;
          found = true;
        }
      }
    }
  }
  double x = 0, y = 0;
  // A drag needs a starting point, so a button without root coordinates counts as not found.
  if (found && !gdk_event_get_root_coords(event, &x, &y)) found = false;
  rootX = static_cast<int>(std::lround(x));
  rootY = static_cast<int>(std::lround(y));
  time = gdk_event_get_time(event);
  gdk_event_free(event);
  return found;
}

void GtkWindowManager::startDragging() {
  int button = 0, x = 0, y = 0;
  guint32 time = 0;
  if (!currentButton(button, x, y, time)) {
    debugLog("GtkWindowManager", "startDragging: no pointer button is down");
    return;
  }
  // From here the window manager follows the pointer itself; the resulting moves come back as
  // configure events and reach listeners through configured().
  gtk_window_begin_move_drag(_window, button, x, y, time);
}

void GtkWindowManager::startResizing(ResizeEdge edge) {
  int button = 0, x = 0, y = 0;
  guint32 time = 0;
  if (!currentButton(button, x, y, time)) {
    debugLog("GtkWindowManager", "startResizing: no pointer button is down");
    return;
  }
  gtk_window_begin_resize_drag(_window, gdkEdge(edge), button, x, y, time);
}

// Size and title are applied at once, while `then` runs later from an idle callback, so it is not
// called before this method returns.
void GtkWindowManager::waitUntilReadyToShow(const WindowOptions& options, std::function<void()> then) {
  if (options.size) setSize(*options.size);
  if (options.title) setTitle(*options.title);
  struct Call {
    std::weak_ptr<bool> alive;
    GtkWindow* window;
    std::function<void()> then;
  };
  // The call holds its own reference on the window and only a weak one on _alive: the window stays
  // valid until the callback, and a manager destroyed meanwhile makes it skip `then`.
  auto* call = new Call{_alive, GTK_WINDOW(g_object_ref(_window)), std::move(then)};
  g_idle_add_full(
      G_PRIORITY_DEFAULT_IDLE,
      [](gpointer data) -> gboolean {
        auto* c = static_cast<Call*>(data);
        if (!c->alive.expired()) {
          // Realizing creates the GdkWindow without showing it, so `then` can work on a real
          // window before show().
          if (!gtk_widget_get_realized(GTK_WIDGET(c->window))) gtk_widget_realize(GTK_WIDGET(c->window));
          if (c->then) c->then();
        }
        return G_SOURCE_REMOVE;
      },
      call,
      [](gpointer data) {
        // GLib runs this once when the source goes, whether it fired or was removed earlier, so
        // the reference and the callback are released in both cases.
        auto* c = static_cast<Call*>(data);
        g_object_unref(c->window);
        delete c;
      });
}

void GtkWindowManager::show() { gtk_window_present(_window); }

void GtkWindowManager::focus() {
  // Present with the time of the event being handled where there is one, so
  // that focus-stealing prevention sees a user action.
  gtk_window_present_with_time(_window, gtk_get_current_event_time());
}

gboolean GtkWindowManager::onConfigure(GtkWidget*, GdkEventConfigure*, gpointer self) {
  static_cast<GtkWindowManager*>(self)->configured();
  return FALSE;  // GTK's own handler must still allocate the new size.
}

gboolean GtkWindowManager::onWindowState(GtkWidget*, GdkEventWindowState* event, gpointer self) {
  // new_window_state is the complete state rather than the difference, so this one test covers
  // both entering and leaving full screen.
  static_cast<GtkWindowManager*>(self)->_fullScreen = (event->new_window_state & GDK_WINDOW_STATE_FULLSCREEN) != 0;
  return FALSE;
}

void GtkWindowManager::configured() {
  int left = 0, top = 0, width = 0, height = 0;
  gtk_window_get_position(_window, &left, &top);
  gtk_window_get_size(_window, &width, &height);
  const auto now = std::chrono::steady_clock::now();
  // Drops a request once it is answered or too old. With 300 by 200 pending, an event reporting
  // 280 by 200 after 0.2 s changes nothing and size() still says 300; the same event after 1.5 s
  // drops the request and size() says 280. Time alone drops nothing: the check runs only when an
  // event arrives.
  auto settle = [now](std::optional<Pending>& pending, int a, int b) {
    if (!pending) return;
    const bool answered = toPixels(pending->first) == a && toPixels(pending->second) == b;
    if (answered || now - pending->since > answerTimeout) pending.reset();
  };
  settle(_pendingPosition, left, top);
  settle(_pendingSize, width, height);

  const bool moved = left != _lastLeft || top != _lastTop;
  const bool resized = width != _lastWidth || height != _lastHeight;
  // The baseline is updated before anyone is told, so a listener that causes another configure
  // event is compared with the new geometry and not told of this change again.
  _lastLeft = left;
  _lastTop = top;
  _lastWidth = width;
  _lastHeight = height;
  if (!moved && !resized) return;

  // A listener may remove itself or another one while being told.
  const auto listeners = _listeners;
  // A listener may also destroy this manager. The weak pointer lives on the stack and can still be
  // asked afterwards, when no member may be touched.
  auto alive = std::weak_ptr<bool>(_alive);
  // Looks in the live list while the loop walks the copy, so a listener removed by an earlier one
  // is skipped and its pointer is not followed.
  auto registered = [this](WindowListener* l) {
    return std::find(_listeners.begin(), _listeners.end(), l) != _listeners.end();
  };
  for (WindowListener* listener : listeners) {
    if (moved && registered(listener)) {
      listener->onWindowMoved();
      if (alive.expired()) return;
    }
    // Checked anew, because onWindowMoved() may have removed this very listener.
    if (resized && registered(listener)) {
      listener->onWindowResized();
      if (alive.expired()) return;
    }
  }
}

}  // namespace nightdial
