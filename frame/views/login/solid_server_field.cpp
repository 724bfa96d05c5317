#include "frame/views/login/solid_server_field.h"

#include <glibmm/main.h>

#include "frame/views/icons/material_icon.h"
#include "frame/views/login/server_autocomplete.h"
#include "frame/views/login/solid_login_button_styles.h"
#include "frame/views/markdown_tooltip.h"
#include "frame/views/theme/login_screen_style.h"
#include "platform/prefs_store.h"
#include "platform/services.h"
#include "platform/trim.h"

namespace nightdial {
namespace {

}  // namespace

SolidServerField::SolidServerField(const std::string& defaultServer, std::vector<std::string> knownServers,
                                   std::function<void()> onSubmitted)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL), _known(std::move(knownServers)), _onSubmitted(std::move(onSubmitted)) {
  set_name("solid-server-field");
  _label.set_text(label);
  _label.set_xalign(0);
  _label.get_style_context()->add_class(loginScreenClass::serverLabel);
  pack_start(_label, Gtk::PACK_SHRINK);

  _entry.set_placeholder_text(hint);
  _entry.set_hexpand(true);
  _entry.set_activates_default(false);
  _entry.set_input_purpose(Gtk::INPUT_PURPOSE_URL);
  _entry.get_style_context()->add_class(loginScreenClass::serverEntry);
  _entry.get_accessible()->set_name(label);
  _entry.get_accessible()->set_description(hint);
  _row.pack_start(_entry, Gtk::PACK_EXPAND_WIDGET);

  _arrow = Gtk::make_managed<MaterialIcon>("arrow_drop_down", 20);
  _arrow->get_style_context()->add_class(loginScreenClass::serverArrow);
  _listButton.add(*_arrow);
  _listButton.set_relief(Gtk::RELIEF_NONE);
  _listButton.set_valign(Gtk::ALIGN_CENTER);
  _listButton.get_accessible()->set_name("Known servers");
  _listButton.set_tooltip_text("Known servers");
  _listButton.signal_clicked().connect([this] { setListOpen(!_listOpen); });
  _row.pack_start(_listButton, Gtk::PACK_SHRINK);
  _tooltip = Gtk::make_managed<MarkdownTooltip>(_row, loginTexts::serverFieldTooltip);
  pack_start(*_tooltip, Gtk::PACK_SHRINK);

  for (const auto& server : _known) {
    auto* row = Gtk::make_managed<Gtk::ListBoxRow>();
    auto* text = Gtk::make_managed<Gtk::Label>(server);
    text->set_xalign(0);
    text->set_margin_start(12);
    text->set_margin_end(12);
    text->set_margin_top(6);
    text->set_margin_bottom(6);
    text->get_style_context()->add_class(loginScreenClass::serverItem);
    row->add(*text);
    row->get_accessible()->set_name(server);
    _list.append(*row);
  }
  _list.set_selection_mode(Gtk::SELECTION_NONE);
  _list.get_style_context()->add_class(loginScreenClass::serverList);
  _scroller.get_style_context()->add_class(loginScreenClass::serverListFrame);
  _list.set_activate_on_single_click(true);
  _list.get_accessible()->set_name("Known Solid servers");
  _list.signal_row_activated().connect([this](Gtk::ListBoxRow* row) {
    const auto index = row ? row->get_index() : -1;
    if (index >= 0 && static_cast<std::size_t>(index) < _known.size()) choose(_known[static_cast<std::size_t>(index)]);
  });
  _scroller.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  _scroller.set_propagate_natural_height(true);
  _scroller.set_max_content_height(260);
  _scroller.add(_list);
  _revealer.add(_scroller);
  _revealer.set_transition_type(Gtk::REVEALER_TRANSITION_TYPE_SLIDE_DOWN);
  _revealer.set_transition_duration(120);
  _revealer.set_reveal_child(false);
  pack_start(_revealer, Gtk::PACK_SHRINK);

  // The remembered server wins over the default; the default fills an
  // empty field.
  const auto stored = prefsStore().getString(lastServerKey);
  _programmatic = true;
  if (stored) {
    _entry.set_text(*stored);
  } else {
    _entry.set_text(defaultServer);
  }
  _programmatic = false;
  floatLabel();

  // Before GTK inserts the text, which is when "changed" runs.
  _entry.signal_insert_text().connect(
      [this](const Glib::ustring&, int*) {
        if (!_programmatic) _typed = true;
      },
      false);
  _entry.signal_changed().connect([this] {
    floatLabel();
    if (_programmatic) return;
    remember();
    // Only typing completes: after a deletion the user wants fewer
    // letters, and completing again would put them straight back.
    if (!_typed) return;
    _typed = false;
    // After GTK has placed the cursor behind the typed text.
    Glib::signal_idle().connect_once(
        [this, alive = _lifetime.token()] {
          if (!alive.expired()) complete();
        },
        Glib::PRIORITY_HIGH_IDLE);
  });
  _entry.signal_activate().connect([this] {
    remember();
    setListOpen(false);
    if (_onSubmitted) _onSubmitted();
  });

  show_all();
}

void SolidServerField::setText(const std::string& text) {
  _programmatic = true;
  _entry.set_text(text);
  _programmatic = false;
  remember();
}

// Trims only the stored copy; the entry keeps what was typed. An empty result is not written, so
// the last non-empty value stays stored.
void SolidServerField::remember() {
  const std::string value = trimmed(_entry.get_text());
  if (!value.empty()) prefsStore().setString(lastServerKey, value);
}

void SolidServerField::complete() {
  const std::string typed = _entry.get_text();
  const auto completion = completeServer(typed, _known);
  if (!completion) return;
  const int typedLength = static_cast<int>(Glib::ustring(typed).size());
  // Without the flag, this insertion would count as typing and schedule another completion.
  _programmatic = true;
  _entry.set_text(*completion);
  _programmatic = false;
  remember();
  _entry.select_region(typedLength, -1);
}

void SolidServerField::choose(const std::string& server) {
  setText(server);
  setListOpen(false);
  _entry.grab_focus();
  // Focusing an entry selects its whole text by GTK's default, so the cursor moves to the end
  // afterwards; otherwise the next key would replace the chosen address.
  _entry.set_position(-1);
}

// The one place that changes the open state, so the flag, revealer, arrow and accessible name
// agree. The flag flips at once, while the slide is still running.
void SolidServerField::setListOpen(bool open) {
  _listOpen = open;
  _revealer.set_reveal_child(open);
  _arrow->setName(open ? "arrow_drop_up" : "arrow_drop_down");
  _listButton.get_accessible()->set_name(open ? "Hide known servers" : "Known servers");
}

void SolidServerField::floatLabel() {
  // The label floats above a text in the text's colour; over an empty field
  // it is a hint.
  auto style = _label.get_style_context();
  if (_entry.get_text().empty()) {
    style->remove_class(loginScreenClass::serverLabelFloating);
  } else {
    style->add_class(loginScreenClass::serverLabelFloating);
  }
}

}  // namespace nightdial
