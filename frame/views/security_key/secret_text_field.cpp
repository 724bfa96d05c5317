#include "frame/views/security_key/secret_text_field.h"

#include <gdk/gdkkeysyms.h>
#include <gtk/gtk.h>

#include "frame/views/icons/material_icon.h"
#include "frame/views/theme/security_key_style.h"

namespace nightdial {

SecretTextField::SecretTextField(std::string fieldName, std::string label, SecurityKeyValidator validator, bool secret,
                                 bool autofocus, std::function<void()> onSubmit)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 6),
      _fieldName(std::move(fieldName)),
      _label(std::move(label)),
      _validator(std::move(validator)),
      _secret(secret),
      _onSubmit(std::move(onSubmit)) {
  set_name(_fieldName);
  get_style_context()->add_class(securityKeyClass::field);

  _title.set_text(Glib::ustring(_label).uppercase());
  _title.set_xalign(0);
  _title.get_style_context()->add_class(securityKeyClass::fieldLabel);
  // The text box carries the label as its name; the title is only its look.
  pack_start(_title, Gtk::PACK_SHRINK);

  _entry.set_name(_fieldName);
  _entry.set_hexpand(true);
  _entry.set_activates_default(false);
  _entry.get_accessible()->set_name(_label);
  _title.set_mnemonic_widget(_entry);
  if (_secret) {
    // Hidden until the toggle shows it; no completion, no spelling help.
    _entry.set_visibility(false);
    _entry.set_input_purpose(Gtk::INPUT_PURPOSE_PASSWORD);
    _entry.set_input_hints(Gtk::INPUT_HINT_NO_SPELLCHECK | Gtk::INPUT_HINT_NO_EMOJI);
  } else {
    _entry.set_visibility(true);
    _entry.set_input_purpose(Gtk::INPUT_PURPOSE_FREE_FORM);
  }
  _row.pack_start(_entry, Gtk::PACK_EXPAND_WIDGET);
  if (_secret) {
    _eye = Gtk::make_managed<MaterialIcon>("visibility", 22);
    _toggle.add(*_eye);
    _toggle.set_relief(Gtk::RELIEF_NONE);
    _toggle.set_can_focus(false);
    _toggle.set_valign(Gtk::ALIGN_CENTER);
    _toggle.get_style_context()->add_class(securityKeyClass::toggle);
    _toggle.signal_toggled().connect([this] {
      _entry.set_visibility(_toggle.get_active());
      updateToggle();
    });
    _row.pack_start(_toggle, Gtk::PACK_SHRINK);
    updateToggle();
  }
  pack_start(_row, Gtk::PACK_SHRINK);

  _error.set_xalign(0);
  _error.set_line_wrap(true);
  _error.set_no_show_all(true);
  _error.get_style_context()->add_class(securityKeyClass::fieldError);
  pack_start(_error, Gtk::PACK_SHRINK);

  _entry.signal_changed().connect([this] {
    _edited = true;
    _changed.emit();
  });
  _entry.signal_activate().connect([this] {
    if (_onSubmit) _onSubmit();
  });
  if (_secret) {
    // The toggle takes no focus; Alt+S in the field does what it does, so
    // that the text can be checked from the keyboard too.
    _entry.signal_key_press_event().connect(
        [this](GdkEventKey* event) {
          const bool alt = (event->state & GDK_MOD1_MASK) != 0;
          if (!alt || (event->keyval != GDK_KEY_s && event->keyval != GDK_KEY_S)) return false;
          _toggle.set_active(!_toggle.get_active());
          return true;
        },
        false);
  }
  if (autofocus) {
    _entry.signal_map().connect([this] { _entry.grab_focus(); });
  }
}

std::optional<std::string_view> SecretTextField::text() const {
  if (!_edited) return std::nullopt;
  // The buffer's own text, not a copy.
  const char* raw = gtk_entry_get_text(const_cast<GtkEntry*>(_entry.gobj()));
  return std::string_view(raw ? raw : "");
}

std::optional<std::string> SecretTextField::validate(bool show) {
  const auto current = text();
  // The field's own message comes first, so an empty key reads as the
  // validator words it; the required-field check backs it up.
  std::optional<std::string> error = _validator ? _validator(current) : std::nullopt;
  if (!error && (!current || current->empty())) error = requiredFieldMessage;
  if (show) {
    if (error) {
      showError(*error);
    } else {
      _error.hide();
      _error.set_text("");
      _entry.get_style_context()->remove_class("error");
      _entry.get_accessible()->set_description("");
    }
  }
  return error;
}

void SecretTextField::showError(const std::string& error) {
  _error.set_text(error);
  _error.show();
  _entry.get_style_context()->add_class("error");
  // Read together with the field's name by a screen reader.
  _entry.get_accessible()->set_description(error);
}

std::optional<std::string> SecretTextField::shownError() const {
  if (!_error.get_visible()) return std::nullopt;
  return std::string(_error.get_text());
}

void SecretTextField::setTextShown(bool shown) {
  if (!_secret) return;
  _toggle.set_active(shown);
}

void SecretTextField::updateToggle() {
  const bool shown = _toggle.get_active();
  _eye->setName(shown ? "visibility_off" : "visibility");
  _toggle.get_accessible()->set_name((shown ? "Hide " : "Show ") + _label);
  _toggle.set_tooltip_text(shown ? "Hide the text (Alt+S)" : "Show the text (Alt+S)");
}

}  // namespace nightdial
