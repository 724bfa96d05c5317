#pragma once

#include <gtkmm.h>

#include <optional>
#include <string>

namespace nightdial {

/// The Settings dialog's "Window Size" section: a width and a height typed
/// in pixels, the switch that turns remembering on or off, and the reset to
/// the default size.
class SolidSettingsWindowSizeSection : public Gtk::Box {
 public:
  SolidSettingsWindowSizeSection();

  /// Checks the fields, shows their errors, and applies and stores the size
  /// and the switch. False when a field is not acceptable (the dialog stays
  /// open).
  bool save();
  /// Forgets the stored size and turns remembering back on; the typed texts
  /// stay as they are.
  void restoreDefault();

  // For tests and accessibility tools.
  Gtk::Entry& widthField() { return _width.entry; }
  Gtk::Entry& heightField() { return _height.entry; }
  Gtk::Switch& rememberSwitch() { return _remember; }
  std::optional<std::string> widthError() const { return _width.error; }
  std::optional<std::string> heightError() const { return _height.error; }

  static constexpr const char* rememberTooltip =
      "\n            **Remember the size**\n\n            When on, the size you leave the window at is remembered and "
      "the\n            app opens that way next time. When off, the app opens at the size\n            set here however "
      "you resize it in between.\n\n            ";

 private:
  struct Field {
    Gtk::Box box{Gtk::ORIENTATION_VERTICAL, 4};
    Gtk::Label label;
    Gtk::Entry entry;
    Gtk::Label errorLabel;
    std::optional<std::string> error;
  };

  void _setUpField(Field& field, const char* name);
  void _showError(Field& field, std::optional<std::string> error);
  static std::optional<double> _parse(const Glib::ustring& text);
  void _load();

  Gtk::Label _intro;
  Gtk::Box _fields{Gtk::ORIENTATION_HORIZONTAL, 16};
  Field _width;
  Field _height;
  Gtk::Box _switchRow{Gtk::ORIENTATION_HORIZONTAL, 8};
  Gtk::Label _switchLabel;
  Gtk::Switch _remember;
  bool _rememberOn = true;
};

}  // namespace nightdial
