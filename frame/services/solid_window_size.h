#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/geometry.h"
#include "platform/timer.h"
#include "platform/window_manager.h"

namespace nightdial {

/// Watches the window's resizes for the size memory: one second after the
/// last resize it stores the window's size. Resizes while the size memory
/// is paused do not count. Registered with `window` while it exists.
class SolidWindowSizeObserver final : public WindowListener {
 public:
  explicit SolidWindowSizeObserver(WindowManager& window);
  ~SolidWindowSizeObserver() override;
  SolidWindowSizeObserver(const SolidWindowSizeObserver&) = delete;
  SolidWindowSizeObserver& operator=(const SolidWindowSizeObserver&) = delete;

  void onWindowResized() override;
  /// Whether a store is pending.
  bool pending() const { return _timer.pending(); }

  /// How long after the last resize the size is stored.
  static constexpr std::chrono::milliseconds delay{1000};

 private:
  void _fire();

  WindowManager& _window;
  TimerHandle _timer;
  /// The size at the last resize that counted.
  Size _size;
};

/// Memory of the app window's size: applied when the window is first shown,
/// stored one second after the last resize unless remembering is off, and
/// never while the window serves as something other than the app window
/// (full screen, the desktop clock).
class SolidWindowSize {
 public:
  /// The smallest width and height ever applied or stored.
  static constexpr double minimum = 100;

  /// While one exists, the size memory stores nothing: the window's size
  /// is then not the app window's. Held by the pages that turn the window
  /// into something else.
  class Pause {
   public:
    Pause();
    ~Pause();
    Pause(const Pause&) = delete;
    Pause& operator=(const Pause&) = delete;
  };
  /// Whether any Pause exists.
  static bool paused();

  /// Shows the main window with `title` and the stored size (if any), gives
  /// it focus and runs `then`. Answers the observer that remembers resizes
  /// from now on; the caller keeps it as long as the window lives.
  [[nodiscard]] static std::unique_ptr<SolidWindowSizeObserver> show(const std::string& title,
                                                                    std::function<void()> then = {});
  /// A new observer of the window's resizes.
  [[nodiscard]] static std::unique_ptr<SolidWindowSizeObserver> watch();
  /// The stored size; none unless both width and height are stored.
  static std::optional<Size> saved();
  /// The window's present size.
  static Size current();
  static bool remembering();
  static void setRemembering(bool on);
  /// Applies and stores a size typed by the user, no larger than `largest`;
  /// false (and nothing done) when either side is below the minimum.
  static bool resize(const Size& size);
  /// The largest size of the window's content: the work area of the screen
  /// the window is on (the primary screen before it is placed) less the
  /// window manager's frame. None when no screen is known.
  static std::optional<Size> largest();
  /// `size` no larger than `largest` (and no smaller than the minimum).
  static Size clamped(const Size& size);
  /// Stores the window's present size when remembering is on, the size is
  /// at least the minimum and the size memory is not paused.
  static void save();
  /// Removes the stored width, then the stored height.
  static void forget();

  static constexpr const char* rememberKey = "hearthkit.rememberWindowSize";
  static constexpr const char* widthKey = "hearthkit.windowWidth";
  static constexpr const char* heightKey = "hearthkit.windowHeight";

 private:
  friend class SolidWindowSizeObserver;
  static void _store(const Size& size);
  /// Stores `size` when remembering is on and it is at least the minimum.
  static void _saveSize(const Size& size);
  static WindowOptions _withSize(const std::string& title, const std::optional<Size>& size);
};

}  // namespace nightdial
