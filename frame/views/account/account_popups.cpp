#include "frame/views/account/account_popups.h"

#include <set>

#include "frame/services/account/account_field_checks.h"
#include "frame/services/account/account_outcome_messages.h"
#include "frame/services/login/login_backend_access.h"
#include "frame/services/login/web_id_parts.h"
#include "frame/views/account/account_dialog.h"
#include "frame/views/security_key/secret_text_field.h"
#include "frame/views/snack_bar.h"
#include "platform/log.h"
#include "pod/base/pod_exceptions.h"

namespace nightdial {
namespace {

constexpr const char* kOwner = "AccountPopups";

/// What a dialog's submissions share while it is open.
struct PopupState {
  WidgetContext context;
  std::shared_ptr<SecurityKeyFormKey> formKey = std::make_shared<SecurityKeyFormKey>();
  bool succeeded = false;
  /// Answers that arrive after the dialog has gone are dropped.
  Lifetime lifetime;
};

FieldPeek peekInto(const std::shared_ptr<SecurityKeyFormKey>& formKey) {
  std::weak_ptr<SecurityKeyFormKey> weak = formKey;
  return [weak](const std::string& fieldKey) -> CheckedText {
    const auto key = weak.lock();
    SecurityKeyUI* form = key ? key->form() : nullptr;
    SecretTextField* field = form ? form->field(fieldKey) : nullptr;
    return field ? field->text() : std::nullopt;
  };
}

std::set<std::string> asSet(const std::vector<std::string>& names) { return {names.begin(), names.end()}; }

/// A field's value; the card submits only when every field has one.
std::string valueOf(const SecretValues& values, const char* field) {
  const std::string* value = values.get(field);
  return value ? *value : std::string();
}

/// Shows the outcome's message and closes the dialog when the outcome says
/// so.
void report(PopupState& state, const AccountOutcome& outcome, const AccountOutcomeMessage& message) {
  if (outcome.kind == AccountOutcomeKind::done) state.succeeded = true;
  showSnackBar(state.context, message.text, message.success ? SnackBarTone::success : SnackBarTone::failure,
               message.duration);
  if (message.closesDialog) state.formKey->close();
}

/// Runs an account operation on the login side for a submission of the
/// form and reports its outcome; `finished` is the card's own completion.
void submitOperation(const std::shared_ptr<PopupState>& state, std::function<AccountOutcome(LoginBackend&)> operation,
                     std::function<AccountOutcomeMessage(const AccountOutcome&)> messageFor,
                     std::function<void(std::exception_ptr)> finished) {
  withLoginBackend<AccountOutcome>(
      std::move(operation),
      [state, messageFor, finished](AccountOutcome outcome) {
        finished(nullptr);
        report(*state, outcome, messageFor(outcome));
      },
      [state, messageFor, finished](std::exception_ptr error) {
        // The login side could not be had: shown as any other failure.
        AccountOutcome outcome{AccountOutcomeKind::failed, std::nullopt, describeError(error)};
        finished(nullptr);
        report(*state, outcome, messageFor(outcome));
      },
      state->lifetime.token());
}

}  // namespace

void createAccountPopup(Gtk::Widget& context, std::function<std::unique_ptr<Page>()> child,
                        const std::string& serverUrl, std::function<void(bool created)> done) {
  auto state = std::make_shared<PopupState>();
  state->context = WidgetContext(context);

  SecurityKeyUIConfig config;
  config.title = "Create Account";
  config.message = "Create a new account on " + serverUrl +
                   ".\nEnter an email address, a password, and the name for your new Pod.";
  config.inputFields = createAccountFields(peekInto(state->formKey));
  config.plainFields = asSet(createAccountPlainFields());
  config.formKey = state->formKey;
  config.child = std::move(child);
  config.onSubmit = [state, serverUrl](std::shared_ptr<SecretValues> values,
                                       std::function<void(std::exception_ptr)> finished) {
    submitOperation(
        state,
        [values, serverUrl](LoginBackend& backend) {
          return backend.createCssAccount(valueOf(*values, accountField::email),
                                          *values->get(accountField::newPassword),
                                          valueOf(*values, accountField::podName), serverUrl);
        },
        createAccountMessage, std::move(finished));
  };
  auto* dialog = AccountDialog::open(context, std::move(config), [state, done] {
    state->lifetime.end();
    if (done) done(state->succeeded);
  });
  if (!dialog && done) done(false);
}

void changePasswordPopup(Gtk::Widget& context, std::function<void(ChangePasswordResult)> done) {
  struct Login {
    bool loggedIn = false;
    std::optional<std::string> webId;
  };
  auto alive = std::make_shared<Lifetime>();
  WidgetContext where(context);
  auto fail = [done](std::exception_ptr error) {
    if (done) done(ChangePasswordResult{false, error});
  };
  withLoginBackend<Login>(
      [](LoginBackend& backend) {
        Login login;
        login.loggedIn = backend.isUserLoggedIn();
        if (login.loggedIn) login.webId = backend.getWebId();
        return login;
      },
      [where, done, fail, alive](Login login) {
        if (!login.loggedIn) {
          return fail(std::make_exception_ptr(
              NotLoggedInException("User must be logged in to change the account password.")));
        }
        const auto parts = login.webId ? WebIdParts::tryParse(*login.webId) : std::nullopt;
        if (!parts || parts->host.empty()) {
          return fail(std::make_exception_ptr(NotLoggedInException("Cannot determine the server URL from the WebID.")));
        }
        Gtk::Widget* widget = where.widget();
        if (!widget || !where.shown()) return fail(std::make_exception_ptr(std::runtime_error("The screen is gone")));
        const std::string server = parts->serverUri();

        auto state = std::make_shared<PopupState>();
        state->context = where;
        SecurityKeyUIConfig config;
        config.webId = login.webId;
        config.title = "Change Pod Password";
        config.message =
            "Please enter your account email address, the current password, the new password, and repeat the new "
            "password.";
        config.inputFields = changePasswordFields(peekInto(state->formKey));
        config.plainFields = asSet(changePasswordPlainFields());
        config.formKey = state->formKey;
        config.onSubmit = [state, server](std::shared_ptr<SecretValues> values,
                                          std::function<void(std::exception_ptr)> finished) {
          submitOperation(
              state,
              [values, server](LoginBackend& backend) {
                return backend.changeCssAccountPassword(valueOf(*values, accountField::email),
                                                        *values->get(accountField::newPassword),
                                                        *values->get(accountField::currentPassword), server);
              },
              changePasswordMessage, std::move(finished));
        };
        auto* dialog = AccountDialog::open(*widget, std::move(config), [state, done] {
          state->lifetime.end();
          if (done) done(ChangePasswordResult{state->succeeded, nullptr});
        });
        if (!dialog) fail(std::make_exception_ptr(std::runtime_error("The screen is gone")));
      },
      fail, alive);
}

void offerChangePasswordPopup(Gtk::Widget& context) {
  WidgetContext where(context);
  changePasswordPopup(context, [where](ChangePasswordResult result) {
    if (!result.error) return;
    try {
      std::rethrow_exception(result.error);
    } catch (const NotLoggedInException&) {
      showSnackBar(where, signInToChangePasswordMessage, SnackBarTone::failure, std::chrono::seconds(4));
    } catch (const std::exception& error) {
      debugLog(kOwner, std::string("changePasswordPopup() failed: ") + error.what());
    }
  });
}

}  // namespace nightdial
