#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace nightdial {

class EncKeyInputForm;
class Page;

/// How long "Setup failed: ..." shows.
inline constexpr int setupFailedSeconds = 6;
/// The busy dialog's animation while the Pod's resources are created.
inline constexpr int creatingResourcesAnimation = 17;

/// The wizard's submit action. It checks `form` and does nothing more when
/// it is not valid (the fields show why). Otherwise, under a busy dialog
/// that cannot be cancelled ("Creating resources..."), the login side
/// creates the missing `folders` and `files` with the form's security key,
/// off the UI thread. Success replaces the wizard by `firstScreen`; a
/// failure is logged ("Error initialising Pod: " + error) and shown as
/// "Setup failed: " + error for 6 seconds, and the wizard stays for another
/// try. The answer is dropped once `alive` has expired (the wizard is gone);
/// the busy dialog closes with the wizard. A submit while one runs is
/// ignored.
std::function<void()> resCreateFormSubmission(EncKeyInputForm& form, std::vector<std::string> folders,
                                              std::vector<std::string> files,
                                              std::function<std::unique_ptr<Page>()> firstScreen,
                                              std::weak_ptr<void> alive);

}  // namespace nightdial
