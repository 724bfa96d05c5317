// The file dialogs of the backup and the profile editor taken through as a
// user does, with real pointer clicks and keys (xdotool, through XTEST): an
// export saved under the suggested name in the documents folder, that
// backup imported, and a photo chosen, cropped and saved. The dialogs are
// the platform's own: GTK's in this process, or the desktop portal's in
// another one. tests/ui/file_choosers.sh runs these cases with a home
// folder of their own (NIGHTDIAL_FILE_CHOOSER_HOME, its documents folder
// named in its user-dirs.dirs), once without and once with the portal.

#include <gtest/gtest.h>
#include <gtkmm.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "platform/whole_file.h"
#include "frame/services/login/solid_login_status_notifier.h"
#include "frame/services/profile/solid_profile_notifier.h"
#include "frame/services/profile/solid_profile_service.h"
#include "frame/views/profile/solid_profile_crop_dialog.h"
#include "frame/views/profile/solid_profile_editor.h"
#include "frame/views/theme/theme_style_sheet.h"
#include "tests/ui/frame/backup_dialog_helpers.h"
#include "tests/ui/frame/frame_ui_helpers.h"
#include "tests/ui/screenshot_support.h"

namespace nightdial {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

std::string run(const std::string& command) {
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe)) out += buffer;
    pclose(pipe);
  }
  while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
  return out;
}

void press(const std::string& keys) {
  ASSERT_EQ(std::system(("xdotool key --clearmodifiers --delay 40 " + keys).c_str()), 0);
  test::pumpFor(150ms);
}

void type(const std::string& text) {
  ASSERT_EQ(std::system(("xdotool type --delay 20 '" + text + "'").c_str()), 0);
  test::pumpFor(150ms);
}

/// Clicks the middle of `widget` with the real pointer, once its place on
/// the screen has stopped changing (a dialog that grew is placed anew).
void click(Gtk::Widget& widget) {
  int x = 0, y = 0, lastX = -1, lastY = -1;
  EXPECT_TRUE(test::pumpUntil([&] {
    test::pumpFor(100ms);
    test::screenPosition(widget, x, y);
    const bool steady = x == lastX && y == lastY;
    lastX = x;
    lastY = y;
    return steady;
  }));
  ASSERT_TRUE(test::movePointer(x + widget.get_allocated_width() / 2, y + widget.get_allocated_height() / 2));
  test::pumpFor(100ms);
  ASSERT_TRUE(test::clickPointer());
  test::pumpFor(150ms);
}

/// Waits until the window with the keyboard focus is the file dialog
/// called `title`, whichever process shows it.
/// With NIGHTDIAL_FILE_CHOOSER_PORTAL set the dialog must be the portal's,
/// shown by another process; without it, this process's own.
bool fileDialogActive(const std::string& title) {
  if (!test::pumpUntil([&] { return run("xdotool getactivewindow getwindowname 2>/dev/null") == title; }, 20000ms))
    return false;
  const bool mine = run("xdotool getactivewindow getwindowpid 2>/dev/null") == std::to_string(getpid());
  const bool portal = std::getenv("NIGHTDIAL_FILE_CHOOSER_PORTAL") != nullptr;
  EXPECT_EQ(mine, !portal) << (portal ? "the dialog is not the portal's" : "the dialog is another program's");
  return true;
}

/// Waits until the window called `title` has gone from the screen.
bool fileDialogGone(const std::string& title) {
  return test::pumpUntil([&] { return run("xdotool search --onlyvisible --name '^" + title + "$' 2>/dev/null").empty(); },
                         20000ms);
}

/// Types `path` into the dialog's location field and opens it. The first
/// Enter may only complete the typed name while the dialog still reads its
/// folder: Enter is pressed again until the dialog called `title` is gone.
void choosePath(const std::string& title, const std::string& path) {
  press("ctrl+l");
  press("ctrl+a");
  type(path);
  for (int i = 0; i < 5; ++i) {
    press("Return");
    if (test::pumpUntil([&] { return run("xdotool search --onlyvisible --name '^" + title + "$' 2>/dev/null").empty(); },
                        1500ms))
      return;
  }
  ADD_FAILURE() << title << " did not open " << path;
}

/// The whole screen into file-chooser-<what>[-portal].png.
void shoot(const std::string& what) {
  const bool portal = std::getenv("NIGHTDIAL_FILE_CHOOSER_PORTAL") != nullptr;
  test::takeScreenshot("file-chooser-" + what + (portal ? "-portal" : "") + ".png");
}

fs::path homeFolder() {
  const char* home = std::getenv("NIGHTDIAL_FILE_CHOOSER_HOME");
  return home ? fs::path(home) : fs::path();
}

class DialogFileChoosers : public test::BackupDialogFixture {
 protected:
  void SetUp() override {
    if (homeFolder().empty()) GTEST_SKIP() << "run by tests/ui/file_choosers.sh, with a home folder of its own";
    // The platform's dialogs, not the test's answer.
    SolidBackupDialog::setPathChooser({});
    ThemeStyleSheet::instance().apply(Theme::fromSeed(0xFF2E5A88, Brightness::light));
  }
};

TEST_F(DialogFileChoosers, AnExportIsSavedAndImportedThroughThePlatformsDialog) {
  loginSide.backend->update([](test::FakeLoginBackend::State& s) {
    s.exportOutcome.bytes = {7, 7, 7};
    s.exportOutcome.fileName = "nightdial_backup.solidbak";
    s.exportOutcome.fileCount = 2;
    s.inspectOutcome = {{}, "nightdial", 2, true};
    s.importOutcome.restored = 2;
  });
  const fs::path documents = homeFolder() / "Documents";
  SolidBackupDialog::show(window);
  Gtk::Window* dialog = test::waitFor("Backup");
  ASSERT_TRUE(dialog);
  ASSERT_TRUE(test::pumpUntil([&] { return dialog->is_active(); }));

  // Export: the key, then the save dialog takes Enter on the suggested name
  // in the documents folder.
  click(*test::buttonLabelled(*dialog, "Export Backup"));
  Gtk::Window* exportKey = test::waitFor("Export Backup");
  ASSERT_TRUE(exportKey);
  ASSERT_TRUE(test::pumpUntil([&] { return exportKey->is_active(); }));
  type("alice key");
  press("Return");
  ASSERT_TRUE(fileDialogActive("Save the backup")) << "the save dialog did not take the focus";
  test::pumpFor(300ms);
  shoot("save");
  press("Return");
  const fs::path saved = documents / "nightdial_backup.solidbak";
  const std::string savedText = "Backed up 2 files to \"" + saved.string() + "\".";
  ASSERT_TRUE(test::pumpUntil([&] { return test::hasLabel(*dialog, savedText); }, 20000ms))
      << "the save dialog took no input, or saved elsewhere than " << saved;
  EXPECT_EQ(readWholeFile(saved.string()), (std::vector<std::uint8_t>{7, 7, 7}));
  EXPECT_TRUE(test::buttonLabelled(*dialog, "Close")->get_sensitive());

  // Import: the warning's Continue, the backup typed into the open dialog.
  ASSERT_TRUE(fileDialogGone("Save the backup"));
  ASSERT_TRUE(test::pumpUntil([&] { return dialog->is_active(); }));
  click(*test::buttonLabelled(*dialog, "Import Backup"));
  Gtk::Window* warning = test::waitFor("Restart Required");
  if (!warning) shoot("no-warning");
  ASSERT_TRUE(warning);
  ASSERT_TRUE(test::pumpUntil([&] { return warning->is_active(); }));
  click(*test::buttonLabelled(*warning, "Continue"));
  ASSERT_TRUE(fileDialogActive("Select a backup file")) << "the open dialog did not take the focus";
  test::pumpFor(300ms);
  choosePath("Select a backup file", saved.string());
  Gtk::Window* importKeys = test::waitFor("Import Backup");
  ASSERT_TRUE(test::pumpUntil([&] { return (importKeys = test::toplevelTitled("Import Backup")) != nullptr; },
                              20000ms));
  ASSERT_TRUE(test::pumpUntil([&] { return importKeys->is_active(); }));
  type("alice key");
  press("Return");
  type("bob key");
  press("Return");
  Gtk::Window* reopen = nullptr;
  ASSERT_TRUE(test::pumpUntil([&] { return (reopen = test::toplevelTitled("Close and Reopen")) != nullptr; }));
  EXPECT_EQ(loginSide.backend->snapshot().backupKeys,
            (std::vector<std::string>{"alice key", "alice key", "bob key"}));
}

TEST_F(DialogFileChoosers, CancellingTheSaveDialogLeavesTheBackupDialogUsable) {
  loginSide.backend->update([](test::FakeLoginBackend::State& s) {
    s.exportOutcome.bytes = {1};
    s.exportOutcome.fileName = "nightdial_backup.solidbak";
    s.exportOutcome.fileCount = 1;
  });
  SolidBackupDialog::show(window);
  Gtk::Window* dialog = test::waitFor("Backup");
  ASSERT_TRUE(dialog);
  ASSERT_TRUE(test::pumpUntil([&] { return dialog->is_active(); }));
  click(*test::buttonLabelled(*dialog, "Export Backup"));
  Gtk::Window* exportKey = test::waitFor("Export Backup");
  ASSERT_TRUE(exportKey);
  ASSERT_TRUE(test::pumpUntil([&] { return exportKey->is_active(); }));
  type("alice key");
  press("Return");
  ASSERT_TRUE(fileDialogActive("Save the backup"));
  test::pumpFor(300ms);
  press("Escape");
  ASSERT_TRUE(fileDialogGone("Save the backup")) << "Escape did not close the save dialog";
  ASSERT_TRUE(test::pumpUntil([&] { return test::hasLabel(*dialog, "Backup cancelled."); }));
  EXPECT_TRUE(test::buttonLabelled(*dialog, "Close")->get_sensitive());
}

class ProfileFileChooser : public ::testing::Test {
 protected:
  void SetUp() override {
    if (homeFolder().empty()) GTEST_SKIP() << "run by tests/ui/file_choosers.sh, with a home folder of its own";
    ThemeStyleSheet::instance().apply(Theme::fromSeed(0xFF2E5A88, Brightness::light));
    SolidLoginStatusNotifier::instance().setWebId(std::nullopt);
    SolidProfileService::instance().clearCache();
    window.set_default_size(480, 360);
    window.add(opener);
  }
  void TearDown() override {
    if (auto* crop = SolidProfileCropDialog::current()) crop->cancelButton()->clicked();
    if (auto* editor = SolidProfileEditor::current()) editor->response(Gtk::RESPONSE_CANCEL);
    test::settle();
    SolidProfileService::instance().clearCache();
  }

  test::InstalledFakes fakes;
  test::ScopedFakeLoginBackend login;
  Gtk::Window window;
  Gtk::Button opener{"open"};
};

TEST_F(ProfileFileChooser, APhotoIsChosenCroppedAndSaved) {
  const fs::path photo = homeFolder() / "Pictures" / "owl.png";
  fs::create_directories(photo.parent_path());
  auto picture = Gdk::Pixbuf::create(Gdk::COLORSPACE_RGB, false, 8, 300, 200);
  picture->fill(0x3080c0ff);
  picture->save(photo.string(), "png");

  ASSERT_TRUE(test::showAndWait(window));
  auto* editor = SolidProfileEditor::show(opener);
  ASSERT_TRUE(test::pumpUntil([&] { return editor->is_active(); }));
  click(editor->photoButton());
  ASSERT_TRUE(fileDialogActive("Choose a profile picture")) << "the open dialog did not take the focus";
  test::pumpFor(300ms);
  shoot("photo");
  choosePath("Choose a profile picture", photo.string());
  SolidProfileCropDialog* crop = nullptr;
  ASSERT_TRUE(test::pumpUntil([&] { return (crop = SolidProfileCropDialog::current()) != nullptr; }, 20000ms))
      << "the chosen photo did not reach the crop dialog";
  ASSERT_TRUE(test::pumpUntil([&] { return crop->is_active(); }));
  click(*crop->confirmButton());
  ASSERT_TRUE(test::pumpUntil([] { return SolidProfileCropDialog::current() == nullptr; }));
  ASSERT_TRUE(editor->pendingPicture());
  ASSERT_TRUE(test::pumpUntil([&] { return editor->is_active(); }));
  click(editor->saveButton());
  ASSERT_TRUE(test::pumpUntil([] { return SolidProfileEditor::current() == nullptr; }));
  EXPECT_TRUE(solidProfileNotifier().hasAvatar());
}

}  // namespace
}  // namespace nightdial
