#include "frame/views/security_key/security_key_ui.h"

#include <gdk/gdkkeysyms.h>

#include "frame/views/security_key/card_theme_toggle.h"
#include "frame/views/security_key/secret_text_field.h"
#include "frame/views/theme/security_key_style.h"
#include "frame/views/theme/solid_theme_notifier.h"
#include "platform/desktop_brightness.h"
#include "platform/log.h"

namespace nightdial {
namespace {

// The card is 480 wide (never more than 500); its page keeps 16 around it.
constexpr int cardWidth = 480;
constexpr int pagePadding = 16;

}  // namespace

bool SecurityKeyFormKey::formValid() const { return _form && _form->formValid(); }
bool SecurityKeyFormKey::isSubmitting() const { return _form && _form->isSubmitting(); }
bool SecurityKeyFormKey::fieldValid(const std::string& fieldKey) const {
  return _form && _form->fieldValid(fieldKey);
}
void SecurityKeyFormKey::invalidateField(const std::string& fieldKey, const std::string& error) {
  if (_form) _form->invalidateField(fieldKey, error);
}
void SecurityKeyFormKey::close() {
  if (_form) _form->close();
}

SecurityKeyUI::SecurityKeyUI(SecurityKeyUIConfig config) : _config(std::move(config)) {
  // Every field starts not valid.
  for (const auto& field : _config.inputFields) _valid[field.fieldKey] = false;
  if (_config.formKey) _config.formKey->_form = this;
  buildCard();
  // The colours follow the style sheet; the theme toggle follows the mode
  // itself. What is drawn by hand is drawn again.
  _themeSubscription = solidThemeNotifier().listen([this] {
    _themeToggle->update();
    _card.queue_draw();
  });
  _brightnessSubscription = desktopBrightness().listen([this] { _themeToggle->update(); });

  if (_config.displayMode == SecurityKeyDisplayMode::fullscreen) {
    _page.set_name("security-key-page");
    _page.get_style_context()->add_class(securityKeyClass::page);
    _scroller.set_policy(Gtk::POLICY_AUTOMATIC, Gtk::POLICY_AUTOMATIC);
    _scroller.set_hexpand(true);
    _scroller.set_vexpand(true);
    _pagePadding.set_margin_start(pagePadding);
    _pagePadding.set_margin_end(pagePadding);
    _pagePadding.set_margin_top(pagePadding);
    _pagePadding.set_margin_bottom(pagePadding);
    _card.set_halign(Gtk::ALIGN_CENTER);
    _card.set_valign(Gtk::ALIGN_CENTER);
    _card.set_vexpand(true);
    _pagePadding.pack_start(_card, Gtk::PACK_EXPAND_WIDGET);
    _scroller.add(_pagePadding);
    _page.pack_start(_scroller, Gtk::PACK_EXPAND_WIDGET);
    _page.show_all();
  } else {
    _card.show_all();
  }
  // The first field takes the focus once the card shows, so that typing goes
  // into it and Enter submits; a card without fields leaves it to the
  // window. After the window's own first focus, which would take the first
  // control in the chain (the theme toggle or a button).
  if (!_fields.empty()) {
    widget().signal_map().connect([this, alive = _lifetime.token()] {
      if (_firstFocusDone) return;
      _firstFocusDone = true;
      Glib::signal_idle().connect_once([this, alive] {
        if (!alive.expired() && !_fields.empty() && _fields.front()->entry().get_mapped())
          _fields.front()->entry().grab_focus();
      });
    });
  }
}

SecurityKeyUI::~SecurityKeyUI() {
  _lifetime.end();
  if (_config.formKey && _config.formKey->_form == this) _config.formKey->_form = nullptr;
}

Gtk::Widget& SecurityKeyUI::widget() {
  if (_config.displayMode == SecurityKeyDisplayMode::fullscreen) return _page;
  return _card;
}

void SecurityKeyUI::buildCard() {
  _card.set_name("security-key-card");
  // An overlay draws no background of its own: the card's look is on the
  // box it lays the theme toggle over.
  _cardContent.get_style_context()->add_class(securityKeyClass::card);
  _card.set_size_request(cardWidth, -1);
  _card.set_hexpand(false);
  _card.add(_cardContent);

  _header = Gtk::make_managed<SecurityKeyHeader>(_config.title, _config.webId, _config.message);
  _cardContent.pack_start(*_header, Gtk::PACK_SHRINK);
  _separator.get_style_context()->add_class(securityKeyClass::separator);
  _separator.set_size_request(-1, 1);
  _cardContent.pack_start(_separator, Gtk::PACK_SHRINK);

  // The form: one field per description, 16 apart; the first takes the
  // focus when the card shows, and Enter anywhere in it submits.
  _form.set_name("security-key-form");
  _form.set_margin_start(20);
  _form.set_margin_end(20);
  _form.set_margin_top(20);
  _form.set_margin_bottom(8);
  for (const auto& description : _config.inputFields) {
    const bool secret = _config.plainFields.count(description.fieldKey) == 0;
    auto* field = Gtk::make_managed<SecretTextField>(description.fieldKey, description.fieldLabel,
                                                     description.validateFunc, secret, false);
    field->signalChanged().connect([this] { onFieldChanged(); });
    field->entry().signal_activate().connect([this] { submit(); });
    _form.pack_start(*field, Gtk::PACK_SHRINK);
    _fields.push_back(field);
  }
  _form.signal_key_press_event().connect(sigc::mem_fun(*this, &SecurityKeyUI::onFormKey), false);
  _cardContent.pack_start(_form, Gtk::PACK_SHRINK);

  _buttons = Gtk::make_managed<SecurityKeyButtons>([this] { submit(); }, [this] { cancel(); });
  _buttons->set_margin_top(8);
  _buttons->set_margin_start(20);
  _buttons->set_margin_end(20);
  _buttons->set_margin_bottom(20);
  _cardContent.pack_start(*_buttons, Gtk::PACK_SHRINK);

  // The theme toggle 8 from the card's top right corner.
  _themeToggle = std::make_unique<CardThemeToggle>();
  auto& holder = _themeToggle->withTooltip();
  holder.set_halign(Gtk::ALIGN_END);
  holder.set_valign(Gtk::ALIGN_START);
  holder.set_margin_top(8);
  holder.set_margin_end(8);
  _card.add_overlay(holder);
}

bool SecurityKeyUI::onFormKey(GdkEventKey* event) {
  if (event->keyval != GDK_KEY_Return && event->keyval != GDK_KEY_KP_Enter && event->keyval != GDK_KEY_ISO_Enter)
    return false;
  submit();
  return true;
}

CardThemeToggle& SecurityKeyUI::themeToggle() { return *_themeToggle; }

SecretTextField* SecurityKeyUI::field(const std::string& fieldKey) {
  for (auto* field : _fields)
    if (field->fieldName() == fieldKey) return field;
  return nullptr;
}

bool SecurityKeyUI::fieldValid(const std::string& fieldKey) const {
  const auto found = _valid.find(fieldKey);
  return found != _valid.end() && found->second;
}

void SecurityKeyUI::onFieldChanged() { validateAll(true); }

void SecurityKeyUI::validateAll(bool show) {
  // Each field's check records whether it is valid; the focus stays.
  for (auto* field : _fields) _valid[field->fieldName()] = !field->validate(show).has_value();
  recomputeFormValid();
}

void SecurityKeyUI::recomputeFormValid() {
  bool all = true;
  for (const auto& [name, valid] : _valid) all = all && valid;
  _formValid = all && !_valid.empty();
  _buttons->setState(_formValid, _isSubmitting);
}

void SecurityKeyUI::invalidateField(const std::string& fieldKey, const std::string& error) {
  SecretTextField* target = field(fieldKey);
  if (!target) return;
  target->showError(error);
  _valid[fieldKey] = false;
  recomputeFormValid();
}

void SecurityKeyUI::setSubmitting(bool submitting) {
  _isSubmitting = submitting;
  _buttons->setState(_formValid, _isSubmitting);
}

void SecurityKeyUI::submit() {
  if (!_formValid || _isSubmitting) {
    // A press on an incomplete form says what is missing.
    if (!_isSubmitting) validateAll(true);
    return;
  }
  // The form's current values, read from the fields in place.
  auto values = std::make_shared<SecretValues>();
  for (auto* field : _fields) {
    if (auto text = field->text()) values->set(field->fieldName(), *text);
  }
  for (const auto& description : _config.inputFields) {
    if (!values->has(description.fieldKey)) {
      debugPrint(description.fieldKey + " is null");
      return;
    }
  }
  if (!_config.onSubmit) return;
  setSubmitting(true);
  auto finished = std::make_shared<bool>(false);
  auto done = [this, alive = _lifetime.token(), finished](std::exception_ptr error) {
    if (*finished) return;
    *finished = true;
    if (alive.expired()) return;
    if (error) debugLog("SecurityKeyUI", describeError(error));
    setSubmitting(false);
  };
  try {
    _config.onSubmit(std::move(values), done);
  } catch (...) {
    done(std::current_exception());
  }
}

void SecurityKeyUI::cancel() {
  if (_isSubmitting) return;
  // A dialog, or a card that pops, closes; otherwise the app's first
  // screen takes its place.
  if (_config.displayMode == SecurityKeyDisplayMode::dialog || _config.popOnCancel) return close();
  later([this] {
    Navigator* navigator = Navigator::of(widget());
    auto child = navigator && _config.child ? _config.child() : nullptr;
    if (!child) return closeNow();
    navigator->pushReplacement(std::move(child));
  });
}

void SecurityKeyUI::later(std::function<void()> step) {
  // The card goes on the next turn of the main loop: a button of the card
  // may be the one whose press closes it.
  Glib::signal_idle().connect_once([alive = _lifetime.token(), step = std::move(step)] {
    if (!alive.expired()) step();
  });
}

void SecurityKeyUI::close() {
  later([this] { closeNow(); });
}

void SecurityKeyUI::closeNow() {
  if (_config.displayMode == SecurityKeyDisplayMode::dialog) {
    auto onClose = _config.onClose;
    notifyClosed();
    if (onClose) onClose();
    return;
  }
  Navigator* navigator = Navigator::of(widget());
  if (!navigator) {
    debugLog("SecurityKeyUI", "no navigator holds the card");
    return notifyClosed();
  }
  if (navigator->top() == this && navigator->pop()) return;
  // The card is the only page: the app's first screen takes its place.
  if (_config.child) {
    if (auto child = _config.child()) return navigator->pushReplacement(std::move(child));
  }
  notifyClosed();
}

void SecurityKeyUI::onRemoved(PageRemoval reason) {
  if (reason == PageRemoval::closing) return;
  notifyClosed();
}

void SecurityKeyUI::notifyClosed() {
  if (_closedNotified) return;
  _closedNotified = true;
  if (_config.formKey && _config.formKey->_form == this) _config.formKey->_form = nullptr;
  if (auto onClosed = _config.onClosed) onClosed();
}

}  // namespace nightdial
