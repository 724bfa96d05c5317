// The backup dialogs from the keyboard alone, with real key presses
// (xdotool, through XTEST, to the window that has the X input focus): Tab
// reaches every control of each dialog and each has an accessible name; an
// export and then an import are done with Tab, Space, Enter and typed keys,
// up to the close-and-reopen dialog's Close App.

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "platform/whole_file.h"
#include "tests/ui/frame/backup_dialog_helpers.h"

namespace nightdial {
namespace {

using namespace std::chrono_literals;
using test::all;
using test::hasLabel;
using test::waitFor;

void press(const std::string& keys) {
  ASSERT_EQ(std::system(("xdotool key --delay 30 " + keys).c_str()), 0);
  test::pumpFor(150ms);
}

void type(const std::string& text) {
  ASSERT_EQ(std::system(("xdotool type --delay 10 '" + text + "'").c_str()), 0);
  test::pumpFor(150ms);
}

std::string nameOf(Gtk::Widget* widget) { return widget ? widget->get_accessible()->get_name() : "(none)"; }

/// Waits until `window` holds the X input focus, where xdotool's keys go.
bool active(Gtk::Window& window) {
  return test::pumpUntil([&] { return window.is_active(); });
}

class BackupKeyboard : public test::BackupDialogFixture {
 protected:
  /// Presses Tab until the focused control is called `name` (at most 12
  /// times); answers whether it got there.
  static bool tabTo(Gtk::Window& window, const std::string& name) {
    for (int i = 0; i < 12; ++i) {
      if (window.get_focus() && nameOf(window.get_focus()) == name) return true;
      press("Tab");
    }
    return window.get_focus() && nameOf(window.get_focus()) == name;
  }

  /// The accessible names of the controls that Tab visits once round.
  static std::set<std::string> tabRound(Gtk::Window& window) {
    std::set<std::string> names;
    for (int i = 0; i < 10; ++i) {
      press("Tab");
      Gtk::Widget* focus = window.get_focus();
      EXPECT_TRUE(focus) << "after " << i + 1 << " Tab";
      if (!focus) break;
      EXPECT_FALSE(nameOf(focus).empty()) << G_OBJECT_TYPE_NAME(focus->gobj()) << " has no accessible name";
      names.insert(nameOf(focus));
    }
    return names;
  }
};

TEST_F(BackupKeyboard, AnExportAndAnImportDoneWithTheKeyboardAlone) {
  loginSide.backend->update([](test::FakeLoginBackend::State& s) {
    s.exportOutcome.bytes = {7, 7, 7};
    s.exportOutcome.fileName = "nightdial_backup.solidbak";
    s.exportOutcome.fileCount = 2;
    s.inspectOutcome = {{}, "nightdial", 2, true};
    s.importOutcome.restored = 2;
  });
  chosen = (dir.path() / "keys.solidbak").string();
  SolidBackupDialog::show(window);
  Gtk::Window* dialog = waitFor("Backup");
  ASSERT_TRUE(dialog);
  ASSERT_TRUE(active(*dialog));
  const auto names = tabRound(*dialog);
  for (const char* name : {"Export Backup", "Import Backup", "Close"}) EXPECT_TRUE(names.contains(name)) << name;

  // Export: Space on its button, the key typed, Enter.
  ASSERT_TRUE(tabTo(*dialog, "Export Backup"));
  press("space");
  Gtk::Window* exportKey = waitFor("Export Backup");
  ASSERT_TRUE(exportKey);
  ASSERT_TRUE(active(*exportKey));
  EXPECT_EQ(nameOf(exportKey->get_focus()), "Security Key");
  for (const char* name : {"Security Key", "Cancel", "Continue"})
    EXPECT_TRUE(tabRound(*exportKey).contains(name)) << name;
  ASSERT_TRUE(tabTo(*exportKey, "Security Key"));
  type("alice key");
  press("Return");
  const std::string saved = "Backed up 2 files to \"" + chosen + "\".";
  ASSERT_TRUE(test::pumpUntil([&] { return hasLabel(*dialog, saved); }));
  EXPECT_EQ(readWholeFile(chosen), (std::vector<std::uint8_t>{7, 7, 7}));
  EXPECT_EQ(loginSide.backend->snapshot().backupKeys, (std::vector<std::string>{"alice key"}));

  // Import: Enter on its button, Continue in the warning with Space.
  ASSERT_TRUE(active(*dialog));
  ASSERT_TRUE(tabTo(*dialog, "Import Backup"));
  press("Return");
  Gtk::Window* warning = waitFor("Restart Required");
  ASSERT_TRUE(warning);
  ASSERT_TRUE(active(*warning));
  for (const char* name : {"Cancel", "Continue"}) EXPECT_TRUE(tabRound(*warning).contains(name)) << name;
  ASSERT_TRUE(tabTo(*warning, "Continue"));
  press("space");

  // The two keys: Enter in the first goes on to the second, Enter there
  // continues.
  Gtk::Window* importKeys = waitFor("Import Backup");
  ASSERT_TRUE(importKeys);
  ASSERT_TRUE(active(*importKeys));
  for (const char* name : {"Original Security Key", "Current Security Key", "Cancel", "Continue"})
    EXPECT_TRUE(tabRound(*importKeys).contains(name)) << name;
  ASSERT_TRUE(tabTo(*importKeys, "Original Security Key"));
  type("alice key");
  press("Return");
  EXPECT_EQ(nameOf(importKeys->get_focus()), "Current Security Key");
  type("bob key");
  press("Return");

  Gtk::Window* reopen = waitFor("Close and Reopen");
  ASSERT_TRUE(reopen);
  ASSERT_TRUE(active(*reopen));
  EXPECT_EQ(nameOf(reopen->get_focus()), "Close App");
  EXPECT_EQ(loginSide.backend->snapshot().backupKeys, (std::vector<std::string>{"alice key", "alice key", "bob key"}));
  // Escape does not dismiss it; Space on Close App ends the program.
  press("Escape");
  EXPECT_TRUE(reopen->get_visible());
  EXPECT_EQ(closed, 0);
  press("space");
  EXPECT_TRUE(test::pumpUntil([&] { return closed == 1; }));
}

}  // namespace
}  // namespace nightdial
