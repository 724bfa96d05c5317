#pragma once

#include <gtkmm/box.h>
#include <gtkmm/label.h>

#include <string>

namespace nightdial {

/// The layout shared by the Display page's rows: a title over a dimmer
/// subtitle at the start, and one control at the end, centred vertically.
/// The subtitle wraps when the window is narrow; the control keeps its size.
class SettingRow : public Gtk::Box {
 public:
  SettingRow(const std::string& title, const std::string& subtitle);

  /// Puts `control` at the row's end and lets the title name it for
  /// assistive technologies. Call once.
  void setControl(Gtk::Widget& control);

  const Gtk::Label& title() const { return _title; }
  const Gtk::Label& subtitle() const { return _subtitle; }

  /// The height a two-line row takes at least, as list rows with a subtitle
  /// usually do.
  static constexpr int minimumHeight = 72;
  /// Space above and below the texts.
  static constexpr int verticalPadding = 12;

 private:
  Gtk::Box _texts{Gtk::ORIENTATION_VERTICAL};
  Gtk::Label _title;
  Gtk::Label _subtitle;
};

}  // namespace nightdial
