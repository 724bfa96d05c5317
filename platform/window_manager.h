#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/geometry.h"

namespace nightdial {

enum class TitleBarStyle { normal, hidden };

/// An edge or corner of the window that a resize drag starts from.
enum class ResizeEdge { top, bottom, left, right, topLeft, topRight, bottomLeft, bottomRight };

/// Told when the one window is moved or resized.
class WindowListener {
 public:
  virtual ~WindowListener() = default;
  virtual void onWindowMoved() {}
  virtual void onWindowResized() {}
};

/// Applied to the window before it is first shown.
struct WindowOptions {
  std::optional<Size> size;
  std::optional<std::string> title;
};

/// RGBA in 0..1.
struct Colour {
  double red = 0, green = 0, blue = 0, alpha = 1;
  bool operator==(const Colour&) const = default;
};

/// Window management on the app's one window.
class WindowManager {
 public:
  virtual ~WindowManager() = default;

  /// Position and size in desktop coordinates (the position of the window's
  /// frame, the size of its content).
  virtual Rect bounds() const = 0;
  virtual void setBounds(const Rect& bounds) = 0;
  virtual Size size() const = 0;
  /// What the window manager's frame adds to the content's width and height
  /// (title bar, borders); nothing while the window is not framed.
  virtual Size frameDecorations() const { return {}; }
  /// Changes the size and keeps the position.
  virtual void setSize(const Size& size) = 0;
  virtual void setTitle(const std::string& title) = 0;
  virtual void setTitleBarStyle(TitleBarStyle style) = 0;
  /// Takes away every decoration (frame and title bar) until the title bar
  /// style is set back to normal.
  virtual void setAsFrameless() = 0;
  virtual void setBackgroundColour(const Colour& colour) = 0;
  virtual void setAlwaysOnBottom(bool on) = 0;
  virtual void setAlwaysOnTop(bool on) = 0;
  /// Whether the window was last set to stay above the others.
  virtual bool isAlwaysOnTop() const = 0;
  virtual void setFullScreen(bool on) = 0;
  virtual bool isFullScreen() const = 0;

  virtual void addListener(WindowListener* listener) = 0;
  virtual void removeListener(WindowListener* listener) = 0;

  /// Starts a move or a resize driven by the pointer button that is down now
  /// (call from a button-press handler).
  virtual void startDragging() = 0;
  virtual void startResizing(ResizeEdge edge) = 0;

  /// Runs `then` once the window is ready to be shown, after applying `options`.
  virtual void waitUntilReadyToShow(const WindowOptions& options, std::function<void()> then) = 0;
  virtual void show() = 0;
  virtual void focus() = 0;
};

}  // namespace nightdial
