#include "frame/views/initial_setup/res_create_form_submission.h"

#include <string.h>

#include "frame/services/initial_setup/initial_setup_texts.h"
#include "frame/services/login/login_backend_access.h"
#include "frame/services/login/solid_login_flow.h"
#include "frame/views/animation_dialog.h"
#include "frame/views/initial_setup/enc_key_input_form.h"
#include "frame/views/snack_bar.h"
#include "platform/async.h"
#include "platform/gtk/navigator.h"
#include "platform/log.h"

namespace nightdial {
namespace {

// One wizard's submissions: the busy dialog of the one running.
struct SubmissionState {
  WidgetContext context;
  std::weak_ptr<void> alive;
  std::vector<std::string> folders;
  std::vector<std::string> files;
  std::function<std::unique_ptr<Page>()> firstScreen;
  AnimationDialogHandle dialog;
  bool running = false;
  // Keeps the login side's answer coming even after the wizard went, so
  // that the busy dialog is closed whatever happens.
  Lifetime answers;
};

// The one copy of the key text that goes to the login side, wiped when the
// call is done with it, whatever the outcome. Made straight from the
// field's own text, so that no other copy is left behind (a short string
// moved from one place to another would leave its characters behind).
struct WipedKey {
  explicit WipedKey(const char* key) : text(key) {}
  WipedKey(const WipedKey&) = delete;
  WipedKey& operator=(const WipedKey&) = delete;
  ~WipedKey() { wipe(); }
  void wipe() { explicit_bzero(text.data(), text.size()); }
  std::string text;
};

void finished(const std::shared_ptr<SubmissionState>& state, const std::optional<std::string>& error) {
  state->running = false;
  state->dialog.close();
  if (state->alive.expired() || !state->context.shown()) return;
  if (error) {
    debugLog("InitialSetupScreen", "Error initialising Pod: " + *error);
    showSnackBar(state->context, initialSetupTexts::setupFailedPrefix + *error, SnackBarTone::standard,
                 std::chrono::seconds(setupFailedSeconds));
    return;
  }
  pushReplacement(state->context, state->firstScreen ? state->firstScreen() : nullptr);
}

}  // namespace

std::function<void()> resCreateFormSubmission(EncKeyInputForm& form, std::vector<std::string> folders,
                                              std::vector<std::string> files,
                                              std::function<std::unique_ptr<Page>()> firstScreen,
                                              std::weak_ptr<void> alive) {
  auto state = std::make_shared<SubmissionState>();
  state->context = WidgetContext(form);
  state->alive = std::move(alive);
  state->folders = std::move(folders);
  state->files = std::move(files);
  state->firstScreen = std::move(firstScreen);
  // A wizard taken off the screen takes its busy dialog with it.
  std::weak_ptr<SubmissionState> weak = state;
  form.signal_unrealize().connect([weak] {
    if (auto held = weak.lock()) held->dialog.close();
  });
  return [state, formPtr = &form] {
    if (state->running || state->alive.expired()) return;
    // Nothing is sent for a form that is not valid.
    if (!formPtr->validate()) return;
    // The busy dialog, without a way to cancel: the Pod is being changed.
    state->running = true;
    state->dialog = showAnimationDialog(state->context, creatingResourcesAnimation,
                                        initialSetupTexts::creatingResources, {}, false);
    // The key, the folders and the files go to the login side.
    auto key = std::make_shared<WipedKey>(formPtr->securityKey());
    withLoginBackend<bool>(
        [key, folders = state->folders, files = state->files](LoginBackend& backend) {
          backend.initPod(key->text, folders, files);
          key->wipe();
          return true;
        },
        [state](bool) { finished(state, std::nullopt); },
        [state](std::exception_ptr error) { finished(state, describeError(error)); }, state->answers.token());
  };
}

}  // namespace nightdial
