// The backup dialogs photographed in the light and the dark theme for a
// person to look at (backup-*.png in the screenshot folder): the dialog with
// a saved export and a refused import, the key dialogs, the restart warning
// and the close-and-reopen dialog. The test checks that the pictures show
// the result messages on the theme's container colours.

#include <gtest/gtest.h>

#include "app/constants/app_constants.h"
#include "frame/views/backup/backup_style.h"
#include "frame/views/theme/solid_theme_notifier.h"
#include "frame/views/theme/theme.h"
#include "frame/views/theme/theme_style_sheet.h"
#include "tests/ui/frame/backup_dialog_helpers.h"
#include "tests/ui/screenshot_support.h"

namespace nightdial {
namespace {

using namespace std::chrono_literals;
using test::all;
using test::buttonLabelled;
using test::hasLabel;
using test::waitFor;

class BackupScreenshot : public test::BackupDialogFixture {
 protected:
  /// The window `window` as it is on the screen, saved as `file`.
  static Glib::RefPtr<Gdk::Pixbuf> photograph(Gtk::Window& window, const std::string& file) {
    test::pumpFor(300ms);
    int x = 0, y = 0;
    window.get_window()->get_origin(x, y);
    return test::takeScreenshot(file, x, y, window.get_allocated_width(), window.get_allocated_height());
  }

  /// The colour in a picture of `window` a little inside the start of
  /// `box`, beside its icon.
  static unsigned colourInside(const Glib::RefPtr<Gdk::Pixbuf>& picture, Gtk::Window& window, Gtk::Widget& box) {
    int bx = 0, by = 0;
    box.translate_coordinates(window, 0, 0, bx, by);
    return test::pixelOf(picture, bx + 6, by + box.get_allocated_height() / 2);
  }

  static Gtk::Widget* messageBox(Gtk::Window& dialog, const char* kind) {
    for (auto* box : all<Gtk::Box>(dialog)) {
      auto style = box->get_style_context();
      if (box->is_visible() && style->has_class(backupStyle::message) && style->has_class(kind)) return box;
    }
    return nullptr;
  }
};

TEST_F(BackupScreenshot, TheDialogsInBothThemes) {
  for (auto brightness : {Brightness::light, Brightness::dark}) {
    const bool dark = brightness == Brightness::dark;
    const std::string suffix = dark ? "-dark.png" : "-light.png";
    SCOPED_TRACE(dark ? "dark" : "light");
    const Theme& theme = dark ? SolidTheme::darkTheme() : appLightTheme();
    solidThemeNotifier().setThemeMode(dark ? ThemeMode::dark : ThemeMode::light);
    ThemeStyleSheet::instance().apply(theme);
    loginSide.backend->update([](test::FakeLoginBackend::State& s) {
      s.exportOutcome = {};
      s.exportOutcome.bytes = {1, 2, 3};
      s.exportOutcome.fileName = "nightdial_backup_20261220_2130.solidbak";
      s.exportOutcome.fileCount = 12;
      s.inspectOutcome = {{BackupFailureKind::invalidFile, "This file is not a valid backup.", {}}, "", 0, false};
    });
    chosen = (dir.path() / "saved.solidbak").string();

    SolidBackupDialog::show(window);
    auto* dialog = dynamic_cast<Gtk::Dialog*>(waitFor("Backup"));
    ASSERT_TRUE(dialog);
    photograph(*dialog, "backup" + suffix.substr(0, suffix.size() - 4) + "-fresh.png");

    buttonLabelled(*dialog, "Export Backup")->clicked();
    auto* exportKey = waitFor("Export Backup");
    ASSERT_TRUE(exportKey);
    ASSERT_TRUE(photograph(*exportKey, "backup-export-key" + suffix));
    all<Gtk::Entry>(*exportKey)[0]->set_text("alice key");
    all<Gtk::Entry>(*exportKey)[0]->activate();
    ASSERT_TRUE(test::pumpUntil([&] { return messageBox(*dialog, backupStyle::success) != nullptr; }));

    buttonLabelled(*dialog, "Import Backup")->clicked();
    auto* warning = dynamic_cast<Gtk::Dialog*>(waitFor("Restart Required"));
    ASSERT_TRUE(warning);
    ASSERT_TRUE(photograph(*warning, "backup-restart-required" + suffix));
    warning->response(Gtk::RESPONSE_OK);
    ASSERT_TRUE(test::pumpUntil([&] { return messageBox(*dialog, backupStyle::error) != nullptr; }));

    const auto picture = photograph(*dialog, "backup" + suffix);
    ASSERT_TRUE(picture);
    EXPECT_EQ(colourInside(picture, *dialog, *messageBox(*dialog, backupStyle::success)),
              theme.colours.secondaryContainer & 0xFFFFFF);
    EXPECT_EQ(colourInside(picture, *dialog, *messageBox(*dialog, backupStyle::error)),
              theme.colours.errorContainer & 0xFFFFFF);

    // Cancelled steps are notices in the neutral colours, not successes.
    chosen.clear();
    buttonLabelled(*dialog, "Export Backup")->clicked();
    exportKey = waitFor("Export Backup");
    ASSERT_TRUE(exportKey);
    all<Gtk::Entry>(*exportKey)[0]->set_text("alice key");
    all<Gtk::Entry>(*exportKey)[0]->activate();
    buttonLabelled(*dialog, "Import Backup")->clicked();
    warning = dynamic_cast<Gtk::Dialog*>(waitFor("Restart Required"));
    ASSERT_TRUE(warning);
    warning->response(Gtk::RESPONSE_CANCEL);
    ASSERT_TRUE(test::pumpUntil([&] { return hasLabel(*dialog, "Backup cancelled.") && hasLabel(*dialog, "Import cancelled."); }));
    const auto notices = photograph(*dialog, "backup-notices" + suffix);
    ASSERT_TRUE(notices);
    EXPECT_EQ(colourInside(notices, *dialog, *messageBox(*dialog, backupStyle::notice)),
              theme.colours.surfaceVariant & 0xFFFFFF);
    chosen = (dir.path() / "saved.solidbak").string();

    // A backup that can be restored: the two keys, one left empty.
    loginSide.backend->update([](test::FakeLoginBackend::State& s) {
      s.inspectOutcome = {{}, "nightdial", 12, true};
      s.importOutcome = {};
      s.importOutcome.restored = 11;
      s.importOutcome.skipped = 1;
    });
    buttonLabelled(*dialog, "Import Backup")->clicked();
    warning = dynamic_cast<Gtk::Dialog*>(waitFor("Restart Required"));
    ASSERT_TRUE(warning);
    warning->response(Gtk::RESPONSE_OK);
    auto* importKeys = dynamic_cast<Gtk::Dialog*>(waitFor("Import Backup"));
    ASSERT_TRUE(importKeys);
    all<Gtk::Entry>(*importKeys)[0]->set_text("alice key");
    importKeys->response(Gtk::RESPONSE_OK);
    ASSERT_TRUE(test::pumpUntil([&] { return hasLabel(*importKeys, "Please enter Current Security Key."); }));
    ASSERT_TRUE(photograph(*importKeys, "backup-import-key" + suffix));
    all<Gtk::Entry>(*importKeys)[1]->set_text("bob key");
    importKeys->response(Gtk::RESPONSE_OK);

    auto* reopen = waitFor("Close and Reopen");
    ASSERT_TRUE(reopen);
    ASSERT_TRUE(photograph(*reopen, "backup-close-and-reopen" + suffix));
    buttonLabelled(*reopen, "Close App")->clicked();
    ASSERT_TRUE(test::pumpUntil([&] { return closed > 0; }));
    closed = 0;
    dialog->response(Gtk::RESPONSE_CLOSE);
    test::pumpFor(100ms);
  }
  solidThemeNotifier().setThemeMode(ThemeMode::system);
}

}  // namespace
}  // namespace nightdial
