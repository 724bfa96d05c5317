#pragma once

#include <gtkmm.h>

#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "frame/services/security_key/secret_text.h"
#include "frame/views/security_key/security_key_buttons.h"
#include "frame/base/security_key_field.h"
#include "frame/views/security_key/security_key_header.h"
#include "platform/async.h"
#include "platform/gtk/navigator.h"
#include "platform/notifier.h"

namespace nightdial {

class CardThemeToggle;
class SecretTextField;
class SecurityKeyUI;

/// The handle of a secure form, through which its caller reads its state
/// and acts on it while it is shown. Does nothing once the form is gone.
class SecurityKeyFormKey {
 public:
  /// Whether a form is attached (shown and not yet destroyed).
  bool attached() const { return _form != nullptr; }
  bool formValid() const;
  bool isSubmitting() const;
  bool fieldValid(const std::string& fieldKey) const;
  /// Marks the field invalid and shows `error` under it, until its text
  /// changes again.
  void invalidateField(const std::string& fieldKey, const std::string& error);
  /// Closes the card as Cancel would when it pops.
  void close();
  /// The form attached, or null.
  SecurityKeyUI* form() const { return _form; }

 private:
  friend class SecurityKeyUI;
  SecurityKeyUI* _form = nullptr;
};

/// Runs with the form's values; calls `done` on the UI thread when it has
/// finished: with nothing, or with the failure, which the card logs. The
/// values are wiped when the last holder lets them go.
using SecurityKeyOnSubmit =
    std::function<void(std::shared_ptr<SecretValues> values, std::function<void(std::exception_ptr)> done)>;

/// What a secure form is made from.
struct SecurityKeyUIConfig {
  /// Shown in the header; none: "Not logged in".
  std::optional<std::string> webId;
  std::string title;
  std::string message;
  /// In display order.
  std::vector<SecurityKeyInputField> inputFields;
  /// Attached to the form while it lives (optional).
  std::shared_ptr<SecurityKeyFormKey> formKey;
  SecurityKeyOnSubmit onSubmit;
  /// Shown in place of a full-screen card that is cancelled and not popped.
  std::function<std::unique_ptr<Page>()> child;
  SecurityKeyDisplayMode displayMode = SecurityKeyDisplayMode::fullscreen;
  /// Cancel closes the card (true) or replaces it by `child` (false, full
  /// screen only).
  bool popOnCancel = true;
  /// The fields shown in clear, without a toggle.
  std::set<std::string> plainFields;
  /// Dialog mode: closes the dialog that holds the card.
  std::function<void()> onClose;
  /// Runs once when the card goes away: closed, cancelled or replaced (not
  /// when its window closes).
  std::function<void()> onClosed;
};

/// A secure form on a card: the header, the fields, Cancel and Submit, and
/// the login screen's theme toggle in its top right corner. As a page
/// (full screen) it is centred on a background of its own and scrolls in a
/// small window; in a dialog, widget() is the card alone. Its colours and
/// text styles come from the app's style sheet for the active theme; it
/// follows the theme mode.
///
/// Every change of a text validates all fields (without moving the focus)
/// and enables Submit once all are valid; Enter in the form submits.
class SecurityKeyUI : public Page {
 public:
  explicit SecurityKeyUI(SecurityKeyUIConfig config);
  ~SecurityKeyUI() override;

  Gtk::Widget& widget() override;
  void onRemoved(PageRemoval reason) override;

  /// Submit as the button does.
  void submit();
  /// Cancel as the button does.
  void cancel();
  /// Closes the card on the next turn of the main loop: the dialog's
  /// close, or a pop of its page (or, when it is the only page, the app's
  /// first screen in its place).
  void close();

  bool formValid() const { return _formValid; }
  bool isSubmitting() const { return _isSubmitting; }
  bool fieldValid(const std::string& fieldKey) const;
  void invalidateField(const std::string& fieldKey, const std::string& error);

  SecretTextField* field(const std::string& fieldKey);
  SecurityKeyHeader& header() { return *_header; }
  SecurityKeyButtons& buttons() { return *_buttons; }
  Gtk::Widget& card() { return _card; }
  CardThemeToggle& themeToggle();
  SecurityKeyDisplayMode displayMode() const { return _config.displayMode; }

 private:
  void buildCard();
  void onFieldChanged();
  void validateAll(bool show);
  void recomputeFormValid();
  void setSubmitting(bool submitting);
  void notifyClosed();
  void later(std::function<void()> step);
  void closeNow();
  bool onFormKey(GdkEventKey* event);

  SecurityKeyUIConfig _config;
  std::map<std::string, bool> _valid;
  bool _formValid = false;
  bool _isSubmitting = false;
  bool _closedNotified = false;
  bool _firstFocusDone = false;

  // Before the card, which holds it through its tooltip and goes first.
  std::unique_ptr<CardThemeToggle> _themeToggle;
  Gtk::Box _page{Gtk::ORIENTATION_VERTICAL};
  Gtk::ScrolledWindow _scroller;
  Gtk::Box _pagePadding{Gtk::ORIENTATION_VERTICAL};
  Gtk::Overlay _card;
  Gtk::Box _cardContent{Gtk::ORIENTATION_VERTICAL};
  SecurityKeyHeader* _header = nullptr;
  Gtk::Box _separator;
  Gtk::Box _form{Gtk::ORIENTATION_VERTICAL, 16};
  std::vector<SecretTextField*> _fields;
  SecurityKeyButtons* _buttons = nullptr;
  Subscription _themeSubscription;
  Subscription _brightnessSubscription;
  Lifetime _lifetime;
};

}  // namespace nightdial
