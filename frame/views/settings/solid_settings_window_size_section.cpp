/*
 * Lets the user type a window size and choose whether it is remembered, holding both as working
 * state until save. The constructor fills the fields from the saved size, or the current one when
 * none is saved. Typing passes through a digit filter, and an edit clears that field's error.
 * Saving parses and checks both fields before it touches SolidWindowSize, while restoring the
 * default acts on it at once.
 */
#include "frame/views/settings/solid_settings_window_size_section.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "frame/services/solid_window_size.h"
#include "frame/views/markdown_tooltip.h"

namespace nightdial {
namespace {

/// Drops every character that is not a digit from typed or pasted text.
void digitsOnly(GtkEditable* editable, const gchar* text, gint length, gint* position, gpointer) {
  std::string kept;
  // GTK passes a negative length for text that ends in a null character.
  const std::string typed(text, length < 0 ? std::strlen(text) : static_cast<std::size_t>(length));
  // The bytes are read as unsigned because isdigit is undefined for negative values, which the
  // bytes of non-ASCII characters could give.
  for (unsigned char c : typed)
    if (std::isdigit(c)) kept.push_back(static_cast<char>(c));
  // Text of digits alone goes on to the entry's normal insertion.
  if (kept.size() == typed.size()) return;
  // Otherwise the digits are inserted by a nested call, with this handler blocked so that it does
  // not run again, and the original insertion is then stopped. Pasting "1,024" thus enters "1024",
  // and position ends after the inserted digits.
  g_signal_handlers_block_by_func(editable, reinterpret_cast<gpointer>(digitsOnly), nullptr);
  gtk_editable_insert_text(editable, kept.c_str(), static_cast<gint>(kept.size()), position);
  g_signal_handlers_unblock_by_func(editable, reinterpret_cast<gpointer>(digitsOnly), nullptr);
  g_signal_stop_emission_by_name(editable, "insert-text");
}

}  // namespace

SolidSettingsWindowSizeSection::SolidSettingsWindowSizeSection() : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0) {
  _intro.set_text("The size of the app window on the desktop, in pixels.");
  _intro.set_xalign(0);
  _intro.set_line_wrap(true);
  pack_start(_intro, Gtk::PACK_SHRINK);

  _setUpField(_width, "Width");
  _setUpField(_height, "Height");
  _fields.set_homogeneous(true);
  _fields.set_margin_top(16);
  _fields.pack_start(_width.box, Gtk::PACK_EXPAND_WIDGET);
  _fields.pack_start(_height.box, Gtk::PACK_EXPAND_WIDGET);
  pack_start(_fields, Gtk::PACK_SHRINK);

  _switchLabel.set_text("Remember the size between sessions");
  _switchLabel.set_xalign(0);
  _switchRow.set_margin_top(8);
  _switchRow.pack_start(_switchLabel, Gtk::PACK_EXPAND_WIDGET);
  _switchRow.pack_end(*Gtk::manage(new MarkdownTooltip(_remember, rememberTooltip)), Gtk::PACK_SHRINK);
  _remember.set_valign(Gtk::ALIGN_CENTER);
  _remember.get_accessible()->set_name("Remember the size between sessions");
  _remember.set_active(true);
  // Toggling only changes the section's state; nothing is stored until save.
  _remember.property_active().signal_changed().connect([this] { _rememberOn = _remember.get_active(); });
  pack_start(_switchRow, Gtk::PACK_SHRINK);

  _load();
  show_all_children();
  _width.errorLabel.hide();
  _height.errorLabel.hide();
}

// The handlers keep a reference to the field, so it must live as long as its entry; both fields
// are members of the section.
void SolidSettingsWindowSizeSection::_setUpField(Field& field, const char* name) {
  field.label.set_text(name);
  field.label.set_xalign(0);
  field.label.set_mnemonic_widget(field.entry);
  field.entry.get_accessible()->set_name(name);
  field.entry.set_input_purpose(Gtk::INPUT_PURPOSE_DIGITS);
  // Enter in the entry activates the window's default button, which the dialog makes Save.
  field.entry.set_activates_default(true);
  g_signal_connect(field.entry.gobj(), "insert-text", G_CALLBACK(digitsOnly), nullptr);
  field.entry.signal_changed().connect([this, &field] {
    if (field.error) _showError(field, std::nullopt);
  });
  field.errorLabel.set_xalign(0);
  field.errorLabel.get_style_context()->add_class("error");
  field.box.pack_start(field.label, Gtk::PACK_SHRINK);
  field.box.pack_start(field.entry, Gtk::PACK_SHRINK);
  field.box.pack_start(field.errorLabel, Gtk::PACK_SHRINK);
}

void SolidSettingsWindowSizeSection::_load() {
  // Rounded to whole pixels because set_text also passes through the digit filter: 800.5 written
  // as "800.500000" would lose its point and become 800500000, whereas llround gives 801.
  const Size size = SolidWindowSize::saved().value_or(SolidWindowSize::current());
  _width.entry.set_text(std::to_string(static_cast<long long>(std::llround(size.width))));
  _height.entry.set_text(std::to_string(static_cast<long long>(std::llround(size.height))));
  _rememberOn = SolidWindowSize::remembering();
  _remember.set_active(_rememberOn);
}

// Sets the stored error, the label and the entry's style together so they cannot disagree; nullopt
// clears all three.
void SolidSettingsWindowSizeSection::_showError(Field& field, std::optional<std::string> error) {
  field.error = std::move(error);
  field.errorLabel.set_text(field.error.value_or(""));
  field.errorLabel.set_visible(field.error.has_value());
  if (field.error)
    field.entry.get_style_context()->add_class("error");
  else
    field.entry.get_style_context()->remove_class("error");
}

// Trims the text and accepts it only if the whole remainder is one finite number. For " 640 " the
// first kept index is 1 and the last is 3, so three characters remain. Empty or blank text gives
// nullopt, as does a run of digits too long for a double, which strtod turns into infinity.
std::optional<double> SolidSettingsWindowSizeSection::_parse(const Glib::ustring& text) {
  std::string trimmed = text.raw();
  const auto first = trimmed.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return std::nullopt;
  trimmed = trimmed.substr(first, trimmed.find_last_not_of(" \t\r\n") - first + 1);
  char* end = nullptr;
  const double value = std::strtod(trimmed.c_str(), &end);
  if (end == trimmed.c_str() || *end != '\0' || !std::isfinite(value)) return std::nullopt;
  return value;
}

bool SolidSettingsWindowSizeSection::save() {
  const auto width = _parse(_width.entry.get_text());
  const auto height = _parse(_height.entry.get_text());
  auto check = [](const std::optional<double>& v) -> std::optional<std::string> {
    if (!v) return std::string("A number is needed");
    if (*v < SolidWindowSize::minimum) return std::string("At least 100");
    return std::nullopt;
  };
  // Both fields are checked before returning, so two bad values show two errors at once. A value
  // equal to the minimum passes.
  _showError(_width, check(width));
  _showError(_height, check(height));
  if (_width.error || _height.error) return false;
  SolidWindowSize::setRemembering(_rememberOn);
  // The result of resize becomes the result of save, so a false here also keeps the dialog open.
  return SolidWindowSize::resize(Size{*width, *height});
}

void SolidSettingsWindowSizeSection::restoreDefault() {
  // These two calls take effect without save, so a later Cancel does not undo them.
  SolidWindowSize::forget();
  SolidWindowSize::setRemembering(true);
  _rememberOn = true;
  _remember.set_active(true);
  _showError(_width, std::nullopt);
  _showError(_height, std::nullopt);
}

}  // namespace nightdial
