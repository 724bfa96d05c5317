/*
 * Builds the top of the card once, in the constructor, by packing its widgets from top to bottom;
 * nothing here changes a text later. webIdText picks the wording of the WebID line, while the
 * constructor makes the same test again to pick its look, so the two tests must agree.
 */
#include "frame/views/security_key/security_key_header.h"

#include "frame/views/theme/security_key_style.h"

namespace nightdial {
namespace {

constexpr double accentHeight = 1.5;

// WRAP_WORD_CHAR breaks between words first and inside a word when it must, so a long WebID
// without spaces need not widen the card.
void styled(Gtk::Label& label, const char* cssClass) {
  label.set_xalign(0);
  label.set_line_wrap(true);
  label.set_line_wrap_mode(Pango::WRAP_WORD_CHAR);
  label.get_style_context()->add_class(cssClass);
}

}  // namespace

std::string SecurityKeyHeader::webIdText(const std::optional<std::string>& webId) {
  return webId && !webId->empty() ? *webId : "Not logged in";
}

SecurityKeyHeader::SecurityKeyHeader(const std::string& title, const std::optional<std::string>& webId,
                                     const std::string& message)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0) {
  set_name("security-key-header");
  set_margin_start(20);
  set_margin_end(20);
  set_margin_top(20);
  set_margin_bottom(20);

  _title.set_text(title);
  styled(_title, securityKeyClass::heading);
  _title.get_accessible()->set_role(Atk::ROLE_HEADING);
  pack_start(_title, Gtk::PACK_SHRINK);

  // The accent line is 1.5 high: drawn rather than a box, which GTK sizes
  // in whole pixels.
  _accent.get_style_context()->add_class(securityKeyClass::accentLine);
  // Two whole pixels are the least that hold the 1.5 line; the width of -1 sets no minimum.
  _accent.set_size_request(-1, 2);
  _accent.set_margin_top(4);
  _accent.set_margin_bottom(14);
  _accent.signal_draw().connect([this](const Cairo::RefPtr<Cairo::Context>& cr) {
    // Read at each draw, so a redraw after a theme change uses the new colour.
    const auto colour = _accent.get_style_context()->get_color(_accent.get_state_flags());
    cr->set_source_rgba(colour.get_red(), colour.get_green(), colour.get_blue(), colour.get_alpha());
    cr->rectangle(0, 0, _accent.get_allocated_width(), accentHeight);
    cr->fill();
    return true;
  });
  pack_start(_accent, Gtk::PACK_SHRINK);

  _loggedInAs.set_text("Currently logged in as:");
  styled(_loggedInAs, securityKeyClass::label);
  pack_start(_loggedInAs, Gtk::PACK_SHRINK);

  const bool known = webId && !webId->empty();
  _webId.set_text(webIdText(webId));
  styled(_webId, securityKeyClass::webId);
  if (!known) _webId.get_style_context()->add_class(securityKeyClass::notLoggedIn);
  // Must come before set_can_focus: making a label selectable also lets it take the focus, which
  // the later call undoes.
  _webId.set_selectable(known);
  // Selectable for copying, but not a stop of the keyboard's focus chain.
  _webId.set_can_focus(false);
  _webId.set_margin_top(4);
  _webId.set_margin_bottom(20);
  pack_start(_webId, Gtk::PACK_SHRINK);

  _message.set_text(message);
  styled(_message, securityKeyClass::body);
  pack_start(_message, Gtk::PACK_SHRINK);
}

}  // namespace nightdial
