#pragma once

#include "platform/desktop_brightness.h"

namespace nightdial {

/// A desktop brightness set by the test.
class FakeDesktopBrightness final : public DesktopBrightness {
 public:
  explicit FakeDesktopBrightness(Brightness initial = Brightness::light) : _brightness(initial) {}

  Brightness brightness() const override { return _brightness; }

  /// Changes the preference; listeners are told only of a real change, as
  /// the desktop does.
  void set(Brightness value) {
    if (value == _brightness) return;
    _brightness = value;
    notifyListeners();
  }

 private:
  Brightness _brightness;
};

}  // namespace nightdial
