#pragma once

#include <gtk/gtk.h>

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

#include "platform/window_manager.h"

namespace nightdial {

/// Window management on the app's one GTK window.
///
/// The window is usually created by the shell through the C API, so this
/// class holds a reference on the GtkWindow and talks to it through the C
/// API: a gtkmm wrapper of a foreign window would dangle once the window is
/// destroyed, while a referenced GObject stays safe to call.
class GtkWindowManager final : public WindowManager {
 public:
  explicit GtkWindowManager(GtkWindow* window);
  ~GtkWindowManager() override;
  GtkWindowManager(const GtkWindowManager&) = delete;
  GtkWindowManager& operator=(const GtkWindowManager&) = delete;

  /// The window's frame position and content size. A move or resize asked
  /// for but not yet answered by the window manager is reported as asked,
  /// so that a read right after a set gives the new bounds.
  Rect bounds() const override;
  void setBounds(const Rect& bounds) override;
  Size size() const override;
  Size frameDecorations() const override;
  void setSize(const Size& size) override;
  void setTitle(const std::string& title) override;
  void setTitleBarStyle(TitleBarStyle style) override;
  void setAsFrameless() override;
  /// Paints the window's own background; with an RGBA visual a colour with
  /// alpha below 1 lets the desktop show through.
  void setBackgroundColour(const Colour& colour) override;
  void setAlwaysOnBottom(bool on) override;
  void setAlwaysOnTop(bool on) override;
  bool isAlwaysOnTop() const override { return _keepAbove; }
  void setFullScreen(bool on) override;
  /// As last reported by the window manager.
  bool isFullScreen() const override;

  void addListener(WindowListener* listener) override;
  void removeListener(WindowListener* listener) override;

  void startDragging() override;
  void startResizing(ResizeEdge edge) override;

  void waitUntilReadyToShow(const WindowOptions& options, std::function<void()> then) override;
  void show() override;
  void focus() override;

  GtkWindow* window() const { return _window; }

 private:
  struct Pending {
    double first = 0, second = 0;
    std::chrono::steady_clock::time_point since;
  };

  static gboolean onConfigure(GtkWidget* widget, GdkEventConfigure* event, gpointer self);
  static gboolean onWindowState(GtkWidget* widget, GdkEventWindowState* event, gpointer self);
  void configured();
  void requestPosition(double left, double top);
  void requestSize(double width, double height);
  /// The pointer button held in the event being handled, with its root
  /// position and time; false when no button is down.
  bool currentButton(int& button, int& rootX, int& rootY, guint32& time) const;

  GtkWindow* _window;
  GtkCssProvider* _background = nullptr;
  std::vector<WindowListener*> _listeners;
  std::optional<Pending> _pendingPosition;
  std::optional<Pending> _pendingSize;
  int _lastLeft = 0, _lastTop = 0, _lastWidth = 0, _lastHeight = 0;
  bool _fullScreen = false;
  bool _keepAbove = false;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace nightdial
