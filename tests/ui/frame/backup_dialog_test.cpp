// The backup dialog over a login side in memory: an export saved to a file,
// an import through the restart warning, the two keys (an empty one
// refused) and the close-and-reopen dialog that cannot be dismissed.

#include <gtest/gtest.h>
#include <gtkmm.h>

#include <fstream>
#include <functional>
#include <map>

#include "platform/whole_file.h"
#include "tests/support/main_loop.h"
#include "tests/ui/frame/backup_dialog_helpers.h"

namespace nightdial {
namespace {

using test::all;
using test::buttonLabelled;
using test::hasLabel;
using test::toplevelTitled;
using test::waitFor;

using BackupDialogTest = test::BackupDialogFixture;

// Runs three exports from one open dialog: saved, cancelled at the file choice, and refused for
// the key. Each result must replace the earlier one without reopening the dialog.
TEST_F(BackupDialogTest, AnExportIsSavedUnderItsNameAndReported) {
  loginSide.backend->update([](test::FakeLoginBackend::State& s) {
    s.exportOutcome.bytes = {0x1f, 0x8b, 1, 2, 3};
    s.exportOutcome.fileName = "nightdial_backup_20260105_0930.solidbak";
    s.exportOutcome.fileCount = 1;
    s.backupProgressSteps = 2;
  });
  chosen = (dir.path() / "saved.solidbak").string();
  SolidBackupDialog::show(window);
  Gtk::Window* dialog = waitFor("Backup");
  ASSERT_TRUE(dialog);
  buttonLabelled(*dialog, "Export Backup")->clicked();

  // The key dialog's title is the same text as the button that opens it. The lookups don't clash,
  // because one searches window titles and the other searches button labels inside the given
  // dialog.
  Gtk::Window* keys = waitFor("Export Backup");
  ASSERT_TRUE(keys);
  auto entries = all<Gtk::Entry>(*keys);
  ASSERT_EQ(entries.size(), 1u);
  // The key is masked while it is typed, and the field has the focus from the start.
  EXPECT_FALSE(entries[0]->get_visibility());
  EXPECT_TRUE(entries[0]->is_focus());
  entries[0]->set_text("alice key");
  entries[0]->activate();  // Enter in the last field continues

  // A count of 1 gives the singular "file", and the path is the chosen one, saved.solidbak, not
  // the suggested name.
  const std::string expected = "Backed up 1 file to \"" + chosen + "\".";
  EXPECT_TRUE(test::pumpUntil([&] { return hasLabel(*dialog, expected); }));
  // The backend's file name reaches the chooser as the suggestion, and the chooser was asked just
  // once.
  EXPECT_EQ(asked, (std::vector<std::string>{"save:nightdial_backup_20260105_0930.solidbak"}));
  EXPECT_EQ(readWholeFile(chosen), (std::vector<std::uint8_t>{0x1f, 0x8b, 1, 2, 3}));
  EXPECT_EQ(loginSide.backend->snapshot().backupKeys, (std::vector<std::string>{"alice key"}));
  // The button must work again after an export, since the next steps click it in the same dialog.
  EXPECT_TRUE(buttonLabelled(*dialog, "Export Backup")->is_sensitive());

  // No location chosen.
  chosen.clear();
  buttonLabelled(*dialog, "Export Backup")->clicked();
  keys = waitFor("Export Backup");
  ASSERT_TRUE(keys);
  all<Gtk::Entry>(*keys)[0]->set_text("alice key");
  all<Gtk::Entry>(*keys)[0]->activate();
  EXPECT_TRUE(test::pumpUntil([&] { return hasLabel(*dialog, "Backup cancelled."); }));

  // A wrong key.
  loginSide.backend->update([](test::FakeLoginBackend::State& s) {
    // The message depends on the failure kind: the dialog shows its own wording, not the text
    // given here. The chosen path is still empty, so reaching the file choice would have ended in
    // "Backup cancelled." instead.
    s.exportOutcome.failure = {BackupFailureKind::wrongKey, "Unable to verify the security key", {}};
  });
  buttonLabelled(*dialog, "Export Backup")->clicked();
  keys = waitFor("Export Backup");
  ASSERT_TRUE(keys);
  all<Gtk::Entry>(*keys)[0]->set_text("wrong");
  all<Gtk::Entry>(*keys)[0]->activate();
  EXPECT_TRUE(test::pumpUntil([&] { return hasLabel(*dialog, "Incorrect security key."); }));
}

// Follows an import through its four stages: warning, keys, restore, and the final dialog. Each
// stage is waited for by title, since it opens only after the one before it is answered.
TEST_F(BackupDialogTest, AnImportAsksForBothKeysThenEndsTheProgramFromADialogThatStays) {
  const auto file = dir.path() / "in.solidbak";
  writeFileAtomically(file, {1, 2, 3, 4});
  chosen = file.string();
  loginSide.backend->update([](test::FakeLoginBackend::State& s) {
    // The 3 is the file count quoted in the key prompt. The restore outcome below splits the same
    // 3 into 2 restored and 1 skipped, which the last dialog reports.
    s.inspectOutcome = {{}, "nightdial", 3, true};
    s.importOutcome.restored = 2;
    s.importOutcome.skipped = 1;
  });
  SolidBackupDialog::show(window);
  Gtk::Window* dialog = waitFor("Backup");
  ASSERT_TRUE(dialog);
  buttonLabelled(*dialog, "Import Backup")->clicked();

  // The cast gives access to response(), which answers the dialog without looking for its button.
  // It yields null both when no window appeared and when the window isn't a dialog.
  auto* warning = dynamic_cast<Gtk::Dialog*>(waitFor("Restart Required"));
  ASSERT_TRUE(warning);
  warning->response(Gtk::RESPONSE_OK);

  auto* keys = dynamic_cast<Gtk::Dialog*>(waitFor("Import Backup"));
  ASSERT_TRUE(keys);
  EXPECT_TRUE(hasLabel(*keys, "This backup holds 3 files. Enter the original security key it was created with, and "
                              "the current security key for this Pod. Restoring overwrites the contents of this app's "
                              "data folder, after which the app closes and you open it again."));
  auto entries = all<Gtk::Entry>(*keys);
  // The original key's field comes first and the current key's second; the indexes below rely on
  // this order.
  ASSERT_EQ(entries.size(), 2u);
  entries[0]->set_text("alice key");
  entries[0]->activate();  // Enter moves to the next field
  EXPECT_TRUE(entries[1]->is_focus());
  keys->response(Gtk::RESPONSE_OK);  // the current key is still empty
  // Gives a dialog that wrongly accepted the empty key time to close, so that the visibility check
  // means something.
  test::pumpFor(std::chrono::milliseconds(100));
  EXPECT_TRUE(keys->get_visible());
  EXPECT_TRUE(hasLabel(*keys, "Please enter Current Security Key."));
  entries[1]->set_text("bob key");
  keys->response(Gtk::RESPONSE_OK);

  auto* reopen = dynamic_cast<Gtk::Dialog*>(waitFor("Close and Reopen"));
  ASSERT_TRUE(reopen);
  // Original key first, then current. Exactly two entries also shows that the refused attempt
  // passed no key on.
  EXPECT_EQ(loginSide.backend->snapshot().backupKeys, (std::vector<std::string>{"alice key", "bob key"}));
  EXPECT_TRUE(hasLabel(*reopen, "Restored 2 files (1 skipped).\n\nThe app will close now. Please open it again "
                                "manually to load the restored data."));
  EXPECT_FALSE(reopen->get_deletable());
  // Closing it from the window manager does nothing.
  GdkEvent* event = gdk_event_new(GDK_DELETE);
  // Freeing the event drops a reference to its window, so the event needs one of its own; without
  // it the dialog's window would lose a reference it still needs.
  event->any.window = GDK_WINDOW(g_object_ref(reopen->get_window()->gobj()));
  // Sends the event through GTK's normal dispatch, as a close request from the window manager
  // would arrive.
  gtk_main_do_event(event);
  gdk_event_free(event);
  test::pumpFor(std::chrono::milliseconds(100));
  EXPECT_TRUE(reopen->get_visible());
  // Checked before the button is clicked, so the single count awaited below can come only from
  // Close App.
  EXPECT_EQ(closed, 0);
  buttonLabelled(*reopen, "Close App")->clicked();
  EXPECT_TRUE(test::pumpUntil([&] { return closed == 1; }));
}

TEST_F(BackupDialogTest, ABackupOfAnotherAppIsRefusedBeforeAnyKeyIsAsked) {
  const auto file = dir.path() / "other.solidbak";
  writeFileAtomically(file, {9});
  chosen = file.string();
  // The inspection succeeds, with an empty failure, but names "otherapp"; the refusal therefore
  // comes from comparing application names, not from an unreadable file.
  loginSide.backend->update([](test::FakeLoginBackend::State& s) { s.inspectOutcome = {{}, "otherapp", 2, false}; });
  SolidBackupDialog::show(window);
  Gtk::Window* dialog = waitFor("Backup");
  ASSERT_TRUE(dialog);
  buttonLabelled(*dialog, "Import Backup")->clicked();
  auto* warning = dynamic_cast<Gtk::Dialog*>(waitFor("Restart Required"));
  ASSERT_TRUE(warning);
  warning->response(Gtk::RESPONSE_OK);
  // Waiting for the refusal comes first: checked any earlier, the missing key dialog would prove
  // nothing, as it might just not have opened yet.
  EXPECT_TRUE(test::pumpUntil([&] {
    return hasLabel(*dialog,
                    "This backup was created by a different application (\"otherapp\") and cannot be restored here.");
  }));
  EXPECT_FALSE(toplevelTitled("Import Backup"));
  EXPECT_TRUE(loginSide.backend->snapshot().backupKeys.empty());
}

/// Each result in its own kind of message: a saved backup a success, a
/// cancelled step a notice (no success tick), a failure an error.
TEST_F(BackupDialogTest, EachResultIsShownAsItsKindOfMessage) {
  loginSide.backend->update([](test::FakeLoginBackend::State& s) {
    s.exportOutcome.bytes = {1};
    s.exportOutcome.fileName = "b.solidbak";
    s.exportOutcome.fileCount = 1;
  });
  SolidBackupDialog::show(window);
  Gtk::Window* dialog = waitFor("Backup");
  ASSERT_TRUE(dialog);
  const auto exportWith = [&](const std::string& key) {
    buttonLabelled(*dialog, "Export Backup")->clicked();
    Gtk::Window* keys = waitFor("Export Backup");
    ASSERT_TRUE(keys);
    all<Gtk::Entry>(*keys)[0]->set_text(key);
    all<Gtk::Entry>(*keys)[0]->activate();
  };
  struct Case {
    const char* what;
    std::function<void()> act;
    std::string text;
    std::string kind;
  };
  const std::string saved = (dir.path() / "b.solidbak").string();
  const Case cases[] = {
      {"saved", [&] { chosen = saved; exportWith("k"); }, "Backed up 1 file to \"" + saved + "\".", "success"},
      {"no location", [&] { chosen.clear(); exportWith("k"); }, "Backup cancelled.", "notice"},
      {"warning cancelled",
       [&] {
         buttonLabelled(*dialog, "Import Backup")->clicked();
         auto* warning = dynamic_cast<Gtk::Dialog*>(waitFor("Restart Required"));
         ASSERT_TRUE(warning);
         warning->response(Gtk::RESPONSE_CANCEL);
       },
       "Import cancelled.", "notice"},
      {"no file",
       [&] {
         chosen.clear();
         buttonLabelled(*dialog, "Import Backup")->clicked();
         auto* warning = dynamic_cast<Gtk::Dialog*>(waitFor("Restart Required"));
         ASSERT_TRUE(warning);
         warning->response(Gtk::RESPONSE_OK);
       },
       "Import cancelled.", "notice"},
      {"wrong key",
       [&] {
         loginSide.backend->update([](test::FakeLoginBackend::State& s) {
           s.exportOutcome.failure = {BackupFailureKind::wrongKey, "Unable to verify the security key", {}};
         });
         chosen = saved;
         exportWith("wrong");
       },
       "Incorrect security key.", "error"},
  };
  const std::map<std::string, std::string> icons{
      {"success", "check_circle"}, {"notice", "info_outline"}, {"error", "error_outline"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.act();
    ASSERT_TRUE(test::pumpUntil([&] { return !test::shownMessage(*dialog, c.text).kind.empty(); }))
        << c.text << " is not shown as any kind of message";
    const auto shown = test::shownMessage(*dialog, c.text);
    EXPECT_EQ(shown.kind, c.kind);
    EXPECT_EQ(shown.icon, icons.at(c.kind));
    // The import's message box is cleared by the next import: one at a time.
    test::pumpFor(std::chrono::milliseconds(50));
  }
}

}  // namespace
}  // namespace nightdial
