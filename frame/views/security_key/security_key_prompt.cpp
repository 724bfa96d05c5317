#include "frame/views/security_key/security_key_prompt.h"

#include <optional>
#include <string>

#include "auth/session/login_backend.h"
#include "frame/services/login/login_backend_access.h"
#include "frame/services/login/secure_store_failure.h"
#include "frame/services/security_key/secret_text.h"
#include "frame/views/account/account_dialog.h"
#include "frame/views/login/secure_storage_error_dialog.h"
#include "frame/views/security_key/pod_not_initialised_dialog.h"
#include "frame/views/security_key/security_key_ui.h"
#include "platform/async.h"
#include "platform/gtk/navigator.h"
#include "platform/log.h"
#include "pod/key_status/security_key_notifier.h"
#include "pod/base/pod_exceptions.h"

namespace nightdial {
namespace {

using Done = std::function<void(bool)>;
using FirstScreen = std::function<std::unique_ptr<Page>()>;

/// The prompt's answers are wanted for as long as the program runs; each
/// step checks that the screen that asked is still shown.
std::weak_ptr<void> promptAlive() {
  static auto* lifetime = new Lifetime();
  return lifetime->token();
}

void log(const std::string& line) { debugPrint(line); }

/// What the login side says about the key file, and who is logged in.
struct KeyFileAnswer {
  std::optional<KeyFileStatus> status;
  std::string statusError;
  std::optional<std::string> webId;
};

std::optional<std::string> requireKey(std::optional<std::string_view> text) {
  if (!text || text->empty()) return std::string("Please enter a key");
  return std::nullopt;
}

/// The answer: whether a verified key is held now.
void answerHeld(Done done) {
  withLoginBackend<bool>(
      [](LoginBackend& backend) { return backend.hasSecurityKey(); }, [done](bool held) { done(held); },
      [done](std::exception_ptr error) {
        log("getKeyFromUserIfRequired: " + describeError(error));
        done(SecurityKeyNotifier::instance().hasKey());
      },
      promptAlive());
}

/// Checks the typed key against the Pod; a wrong one marks the field. A
/// keyring that cannot keep the key is named in the secure-storage alert
/// over the card, which stays for another try.
void submitKey(const WidgetContext& context, const std::shared_ptr<SecurityKeyFormKey>& formKey,
               std::shared_ptr<SecretValues> values, std::function<void(std::exception_ptr)> finished) {
  withLoginBackend<SecurityKeyCheck>(
      [values](LoginBackend& backend) {
        const std::string* key = values->get(securityKeyFieldKey);
        struct Wipe {
          SecretValues& values;
          ~Wipe() { values.wipe(); }
        } wipe{*values};
        try {
          return backend.setSecurityKey(key ? *key : std::string());
        } catch (const SecurityKeyVerificationException&) {
          return SecurityKeyCheck::wrongKey;
        }
      },
      [formKey, finished](SecurityKeyCheck check) {
        if (check == SecurityKeyCheck::wrongKey) {
          formKey->invalidateField(securityKeyFieldKey, "Incorrect Security Key");
          finished(nullptr);
          return;
        }
        log("Security key saved");
        finished(nullptr);
        formKey->close();
      },
      [context, finished](std::exception_ptr error) {
        const std::string text = describeError(error);
        if (isSecureStoreFailure(error) && context.shown()) showSecureStorageErrorDialog(context, text);
        finished(error);
      },
      promptAlive());
}

/// The card, pushed over the screen and awaited.
void prompt(const WidgetContext& context, FirstScreen firstScreen, std::optional<std::string> webId, Done done) {
  Gtk::Widget* widget = context.shown() ? context.widget() : nullptr;
  Navigator* navigator = widget ? Navigator::of(*widget) : nullptr;
  if (!widget) {
    log("getKeyFromUserIfRequired: no page to show the security key prompt over");
    return answerHeld(std::move(done));
  }
  auto formKey = std::make_shared<SecurityKeyFormKey>();
  SecurityKeyUIConfig config;
  config.webId = std::move(webId);
  config.title = "Security Key";
  config.message = "Please enter the security key you previously provided for securing your data.";
  config.inputFields = {{securityKeyFieldKey, "Security Key", requireKey}};
  config.formKey = formKey;
  config.onSubmit = [context, formKey](std::shared_ptr<SecretValues> values,
                                      std::function<void(std::exception_ptr)> finished) {
    submitKey(context, formKey, std::move(values), std::move(finished));
  };
  config.child = std::move(firstScreen);
  config.displayMode = SecurityKeyDisplayMode::fullscreen;
  config.popOnCancel = true;
  // Once the card has gone, by a key or by Cancel.
  auto closed = [done = std::move(done)] {
    SecurityKeyNotifier::instance().refreshStatus([done](bool) { answerHeld(done); });
  };
  if (navigator) {
    config.onClosed = std::move(closed);
    navigator->push(std::make_unique<SecurityKeyUI>(std::move(config)));
    return;
  }
  // Asked from a dialog (an action in the profile editor): the same card in
  // a modal window over that dialog, which would otherwise keep the input
  // from a card on the page below it.
  if (!AccountDialog::open(*widget, std::move(config), closed)) closed();
}

}  // namespace

void getKeyFromUserIfRequired(const WidgetContext& context, FirstScreen firstScreen, Done done) {
  auto stopped = [context, done] {
    if (context.shown()) return false;
    if (done) done(false);
    return true;
  };
  // Whether the Pod has keys at all (and whose login this is).
  auto checkKeyFile = [context, firstScreen, done, stopped]() {
    withLoginBackend<KeyFileAnswer>(
        [](LoginBackend& backend) {
          KeyFileAnswer answer;
          try {
            answer.status = backend.keyFileStatus();
          } catch (const std::exception& error) {
            answer.statusError = error.what();
          }
          try {
            answer.webId = backend.getWebId();
          } catch (const std::exception&) {
            // The header then says "Not logged in".
          }
          return answer;
        },
        [context, firstScreen, done, stopped](KeyFileAnswer answer) {
          if (stopped()) return;
          if (!answer.status) {
            log("getKeyFromUserIfRequired: keyset check failed: " + answer.statusError);
          } else if (!answer.status->exists()) {
            log("getKeyFromUserIfRequired: no keyset found on the server (" + answer.status->url + ": " +
                answer.status->status + ") — skipping the security key prompt.");
            PodNotInitialisedDialog::show(context);
            if (done) done(false);
            return;
          }
          prompt(context, firstScreen, answer.webId, done);
        },
        [context, firstScreen, done, stopped](std::exception_ptr error) {
          if (stopped()) return;
          log("getKeyFromUserIfRequired: keyset check failed: " + describeError(error));
          prompt(context, firstScreen, std::nullopt, done);
        },
        promptAlive());
  };
  // A key already held (or stored and verifying) needs no prompt.
  withLoginBackend<bool>(
      [](LoginBackend& backend) { return backend.hasSecurityKey(); },
      [done, stopped, checkKeyFile](bool held) {
        if (held) {
          SecurityKeyNotifier::instance().updateStatus(true);
          if (done) done(true);
          return;
        }
        if (stopped()) return;
        checkKeyFile();
      },
      [stopped, checkKeyFile](std::exception_ptr error) {
        log("getKeyFromUserIfRequired: " + describeError(error));
        if (stopped()) return;
        checkKeyFile();
      },
      promptAlive());
}

}  // namespace nightdial
