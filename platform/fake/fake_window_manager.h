/*
 * Simulates a window as plain public fields that tests read or preset directly. Requests change
 * those fields and append to the call log, but they don't notify listeners; only userMoves and
 * userResizes do that, and they log nothing. Startup callbacks run inside waitUntilReadyToShow or,
 * with holdReady set beforehand, queue until becomeReady runs them in order.
 */
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "platform/window_manager.h"

namespace nightdial {

/// A window in memory, for unit tests. Every request is applied at once and
/// written to `calls` ("setBounds", "setTitleBarStyle:hidden", ...), so that a
/// test can check what was asked and in which order.
class FakeWindowManager final : public WindowManager {
 public:
  Rect bounds() const override { return current; }
  void setBounds(const Rect& b) override {
    log("setBounds");
    current = b;
  }
  Size size() const override { return current.size(); }
  void setSize(const Size& s) override {
    log("setSize");
    // Only the extent changes; left and top keep their values.
    current.width = s.width;
    current.height = s.height;
  }
  void setTitle(const std::string& t) override {
    log("setTitle");
    title = t;
  }
  void setTitleBarStyle(TitleBarStyle style) override {
    log(style == TitleBarStyle::hidden ? "setTitleBarStyle:hidden" : "setTitleBarStyle:normal");
    titleBar = style;
    // Going back to the normal style also ends the frameless state, whereas hidden leaves it as it
    // was.
    if (style == TitleBarStyle::normal) frameless = false;
  }
  void setAsFrameless() override {
    log("setAsFrameless");
    frameless = true;
  }
  void setBackgroundColour(const Colour& c) override {
    log("setBackgroundColour");
    background = c;
  }
  void setAlwaysOnBottom(bool on) override {
    log(on ? "setAlwaysOnBottom:on" : "setAlwaysOnBottom:off");
    onBottom = on;
  }
  void setAlwaysOnTop(bool on) override {
    log(on ? "setAlwaysOnTop:on" : "setAlwaysOnTop:off");
    onTop = on;
  }
  void setFullScreen(bool on) override {
    log(on ? "setFullScreen:on" : "setFullScreen:off");
    fullScreen = on;
  }
  bool isFullScreen() const override { return fullScreen; }
  bool isAlwaysOnTop() const override { return onTop; }

  void addListener(WindowListener* l) override {
    // Adding the same listener twice has no effect, so it gets one call per event and one removal
    // is enough.
    if (std::find(listeners.begin(), listeners.end(), l) == listeners.end()) listeners.push_back(l);
  }
  void removeListener(WindowListener* l) override {
    listeners.erase(std::remove(listeners.begin(), listeners.end(), l), listeners.end());
  }

  void startDragging() override { log("startDragging"); }
  void startResizing(ResizeEdge edge) override {
    log("startResizing");
    resizeEdges.push_back(edge);
  }

  /// Applies the options and runs `then` at once, unless `holdReady` is set:
  /// then `then` waits for `becomeReady()`.
  void waitUntilReadyToShow(const WindowOptions& options, std::function<void()> then) override {
    log("waitUntilReadyToShow");
    // Sizes the window without a setSize entry, so the log shows just waitUntilReadyToShow.
    // Options left unset keep the current size and title.
    if (options.size) {
      current.width = options.size->width;
      current.height = options.size->height;
    }
    if (options.title) title = *options.title;
    if (holdReady) {
      _ready.push_back(std::move(then));
    } else if (then) {
      then();
    }
  }
  void becomeReady() {
    // The queue is moved out before any callback runs. A callback that calls waitUntilReadyToShow
    // while holdReady is still set then adds to the emptied queue, not to the vector being looped
    // over, and waits for the next becomeReady.
    auto ready = std::move(_ready);
    _ready.clear();
    for (auto& f : ready) {
      if (f) f();
    }
  }
  void show() override {
    log("show");
    shown = true;
  }
  void focus() override { log("focus"); }

  /// As if the user moved or resized the window.
  void userMoves(double left, double top) {
    current.left = left;
    current.top = top;
    // Loops over a copy because a listener may add or remove listeners while it is being told. One
    // removed during the round is still called, so it must stay alive until the round ends.
    for (auto* l : std::vector<WindowListener*>(listeners)) l->onWindowMoved();
  }
  void userResizes(double width, double height) {
    current.width = width;
    current.height = height;
    for (auto* l : std::vector<WindowListener*>(listeners)) l->onWindowResized();
  }

  Rect current{0, 0, 900, 600};
  std::string title;
  TitleBarStyle titleBar = TitleBarStyle::normal;
  bool frameless = false;
  Colour background;
  bool onBottom = false;
  bool onTop = false;
  bool fullScreen = false;
  bool shown = false;
  bool holdReady = false;
  // Pointers are not owned; a listener must be removed before it is destroyed.
  std::vector<WindowListener*> listeners;
  std::vector<ResizeEdge> resizeEdges;
  std::vector<std::string> calls;

 private:
  void log(std::string call) { calls.push_back(std::move(call)); }
  std::vector<std::function<void()>> _ready;
};

}  // namespace nightdial
