#include "frame/views/backup/solid_backup_dialog.h"

#include <gtkmm.h>

#include <algorithm>
#include <memory>

#include "frame/services/backup/backup_messages.h"
#include "frame/services/login/login_backend_access.h"
#include "frame/views/backup/backup_confirm_dialogs.h"
#include "frame/views/backup/backup_key_dialog.h"
#include "frame/views/backup/backup_style.h"
#include "frame/views/backup/backup_title_row.h"
#include "frame/views/file_chooser.h"
#include "frame/views/icons/material_icon.h"
#include "frame/views/markdown_tooltip.h"
#include "frame/views/selectable_label.h"
#include "platform/async.h"
#include "platform/backup_file_limit.h"
#include "platform/log.h"
#include "platform/whole_file.h"
#include "pod/key_status/security_key_notifier.h"

namespace nightdial {
namespace {

constexpr const char* kOwner = "SolidBackupDialog";
// The content is at least this wide, and its height is measured at no less than this width.
constexpr int kContentWidth = 460;
// Contents taller than this scroll instead of making the window grow further.
constexpr int kMaxContentHeight = 560;

// The static is created on first use and returned by reference, so the setter assigns to the same
// object that closeApp() reads. It starts out empty.
std::function<void()>& closeAppHandler() {
  static std::function<void()> handler;
  return handler;
}

// While this is empty, choosePath() shows the platform's file dialog.
SolidBackupDialog::PathChooser& pathChooser() {
  static SolidBackupDialog::PathChooser chooser;
  return chooser;
}

/// The path the user picks in the platform's dialog (the portal's where
/// there is one), or empty when none was chosen.
void choosePath(Gtk::Window* parent, bool save, const std::string& suggestedName,
                std::function<void(std::string)> done) {
  if (pathChooser()) {
    const std::string path = pathChooser()(save, suggestedName);
    Glib::signal_idle().connect_once([done, path] { done(path); });
    return;
  }
  FileChoice choice;
  choice.save = save;
  choice.title = save ? "Save the backup" : "Select a backup file";
  choice.acceptLabel = save ? "_Save" : "_Open";
  choice.filterName = "Backup files (*.solidbak)";
  choice.patterns = {"*.solidbak"};
  choice.suggestedName = suggestedName;
  chooseFile(*parent, choice, std::move(done));
}

}  // namespace

/// The dialog's window and state (busy, the two messages).
class SolidBackupDialogWindow : public Gtk::Dialog {
 public:
  // The constructor also shows the window, so creating the object is all that is needed to open
  // it.
  explicit SolidBackupDialogWindow(Gtk::Window* parent) : Gtk::Dialog("Backup", true) {
    if (parent) set_transient_for(*parent);
    set_default_size(500, -1);
    get_accessible()->set_name("Backup");

    auto* title = backupTitleRow(backupStyle::icons::title, backupStyle::titleIcon, "Backup");
    _content.pack_start(*title, false, false);
    title->set_margin_bottom(16);

    auto* intro = label("Save a complete, encrypted backup of this app's data folder, or restore one previously "
                        "created on this or another Pod.");
    intro->get_style_context()->add_class(backupStyle::intro);
    intro->set_margin_bottom(20);
    _content.pack_start(*intro, false, false);

    section("Export", _exportMessage);
    _exportButton.set_label("Export Backup");
    _exportButton.set_image(*Gtk::make_managed<MaterialIcon>(backupStyle::icons::exportBackup, 20));
    _exportButton.set_always_show_image(true);
    _exportButton.get_style_context()->add_class("suggested-action");
    _exportButton.get_accessible()->set_name("Export Backup");
    _exportButton.signal_clicked().connect([this] { startExport(); });
    auto* exportTip = Gtk::make_managed<MarkdownTooltip>(
        _exportButton,
        "**Export Backup**\n\nSave all files in this app's data folder to a single, compressed and encrypted backup "
        "file on this device.");
    exportTip->set_halign(Gtk::ALIGN_START);
    exportTip->set_margin_bottom(24);
    _content.pack_start(*exportTip, false, false);

    section("Import", _importMessage);
    _importButton.set_label("Import Backup");
    _importButton.set_image(*Gtk::make_managed<MaterialIcon>(backupStyle::icons::importBackup, 20));
    _importButton.set_always_show_image(true);
    _importButton.get_accessible()->set_name("Import Backup");
    _importButton.signal_clicked().connect([this] { startImport(); });
    auto* importTip = Gtk::make_managed<MarkdownTooltip>(
        _importButton,
        "**Import Backup**\n\nRestore a backup created by this application. The backup is decrypted with its "
        "original security key and re-encrypted with this Pod's current security key, overwriting the data "
        "folder's contents.\n\nThe app closes once the restore has finished, and you then open it again "
        "manually.");
    importTip->set_halign(Gtk::ALIGN_START);
    _content.pack_start(*importTip, false, false);

    _busyBox.set_margin_top(20);
    _busyBox.set_halign(Gtk::ALIGN_CENTER);
    _busyBox.pack_start(_spinner, false, false);
    _busyBox.pack_start(_progress, false, false);
    _content.pack_start(_busyBox, false, false);

    // The border takes in the buttons too: they sit in the content area's box.
    get_content_area()->set_border_width(16);
    _content.set_size_request(kContentWidth, -1);
    _content.set_margin_bottom(8);
    // With no horizontal scrolling the view takes its width from the content; only the height can
    // scroll.
    _scroll.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
    _scroll.set_propagate_natural_height(true);
    _scroll.set_max_content_height(kMaxContentHeight);
    _scroll.add(_content);
    get_content_area()->pack_start(_scroll, true, true);
    _close = add_button("Close", Gtk::RESPONSE_CLOSE);
    // The response id does not matter: the Close button and the window's own close both end the
    // dialog, but not while work is running.
    signal_response().connect([this](int) {
      if (!_busy) dispose();
    });
    // Returning true while busy stops the default handling, which would close the window under the
    // running task.
    signal_delete_event().connect([this](GdkEventAny*) { return _busy; }, false);
    // The hidden parts are hidden before the first show, so that the window
    // opens at the height of what it shows.
    show_all_children();
    // These calls must follow show_all_children(), which would otherwise make the spinner and the
    // empty message boxes visible again.
    setBusy(false);
    showMessage(_exportMessage, std::nullopt);
    showMessage(_importMessage, std::nullopt);
    growToContents();
    show();
  }

 private:
  // The widgets are members of the window and not managed ones. section() packs them once, and
  // showMessage() then refills and shows or hides them.
  struct MessageBox {
    Gtk::Box box{Gtk::ORIENTATION_HORIZONTAL, 8};
    MaterialIcon icon{backupStyle::icons::success, 20};
    Gtk::Label text;
  };

  static Gtk::Label* label(const std::string& text) {
    auto* l = Gtk::make_managed<Gtk::Label>(text);
    l->set_line_wrap(true);
    l->set_xalign(0);
    l->set_max_width_chars(56);
    return l;
  }

  /// A section's heading, a gap of 8 and its message box.
  void section(const std::string& heading, MessageBox& message) {
    auto* title = Gtk::make_managed<Gtk::Label>(heading);
    title->get_style_context()->add_class(backupStyle::sectionHeading);
    title->set_xalign(0);
    title->set_margin_bottom(8);
    _content.pack_start(*title, false, false);
    message.box.get_style_context()->add_class(backupStyle::message);
    message.box.set_margin_bottom(12);
    message.icon.set_valign(Gtk::ALIGN_START);
    message.text.set_line_wrap(true);
    message.text.set_xalign(0);
    makeSelectable(message.text);
    message.box.pack_start(message.icon, false, false);
    message.box.pack_start(message.text, true, true);
    _content.pack_start(message.box, false, false);
  }

  void showMessage(MessageBox& message, const std::optional<BackupMessage>& value) {
    if (!value) {
      message.box.hide();
      return;
    }
    message.text.set_text(value->text);
    const char* kind = value->error ? backupStyle::error : value->notice ? backupStyle::notice : backupStyle::success;
    message.icon.setName(value->error    ? backupStyle::icons::error
                         : value->notice ? backupStyle::icons::notice
                                         : backupStyle::icons::success);
    auto style = message.box.get_style_context();
    for (const char* other : {backupStyle::success, backupStyle::error, backupStyle::notice})
      if (other != kind) style->remove_class(other);
    style->add_class(kind);
    message.box.get_accessible()->set_name(value->text);
    message.box.show_all();
    growToContents();
  }

  /// A window does not grow by itself for contents in a scroll view: the
  /// view asks for the contents' height at their width, up to a height that
  /// fits small screens, so that the window grows with them.
  void growToContents() {
    int minimum = 0, natural = 0;
    // Before the first layout the allocated width is smaller than the content's, so the constant
    // is used for measuring.
    _content.get_preferred_height_for_width(std::max(_content.get_allocated_width(), kContentWidth), minimum,
                                            natural);
    // A natural height of 430 gives a view of 430; one of 700 gives 560, and the rest scrolls.
    _scroll.set_min_content_height(std::min(natural, kMaxContentHeight));
  }

  // Clears the progress text on both changes, so a new run does not open with the last count. Code
  // that ends a run calls this before showMessage(), so the height is measured without the
  // spinner.
  void setBusy(bool busy) {
    _busy = busy;
    _exportButton.set_sensitive(!busy);
    _importButton.set_sensitive(!busy);
    if (_close) _close->set_sensitive(!busy);
    _progress.set_text("");
    if (busy) {
      _spinner.start();
      _busyBox.show_all();
      growToContents();
    } else {
      _spinner.stop();
      _busyBox.hide();
    }
  }

  // The returned function touches no widget itself but posts the text change to the main loop, so
  // a task may call it from another thread. The token goes with each post, tying it to the
  // window's life. For 3 files done the label starts with "3 of ".
  BackupProgressFn progressOnMainLoop() {
    auto alive = _lifetime.token();
    return [this, alive](std::size_t done, std::size_t total) {
      postToMain(
          [this, done, total] {
            _progress.set_text(std::to_string(done) + " of " + backupFileCount(total));
          },
          alive);
    };
  }

  // A failed check is logged and answered as false, so the caller shows its login message instead
  // of waiting without an answer.
  void ifLoggedIn(std::function<void(bool)> next) {
    withLoginBackend<bool>([](LoginBackend& backend) { return backend.isUserLoggedIn(); }, next,
                           [next](std::exception_ptr error) {
                             debugLog(kOwner, "login check: " + describeError(error));
                             next(false);
                           },
                           _lifetime.token());
  }

  void startExport() {
    ifLoggedIn([this](bool loggedIn) {
      if (!loggedIn) {
        showMessage(_exportMessage, BackupMessage{"You must be logged in to create a backup.", true});
        return;
      }
      askForBackupKeys(this, "Export Backup",
                       "Please verify your current security key. The backup will be encrypted with this key, and "
                       "you will need it again when restoring.",
                       {{"securityKey", "Security Key"}}, [this](std::optional<BackupKeys> keys) {
                         // Cancelling the key dialog leaves the window as it was; the busy state
                         // begins in runExport().
                         if (keys) runExport((*keys)["securityKey"]);
                       });
    });
  }

  void runExport(std::string key) {
    setBusy(true);
    showMessage(_exportMessage, std::nullopt);
    auto shared = std::make_shared<std::string>(std::move(key));
    auto progress = progressOnMainLoop();
    withLoginBackend<BackupExportOutcome>(
        [shared, progress](LoginBackend& backend) {
          auto outcome = backend.exportBackup(*shared, progress);
          std::fill(shared->begin(), shared->end(), '\0');
          return outcome;
        },
        [this](BackupExportOutcome outcome) {
          if (!outcome.failure.ok()) {
            setBusy(false);
            showMessage(_exportMessage, exportFailureMessage(outcome.failure));
            return;
          }
          // The key typed for the export verified and is now held: what
          // waited for it (a private profile) can be read.
          SecurityKeyNotifier::instance().refreshStatus();
          saveExport(std::move(outcome));
        },
        [this](std::exception_ptr error) {
          setBusy(false);
          showMessage(_exportMessage, BackupMessage{"Backup failed: " + describeError(error), true});
        },
        _lifetime.token());
  }

  void saveExport(BackupExportOutcome outcome) {
    auto shared = std::make_shared<BackupExportOutcome>(std::move(outcome));
    choosePath(this, true, shared->fileName, [this, shared, alive = _lifetime.token()](std::string path) {
      if (alive.expired()) return;
      if (path.empty()) {
        setBusy(false);
        showMessage(_exportMessage, backupCancelledMessage());
        return;
      }
      runAsync<bool>(
          [shared, path] {
            writeFileAtomically(path, shared->bytes);
            return true;
          },
          [this, shared, path](bool) {
            setBusy(false);
            showMessage(_exportMessage, exportSavedMessage(shared->fileCount, path));
          },
          [this](std::exception_ptr error) {
            setBusy(false);
            showMessage(_exportMessage, BackupMessage{"Backup failed: " + describeError(error), true});
          },
          _lifetime.token());
    });
  }

  void startImport() {
    ifLoggedIn([this](bool loggedIn) {
      if (!loggedIn) {
        showMessage(_importMessage, BackupMessage{"You must be logged in to restore a backup.", true});
        return;
      }
      confirmRestartRequired(this, [this, alive = _lifetime.token()](bool go) {
        if (alive.expired()) return;
        if (!go) {
          showMessage(_importMessage, importCancelledMessage());
          return;
        }
        setBusy(true);
        showMessage(_importMessage, std::nullopt);
        choosePath(this, false, "", [this, alive](std::string path) {
          if (alive.expired()) return;
          if (path.empty()) return cancelImport();
          inspectFile(path);
        });
      });
    });
  }

  void cancelImport() {
    setBusy(false);
    showMessage(_importMessage, importCancelledMessage());
  }

  void failImport(const BackupMessage& message) {
    setBusy(false);
    showMessage(_importMessage, message);
  }

  void inspectFile(const std::string& path) {
    auto bytes = std::make_shared<std::vector<std::uint8_t>>();
    withLoginBackend<BackupInspectOutcome>(
        [bytes, path](LoginBackend& backend) {
          // No backup expands to less than its file: one larger than the
          // bound is not read in full.
          *bytes = readWholeFile(path, settings::backupMaxBytes());
          return backend.inspectBackup(*bytes);
        },
        [this, bytes](BackupInspectOutcome header) {
          if (!header.failure.ok()) return failImport(importFailureMessage(header.failure));
          if (!header.sameApplication) return failImport({appMismatchMessage(header.appId), true});
          askForBackupKeys(this, "Import Backup", importKeysExplanation(header.fileCount),
                           {{"originalKey", "Original Security Key"}, {"currentKey", "Current Security Key"}},
                           [this, bytes, alive = _lifetime.token()](std::optional<BackupKeys> keys) {
                             if (alive.expired()) return;
                             if (!keys) return cancelImport();
                             runImport(bytes, (*keys)["currentKey"], (*keys)["originalKey"]);
                           });
        },
        [this](std::exception_ptr error) { failImport({"Restore failed: " + describeError(error), true}); },
        _lifetime.token());
  }

  void runImport(std::shared_ptr<std::vector<std::uint8_t>> bytes, std::string current, std::string original) {
    // The first of the pair is the current key and the second the original, the order in which
    // importBackup() gets them.
    auto keys = std::make_shared<std::pair<std::string, std::string>>(std::move(current), std::move(original));
    auto progress = progressOnMainLoop();
    withLoginBackend<BackupImportOutcome>(
        [bytes, keys, progress](LoginBackend& backend) {
          auto outcome = backend.importBackup(*bytes, keys->first, keys->second, progress);
          std::fill(keys->first.begin(), keys->first.end(), '\0');
          std::fill(keys->second.begin(), keys->second.end(), '\0');
          return outcome;
        },
        [this](BackupImportOutcome outcome) {
          if (!outcome.failure.ok()) return failImport(importFailureMessage(outcome.failure));
          const BackupMessage message = importDoneMessage(outcome.restored, outcome.skipped);
          setBusy(false);
          // The result is also shown in this window, which stays open behind the closing notice;
          // that notice repeats the same text.
          showMessage(_importMessage, message);
          showCloseAndReopen(this, message.text, [] { SolidBackupDialog::closeApp(); });
        },
        [this](std::exception_ptr error) { failImport({"Restore failed: " + describeError(error), true}); },
        _lifetime.token());
  }

  void dispose() {
    // The lifetime ends first, so callbacks still on their way find their token expired during the
    // gap before the deletion.
    _lifetime.end();
    hide();
    // The window deletes itself, and does so later because dispose() is called from its own
    // response signal.
    Glib::signal_idle().connect_once([this] { delete this; });
  }

  // Source of the tokens that the async calls and the dialog callbacks carry.
  Lifetime _lifetime;
  bool _busy = false;
  Gtk::ScrolledWindow _scroll;
  Gtk::Box _content{Gtk::ORIENTATION_VERTICAL, 0};
  MessageBox _exportMessage;
  MessageBox _importMessage;
  Gtk::Button _exportButton;
  Gtk::Button _importButton;
  Gtk::Box _busyBox{Gtk::ORIENTATION_VERTICAL, 8};
  Gtk::Spinner _spinner;
  Gtk::Label _progress;
  // Owned by the dialog, which creates it in add_button(); null until then.
  Gtk::Button* _close = nullptr;
};

void SolidBackupDialog::show(Gtk::Widget& context) {
  // The cast gives null when the widget is not inside a window, and the dialog then opens without
  // a parent.
  auto* top = dynamic_cast<Gtk::Window*>(context.get_toplevel());
  // The pointer is not kept, since the window frees itself in dispose().
  new SolidBackupDialogWindow(top);
}

void SolidBackupDialog::setCloseApp(std::function<void()> closeApp) { closeAppHandler() = std::move(closeApp); }

void SolidBackupDialog::closeApp() {
  // A handler that was set replaces the default quitting altogether.
  if (closeAppHandler()) return closeAppHandler()();
  // Quitting the application ends its main loop; the program then returns 0.
  if (GApplication* app = g_application_get_default()) {
    g_application_quit(app);
    return;
  }
  // Reached when the process has no default application to quit.
  std::exit(0);
}

// Setting an empty chooser brings the platform's file dialog back.
void SolidBackupDialog::setPathChooser(PathChooser chooser) { pathChooser() = std::move(chooser); }

}  // namespace nightdial
