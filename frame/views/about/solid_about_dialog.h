#pragma once

#include <gtkmm.h>

#include <memory>
#include <string>

#include "frame/views/about/solid_about_config.h"

namespace nightdial {

class MarkdownBlocks;
class MarkdownTooltip;

/// The app's About dialog, laid out like the desktop's standard one: the
/// icon beside the name in a title style, the version and the copyright
/// line; below them the description (markdown, each line's indentation
/// removed), a divider and the row with the Feedback button, which stays
/// disabled until feedback is wired up. Close and Escape close it; it
/// cannot be resized or maximised. Modal over the window it is shown for.
class SolidAboutDialog : public Gtk::Dialog {
 public:
  static constexpr const char* feedbackTooltip =
      "\n      **Feedback**\n\n      Feedback is not yet wired up for this application.\n"
      "      A future release will let you share feedback from here.\n\n      ";

  SolidAboutDialog(Gtk::Window* parent, const std::string& name, const std::string& version,
                   const SolidAboutConfig& config, const std::string& linkColour);

  /// `text` with every line's leading white space removed and the whole
  /// trimmed, as the description shows it.
  static std::string unindent(const std::string& text);

  Gtk::Label& nameLabel() { return _name; }
  Gtk::Label& versionLabel() { return _version; }
  Gtk::Label& legaleseLabel() { return _legalese; }
  /// The description, when the config has one.
  MarkdownBlocks* description() const { return _description; }
  Gtk::Button& feedbackButton() { return _feedback; }
  MarkdownTooltip* feedbackTooltipWidget() const { return _feedbackTooltip; }
  Gtk::Button* closeButton() const { return _close; }
  Gtk::Image& icon() { return _icon; }

 private:
  Gtk::Box _content{Gtk::ORIENTATION_VERTICAL, 0};
  Gtk::Box _top{Gtk::ORIENTATION_HORIZONTAL, 24};
  Gtk::Box _facts{Gtk::ORIENTATION_VERTICAL, 4};
  Gtk::Image _icon;
  Gtk::Label _name;
  Gtk::Label _version;
  Gtk::Label _legalese;
  MarkdownBlocks* _description = nullptr;
  Gtk::Separator _divider{Gtk::ORIENTATION_HORIZONTAL};
  Gtk::Box _feedbackRow{Gtk::ORIENTATION_HORIZONTAL, 0};
  Gtk::Button _feedback;
  MarkdownTooltip* _feedbackTooltip = nullptr;
  Gtk::Button* _close = nullptr;
};

}  // namespace nightdial
