#include "app/services/desktop_window.h"

#include <array>
#include <charconv>
#include <cmath>
#include <exception>
#include <functional>
#include <system_error>
#include <vector>

#include "platform/log.h"
#include "platform/prefs_store.h"
#include "platform/screen_info.h"
#include "platform/services.h"
#include "platform/window_manager.h"

namespace nightdial {

namespace {

constexpr const char* logName = "DesktopWindow";
const Colour transparentColour{0, 0, 0, 0};
const Colour blackColour{0, 0, 0, 1};

/// Runs one window sequence; a failure of any step ends it quietly, as the
/// page that started it does not wait for it.
void runSequence(const char* name, const std::function<void(WindowManager&, PrefsStore&)>& steps) {
  const auto& s = services();
  try {
    steps(*s.windowManager, *s.prefs);
  } catch (const std::exception& error) {
    debugLog(logName, std::string(name) + ": " + error.what());
  }
}

/// The part of a display the clock may use: its work area, or all of it when
/// the display reports none.
Rect areaOf(const Display& display) {
  // A display without a work area still sits where its frame is: taking
  // (0, 0) instead would put the clock on another monitor.
  return display.workArea ? *display.workArea : display.frame;
}

}  // namespace

std::string DesktopWindow::encodeNumber(double value) {
  std::array<char, 64> buffer{};
  // Plain decimals for every ordinary magnitude, the exponent form only for
  // the very large and very small (as most languages print reals), so that
  // the file stays readable and whole numbers get their ".0".
  const double magnitude = std::fabs(value);
  const bool plain = std::isfinite(value) && (magnitude == 0 || (magnitude >= 1e-6 && magnitude < 1e21));
  const auto result = plain ? std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed)
                            : std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  std::string text(buffer.data(), result.ptr);
  if (text.find_first_of(".eni") == std::string::npos) text += ".0";
  return text;
}

std::optional<double> DesktopWindow::decodeNumber(std::string_view text) {
  double value = 0;
  const char* end = text.data() + text.size();
  const auto result = std::from_chars(text.data(), end, value, std::chars_format::general);
  if (result.ec != std::errc() || result.ptr != end || !std::isfinite(value)) return std::nullopt;
  return value;
}

bool DesktopWindow::wasOn() { return services().prefs->getBool(onKey).value_or(false); }

std::optional<Rect> DesktopWindow::_get(const std::string& key) {
  const auto list = services().prefs->getStringList(key);
  if (!list || list->size() != 4) return std::nullopt;
  std::array<double, 4> numbers{};
  for (std::size_t i = 0; i < 4; ++i) {
    const auto number = decodeNumber((*list)[i]);
    if (!number) return std::nullopt;
    numbers[i] = *number;
  }
  return Rect{numbers[0], numbers[1], numbers[2], numbers[3]};
}

void DesktopWindow::_put(const std::string& key, const Rect& bounds) {
  services().prefs->setStringList(key, {encodeNumber(bounds.left), encodeNumber(bounds.top), encodeNumber(bounds.width),
                             encodeNumber(bounds.height)});
}

Rect DesktopWindow::_screen(const Rect& bounds) {
  const double x = bounds.left + bounds.width / 2, y = bounds.top + bounds.height / 2;
  const ScreenInfo& screens = *services().screens;
  for (const Display& display : screens.displays()) {
    const Rect area = areaOf(display);
    if (area.contains(x, y)) return area;
  }
  return areaOf(screens.primary());
}

void DesktopWindow::enter(bool appSize, ClockPlace place, bool transparent) {
  runSequence("enter", [&](WindowManager& window, PrefsStore& prefs) {
    // The app bounds are stored only when the app window turns into the
    // clock: reopened at start, the window is the clock already and the app
    // bounds from before must stay.
    if (prefs.getBool(onKey) != true) {
      _put(appBoundsKey, window.bounds());
      prefs.setBool(onKey, true);
    }
    window.setTitleBarStyle(TitleBarStyle::hidden);
    window.setAsFrameless();
    window.setBackgroundColour(transparent ? transparentColour : blackColour);
    window.setAlwaysOnBottom(true);

    const auto app = _get(appBoundsKey);
    const auto clock = _get(clockBoundsKey);
    Size size = defaultSize;
    if (appSize && app) {
      size = app->size();
    } else if (clock) {
      size = clock->size();
    }

    if (const auto align = alignment(place)) {
      const Rect reference = app ? *app : window.bounds();
      const Rect screen = _screen(reference);
      const Rect area{screen.left + placeMargin, screen.top + placeMargin, screen.width - 2 * placeMargin,
                      screen.height - 2 * placeMargin};
      window.setBounds({area.left + (area.width - size.width) / 2 * (1 + align->x),
                        area.top + (area.height - size.height) / 2 * (1 + align->y), size.width, size.height});
    } else if (clock) {
      window.setBounds({clock->left, clock->top, size.width, size.height});
    } else {
      window.setSize(size);
    }
  });
}

void DesktopWindow::leave() {
  runSequence("leave", [](WindowManager& window, PrefsStore& prefs) {
    prefs.setBool(onKey, false);
    window.setAlwaysOnBottom(false);
    // The app's own pages paint over the background, so it stays as it is.
    window.setTitleBarStyle(TitleBarStyle::normal);
    if (const auto app = _get(appBoundsKey)) window.setBounds(*app);
  });
}

void DesktopWindow::save() {
  runSequence("save", [](WindowManager& window, PrefsStore&) {
    const Rect bounds = window.bounds();
    _put(clockBoundsKey, bounds);
    debugLog(logName, "bounds stored: " + encodeNumber(bounds.left) + " " + encodeNumber(bounds.top) + " " +
                          encodeNumber(bounds.width) + " " + encodeNumber(bounds.height));
  });
}

}  // namespace nightdial
