#include "frame/views/about/solid_about_dialog.h"

#include <sstream>

#include "frame/views/about/markdown_blocks.h"
#include "frame/views/icons/material_icon.h"
#include "frame/views/markdown_tooltip.h"
#include "platform/log.h"

namespace nightdial {
namespace {

// Answers null for an empty path or a failed load, and the constructor then leaves the icon out. A
// failed load is also logged.
Glib::RefPtr<Gdk::Pixbuf> loadIcon(const SolidAboutConfig& config) {
  const std::string& path = config.applicationIcon;
  if (path.empty()) return {};
  // The fraction is cut off, so 48.7 gives 48; zero and negative sizes give 64.
  const int size = config.applicationIconSize > 0 ? static_cast<int>(config.applicationIconSize) : 64;
  try {
    // A global resource wins over a file of the same path. Both loaders fit the image into the
    // square and keep its proportions.
    if (Gio::Resource::get_file_exists_global_nothrow(path)) return Gdk::Pixbuf::create_from_resource(path, size, size);
    return Gdk::Pixbuf::create_from_file(path, size, size);
  } catch (const Glib::Error& e) {
    debugLog("SolidAboutDialog", "icon " + path + ": " + e.what().raw());
  }
  return {};
}

void setFont(Gtk::Label& label, double scale, bool bold) {
  Pango::AttrList attributes;
  // The scale is relative to the label's own font, so the text follows the user's font size.
  auto size = Pango::Attribute::create_attr_scale(scale);
  attributes.insert(size);
  if (bold) {
    auto weight = Pango::Attribute::create_attr_weight(Pango::WEIGHT_BOLD);
    attributes.insert(weight);
  }
  label.set_attributes(attributes);
}

}  // namespace

// Works in two passes: strip the start of each line, then trim the joined text. "\n    Hello\n\n
// - item\n  " becomes "\nHello\n\n- item\n" and then "Hello\n\n- item".
std::string SolidAboutDialog::unindent(const std::string& text) {
  std::istringstream lines(text);
  std::string line;
  std::string joined;
  bool first = true;
  while (std::getline(lines, line)) {
    const auto start = line.find_first_not_of(" \t\r\f\v");
    // A line of white space alone becomes an empty line and is not dropped, so it still separates
    // two markdown paragraphs.
    joined += (first ? "" : "\n") + (start == std::string::npos ? std::string() : line.substr(start));
    first = false;
  }
  const auto begin = joined.find_first_not_of(" \t\n\r\f\v");
  if (begin == std::string::npos) return {};
  const auto end = joined.find_last_not_of(" \t\n\r\f\v");
  return joined.substr(begin, end - begin + 1);
}

SolidAboutDialog::SolidAboutDialog(Gtk::Window* parent, const std::string& name, const std::string& version,
                                   const SolidAboutConfig& config, const std::string& linkColour)
    : Gtk::Dialog() {
  // Without a newline find() gives npos and substr() takes the whole name; "Night\nDial" gives the
  // title "About Night".
  const std::string firstLine = name.substr(0, name.find('\n'));
  set_title("About " + firstLine);
  if (parent) set_transient_for(*parent);
  set_modal(true);
  // Fixed in size: the window manager then offers no maximise button.
  set_resizable(false);
  set_type_hint(Gdk::WINDOW_TYPE_HINT_DIALOG);
  // Window managers that ignore the fixed size still leave out what the
  // window says it cannot do.
  signal_realize().connect([this] {
    get_window()->set_functions(Gdk::FUNC_MOVE | Gdk::FUNC_CLOSE);
    get_window()->set_decorations(Gdk::DECOR_BORDER | Gdk::DECOR_TITLE | Gdk::DECOR_MENU);
  });
  get_accessible()->set_name("About " + firstLine);

  _content.set_margin_start(24);
  _content.set_margin_end(24);
  _content.set_margin_top(24);
  _content.set_margin_bottom(8);

  // The top half: icon, then name, version and copyright line.
  if (auto pixbuf = loadIcon(config)) {
    _icon.set(pixbuf);
    _icon.set_valign(Gtk::ALIGN_START);
    _icon.get_accessible()->set_name(firstLine + " icon");
    _top.pack_start(_icon, false, false);
  }
  _name.set_text(name);
  _name.set_xalign(0);
  _name.set_line_wrap(true);
  _name.set_selectable(false);
  setFont(_name, 1.5, false);
  _facts.pack_start(_name, false, false);
  _version.set_text(version);
  _version.set_xalign(0);
  _version.set_selectable(true);
  // Making a label selectable also makes it focusable, so this must come after set_selectable().
  // The version can be selected with the mouse, while Tab passes it by.
  _version.set_can_focus(false);
  _facts.pack_start(_version, false, false);
  if (!config.applicationLegalese.empty()) {
    _legalese.set_text(config.applicationLegalese);
    _legalese.set_xalign(0);
    _legalese.set_line_wrap(true);
    _legalese.set_margin_top(14);
    setFont(_legalese, 0.85, false);
    _facts.pack_start(_legalese, false, false);
  }
  _top.pack_start(_facts, true, true);
  _content.pack_start(_top, false, false);

  // Text that is empty or only white space leaves _description null.
  const std::string text = unindent(config.text);
  if (!text.empty()) {
    // Managed: _content owns the widget once it is packed, and _description only borrows it.
    _description = Gtk::make_managed<MarkdownBlocks>(text, linkColour, 8, 60);
    _description->set_margin_top(16);
    _content.pack_start(*_description, false, false);
  }

  _divider.set_margin_top(16);
  _content.pack_start(_divider, false, false);

  auto* feedbackContent = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  feedbackContent->pack_start(*Gtk::make_managed<MaterialIcon>("feedback_outlined", 18), false, false);
  feedbackContent->pack_start(*Gtk::make_managed<Gtk::Label>("Feedback"), false, false);
  _feedback.add(*feedbackContent);
  _feedback.set_relief(Gtk::RELIEF_NONE);
  _feedback.set_sensitive(false);
  _feedback.get_accessible()->set_name("Feedback");
  _feedbackTooltip = Gtk::make_managed<MarkdownTooltip>(_feedback, feedbackTooltip);
  _feedbackTooltip->setPlacement(MarkdownTooltip::Placement::above);
  _feedbackRow.set_margin_top(8);
  _feedbackRow.set_halign(Gtk::ALIGN_START);
  // The row packs the tooltip widget, which was made from _feedback, and not the button itself.
  _feedbackRow.pack_start(*_feedbackTooltip, false, false);
  _content.pack_start(_feedbackRow, false, false);

  get_content_area()->pack_start(_content, true, true);
  // A press on this button emits signal_response() with RESPONSE_CLOSE. The dialog owns the
  // button.
  _close = add_button("Close", Gtk::RESPONSE_CLOSE);
  _close->get_accessible()->set_name("Close");
  // The parent is the dialog's action area; its margins keep Close off the window's edge.
  if (auto* actions = _close->get_parent()) {
    actions->set_margin_end(16);
    actions->set_margin_bottom(16);
  }
  // Enter then triggers Close from widgets that don't use the key themselves.
  set_default_response(Gtk::RESPONSE_CLOSE);
  show_all();
  // Puts the focus on Close at the start, even when the description above holds links.
  _close->grab_focus();
}

}  // namespace nightdial
