/*
 * Builds a form with one or two masked key fields, checks them and hands out the key. Enter goes
 * from the key to the retype field where there is one, and in the last field it runs the submit
 * callback. Enter itself checks nothing: validate is a separate call that sets or clears the error
 * under each field. The key is read in place from the entry, so the pointers used here depend on
 * the entry staying unchanged.
 */
#include "frame/views/initial_setup/enc_key_input_form.h"

#include <cstring>

#include "frame/services/initial_setup/initial_setup_texts.h"
#include "frame/views/icons/material_icon.h"
#include "frame/views/initial_setup/initial_setup_style.h"
#include "frame/views/markdown_tooltip.h"

namespace nightdial {

KeyField::KeyField(std::string name, const std::string& label, const std::string& tooltip)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 4), _name(std::move(name)) {
  set_name(_name);
  get_style_context()->add_class(setupStyle::keyField);
  _caption.set_text(label);
  _caption.set_xalign(0);
  _caption.get_style_context()->add_class(setupStyle::keyCaption);
  _caption.set_mnemonic_widget(_entry);
  pack_start(_caption, Gtk::PACK_SHRINK);

  _entry.set_visibility(false);
  _entry.set_hexpand(true);
  // The text is a secret even when shown: no spelling help, no history.
  _entry.set_input_purpose(Gtk::INPUT_PURPOSE_PASSWORD);
  _entry.set_input_hints(Gtk::INPUT_HINT_NO_SPELLCHECK | Gtk::INPUT_HINT_NO_EMOJI);
  _entry.get_accessible()->set_name(label);
  _row.get_style_context()->add_class("linked");
  _row.pack_start(_entry, Gtk::PACK_EXPAND_WIDGET);

  _eye = Gtk::make_managed<MaterialIcon>(setupStyle::setupIcons::show, 20);
  _toggle.add(*_eye);
  _toggle.set_relief(Gtk::RELIEF_NONE);
  _toggle.get_style_context()->add_class(setupStyle::visibilityToggle);
  _toggle.signal_clicked().connect([this] { setTextVisible(!_visible); });
  _row.pack_start(_toggle, Gtk::PACK_SHRINK);

  _tooltip = Gtk::make_managed<MarkdownTooltip>(_row, tooltip);
  pack_start(*_tooltip, Gtk::PACK_SHRINK);

  _error.set_xalign(0);
  _error.set_line_wrap(true);
  _error.get_style_context()->add_class(setupStyle::fieldError);
  pack_start(_error, Gtk::PACK_SHRINK);
  show_all();
  // The order matters: show_all has just shown the label, so it is hidden again, and the
  // no-show-all flag then keeps the form's own show_all from bringing the empty label back.
  _error.hide();
  _error.set_no_show_all(true);
  // Comes last because it needs _eye; it also gives the toggle its first accessible name.
  setTextVisible(false);
}

void KeyField::setTextVisible(bool visible) {
  _visible = visible;
  _entry.set_visibility(visible);
  // The icon stands for what a click will do, not for the present state: readable text gets the
  // hide icon.
  _eye->setName(visible ? setupStyle::setupIcons::hide : setupStyle::setupIcons::show);
  // The field's name tells the two toggles apart for a screen reader, which would otherwise read
  // the same words for both.
  const std::string what = _name == EncKeyInputForm::retypeFieldName ? "retyped security key" : "security key";
  _toggle.get_accessible()->set_name((visible ? "Hide " : "Show ") + what);
}

void KeyField::setError(const std::string& message) {
  _error.set_text(message);
  _error.set_visible(!message.empty());
  _error.get_accessible()->set_name(message);
  // Once laid out, the message scrolls into view: under the last field it
  // would otherwise sit below the fold of a small window, unseen.
  if (!message.empty()) Glib::signal_idle().connect_once(sigc::mem_fun(*this, &KeyField::revealError));
}

void KeyField::revealError() {
  // The call was queued, so the error may have been cleared in the meantime.
  if (!_error.get_visible()) return;
  auto* scroller = dynamic_cast<Gtk::ScrolledWindow*>(get_ancestor(Gtk::ScrolledWindow::get_type()));
  // GTK wraps a child that cannot scroll by itself in a viewport, so the page content sits two
  // levels below the scrolled window.
  auto* viewport = scroller ? dynamic_cast<Gtk::Bin*>(scroller->get_child()) : nullptr;
  Gtk::Widget* content = viewport ? viewport->get_child() : nullptr;
  int x = 0;
  int y = 0;
  if (!content || !_error.translate_coordinates(*content, 0, 0, x, y)) return;
  // From the caption down to the message, as much as the page shows.
  int top = y;
  int captionX = 0;
  int captionY = 0;
  if (_caption.translate_coordinates(*content, 0, 0, captionX, captionY)) top = captionY;
  const int offset = content->get_allocation().get_y();
  // clamp_page moves only as far as needed: with a 300 pixel page at 0, a range from 400 to 480
  // scrolls to 180. If the range is taller than the page, its top wins and the caption stays in
  // view.
  scroller->get_vadjustment()->clamp_page(top + offset, y + offset + _error.get_allocated_height());
}

EncKeyInputForm::EncKeyInputForm(std::function<void()> onSubmit, bool showRetype)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 16),
      _onSubmit(std::move(onSubmit)),
      _key(keyFieldName, initialSetupTexts::keyLabel, initialSetupTexts::keyTooltip) {
  set_name("enc-key-input-form");
  pack_start(_key, Gtk::PACK_SHRINK);
  if (showRetype) {
    _retype = Gtk::make_managed<KeyField>(retypeFieldName, initialSetupTexts::retypeLabel,
                                          initialSetupTexts::retypeTooltip);
    pack_start(*_retype, Gtk::PACK_SHRINK);
    _key.entry().signal_activate().connect([this] { _retype->entry().grab_focus(); });
    _retype->entry().signal_activate().connect([this] {
      if (_onSubmit) _onSubmit();
    });
  } else {
    _key.entry().signal_activate().connect([this] {
      if (_onSubmit) _onSubmit();
    });
  }
  show_all();
}

namespace {

// The text of an entry without a copy: the key is compared where it lies,
// so that no unwiped copy of it is left behind.
const char* textOf(const Gtk::Entry& entry) { return gtk_entry_get_text(const_cast<GtkEntry*>(entry.gobj())); }

}  // namespace

// Goes through both fields even after a failure, so each shows its own message. With an empty key
// and a filled retype field, the first reports a missing key and the second a mismatch.
bool EncKeyInputForm::validate() {
  bool valid = true;
  // Points into the entry's own buffer. It holds until the comparison below because setError
  // changes labels, not the entry's text.
  const char* key = textOf(_key.entry());
  if (*key == '\0') {
    _key.setError(initialSetupTexts::keyRequired);
    valid = false;
  } else {
    // An empty message hides the error left by an earlier failed check.
    _key.setError("");
  }
  if (_retype) {
    const char* again = textOf(_retype->entry());
    if (*again == '\0') {
      _retype->setError(initialSetupTexts::retypeRequired);
      valid = false;
    } else if (std::strcmp(again, key) != 0) {
      _retype->setError(initialSetupTexts::keysDoNotMatch);
      valid = false;
    } else {
      _retype->setError("");
    }
  }
  return valid;
}

// The entry owns this text: the caller must not free it, and must not use the pointer after the
// text changes or the form is destroyed. An empty field gives an empty string, not null.
const char* EncKeyInputForm::securityKey() const { return textOf(const_cast<KeyField&>(_key).entry()); }

}  // namespace nightdial
