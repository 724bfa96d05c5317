#pragma once

#include <gtkmm.h>

#include <string>

namespace nightdial {

/// A settings row: a title, optionally a dimmer subtitle below it, and a
/// switch at the end that the title names for assistive technologies.
class SolidSettingsSwitchRow : public Gtk::Box {
 public:
  explicit SolidSettingsSwitchRow(const std::string& title, const std::string& subtitle = "");

  Gtk::Switch& control() { return _switch; }
  const Gtk::Label& title() const { return _title; }
  const Gtk::Label& subtitle() const { return _subtitle; }

 private:
  Gtk::Box _texts{Gtk::ORIENTATION_VERTICAL, 2};
  Gtk::Label _title;
  Gtk::Label _subtitle;
  Gtk::Switch _switch;
};

}  // namespace nightdial
