// A private profile without the security key in memory (its card was
// cancelled at the login), on a real window against the fake login side,
// with real keys and pointer (xdotool, through XTEST): Save in Edit Profile
// asks for the key on the same card, over the editor, and saves once it is
// given; Cancel on the card leaves the editor open with a message and
// nothing written. A private profile that could not be read without the
// key is read once the key is given, on the card or for an export.
#include <gtest/gtest.h>

#include "frame/services/login/solid_login_status_notifier.h"
#include "frame/services/profile/solid_profile_notifier.h"
#include "frame/services/profile/solid_profile_service.h"
#include "frame/views/account/account_dialog.h"
#include "frame/views/backup/solid_backup_dialog.h"
#include "frame/views/profile/solid_profile_editor.h"
#include "frame/views/snack_bar.h"
#include "tests/support/temp_dir.h"
#include "tests/ui/screenshot_support.h"
#include "tests/ui/security_key_fixture.h"

namespace nightdial {
namespace {

using namespace std::chrono_literals;

class ProfileSecurityKeyTest : public test::SecurityKeyFixture {
 protected:
  void SetUp() override {
    SecurityKeyFixture::SetUp();
    podWithKeys();
    loginSide.backend->update([](test::FakeLoginBackend::State& s) {
      s.encryptionNeedsKey = true;
      s.profileFolder = true;
      s.profileAclPublic = false;
      s.profileName = test::FakeLoginBackend::State::ProfileDocument{"Night Owl", true};
    });
    SolidProfileService::instance().clearCache();
    SolidLoginStatusNotifier::instance().setWebId(std::string(test::aliceWebId));
    window->present();
    ASSERT_TRUE(test::pumpUntil([&] { return window->has_toplevel_focus(); }, 3000ms));
  }
  void TearDown() override {
    if (auto* dialog = AccountDialog::current()) dialog->form().cancel();
    if (auto* editor = SolidProfileEditor::current()) editor->response(Gtk::RESPONSE_CANCEL);
    test::pumpFor(100ms);
    SolidProfileService::instance().clearCache();
    SolidLoginStatusNotifier::instance().setWebId(std::nullopt);
    SecurityKeyFixture::TearDown();
  }

  /// Clicks the middle of `widget` with the real pointer.
  static void click(Gtk::Widget& widget) {
    ASSERT_TRUE(test::pumpUntil([&] { return widget.get_mapped() && widget.get_allocated_width() > 1; }));
    auto* top = widget.get_toplevel();
    int wx = 0, wy = 0, tx = 0, ty = 0;
    widget.translate_coordinates(*top, 0, 0, wx, wy);
    top->get_window()->get_origin(tx, ty);
    const int x = tx + wx + widget.get_allocated_width() / 2;
    const int y = ty + wy + widget.get_allocated_height() / 2;
    ASSERT_TRUE(test::runTool({"xdotool", "mousemove", "--sync", std::to_string(x), std::to_string(y)}));
    test::pumpFor(100ms);
    ASSERT_TRUE(test::runTool({"xdotool", "click", "1"}));
    test::pumpFor(100ms);
  }

  /// Opens the editor over the page, types `name` into its name field with
  /// real keys and presses Save with the pointer.
  SolidProfileEditor* editAndSave(const std::string& name) {
    SolidProfileService::instance().loadProfile();
    auto* editor = SolidProfileEditor::show(*base);
    EXPECT_TRUE(test::pumpUntil([&] { return editor->has_toplevel_focus() && editor->nameEntry().has_focus(); },
                                5000ms));
    EXPECT_TRUE(test::runTool({"xdotool", "key", "ctrl+a", "BackSpace"}));
    EXPECT_TRUE(test::runTool({"xdotool", "type", "--delay", "10", name}));
    EXPECT_TRUE(test::pumpUntil([&] { return editor->nameEntry().get_text() == name; }));
    click(editor->saveButton());
    return editor;
  }

  /// The key card shown over the editor, once it has the focus in its field.
  SecurityKeyUI* keyCardOverTheEditor() {
    const bool shown = test::pumpUntil(
        [&] {
          auto* dialog = AccountDialog::current();
          return dialog && dialog->has_toplevel_focus() && dialog->get_focus() == keyEntryIn(*dialog);
        },
        5000ms);
    return shown ? &AccountDialog::current()->form() : nullptr;
  }
  static Gtk::Entry* keyEntryIn(Gtk::Window& dialog) { return test::findByName<Gtk::Entry>(dialog, "Security Key"); }

  /// Screenshots of the editor's part of the screen, dark then light.
  static void shootBothThemes(SolidProfileEditor& editor, const std::string& name) {
    int x = 0, y = 0;
    editor.get_window()->get_origin(x, y);
    for (const bool dark : {true, false}) {
      ThemeStyleSheet::instance().apply(dark ? SolidTheme::darkTheme() : appLightTheme());
      test::pumpFor(200ms);
      test::takeScreenshot(name + (dark ? "-dark.png" : "-light.png"), x - 120, y - 60,
                           editor.get_allocated_width() + 240, editor.get_allocated_height() + 120);
    }
  }

  static std::string editorMessage(SolidProfileEditor& editor) {
    auto* overlay = dynamic_cast<Gtk::Overlay*>(editor.get_content_area()->get_children().front());
    return overlay ? shownSnackBarText(*overlay) : std::string();
  }
};

TEST_F(ProfileSecurityKeyTest, SavingAPrivateProfileAsksForTheKeyAndSavesOnceGiven) {
  auto* editor = editAndSave("Lark");
  SecurityKeyUI* card = keyCardOverTheEditor();
  ASSERT_NE(card, nullptr) << "Save did not ask for the key; editor says: " << editorMessage(*editor);
  EXPECT_EQ(card->header().titleLabel().get_text(), "Security Key");
  EXPECT_EQ(card->header().webIdLabel().get_text(), test::aliceWebId);
  EXPECT_EQ(AccountDialog::current()->get_transient_for(), editor) << "the card must be over the editor";
  // For a person to look at: the card over the editor, in both themes.
  shootBothThemes(*editor, "profile-save-asks-for-key");
  ASSERT_TRUE(test::runTool({"xdotool", "type", "--delay", "10", test::podKey}));
  ASSERT_TRUE(test::runTool({"xdotool", "key", "Return"}));
  ASSERT_TRUE(test::pumpUntil([&] { return SolidProfileEditor::current() == nullptr; }, 5000ms))
      << "the editor did not save and close; it says: "
      << (SolidProfileEditor::current() ? editorMessage(*SolidProfileEditor::current()) : "");
  const auto state = loginSide.backend->snapshot();
  ASSERT_TRUE(state.profileName.has_value());
  EXPECT_EQ(state.profileName->value, "Lark");
  EXPECT_TRUE(state.profileName->encrypted);
  EXPECT_EQ(state.storedKey, std::optional<std::string>(test::podKey));
  EXPECT_EQ(solidProfileNotifier().displayName(), std::optional<std::string>("Lark"));
}

TEST_F(ProfileSecurityKeyTest, CancellingTheKeyCardKeepsTheEditorOpenAndWritesNothing) {
  auto* editor = editAndSave("Lark");
  ASSERT_NE(keyCardOverTheEditor(), nullptr) << "Save did not ask for the key; editor says: "
                                             << editorMessage(*editor);
  ASSERT_TRUE(test::runTool({"xdotool", "key", "Escape"}));
  ASSERT_TRUE(test::pumpUntil([&] { return AccountDialog::current() == nullptr; }, 3000ms));
  ASSERT_TRUE(test::pumpUntil([&] { return !editor->saving(); }, 3000ms));
  EXPECT_EQ(SolidProfileEditor::current(), editor);
  EXPECT_EQ(editorMessage(*editor), SolidProfileEditor::keyNeededMessage);
  shootBothThemes(*editor, "profile-save-key-not-given");
  EXPECT_TRUE(editor->saveButton().is_sensitive()) << "the user can try again";
  EXPECT_EQ(editor->nameEntry().get_text(), "Lark") << "what was typed stays";
  EXPECT_EQ(callCount("writeProfileDisplayName:encrypted"), 0);
  EXPECT_EQ(loginSide.backend->snapshot().profileName->value, "Night Owl");
  // Making the encrypted profile public reads it to publish it: Save asks
  // for the key again. From the keyboard: Tab to Public, Space, Tab to
  // Save, Space.
  auto tabTo = [&](Gtk::Widget& target) {
    for (int i = 0; i < 12 && !target.has_focus(); ++i) {
      EXPECT_TRUE(test::runTool({"xdotool", "key", "Tab"}));
      test::pumpUntil([&] { return target.has_focus(); }, 300ms);
    }
    return target.has_focus();
  };
  ASSERT_TRUE(tabTo(editor->publicChoice()));
  ASSERT_TRUE(test::runTool({"xdotool", "key", "space"}));
  ASSERT_TRUE(test::pumpUntil([&] { return editor->publicChoice().get_active(); }));
  ASSERT_TRUE(tabTo(editor->saveButton()));
  ASSERT_TRUE(test::runTool({"xdotool", "key", "space"}));
  EXPECT_NE(keyCardOverTheEditor(), nullptr);
}

TEST_F(ProfileSecurityKeyTest, APrivateProfileIsReadOnceTheKeyIsGiven) {
  bool loaded = false;
  SolidProfileService::instance().loadProfile(false, [&] { loaded = true; });
  ASSERT_TRUE(test::pumpUntil([&] { return loaded; }));
  EXPECT_FALSE(solidProfileNotifier().hasDisplayName()) << "read without the key";
  runPrompt();
  ASSERT_TRUE(waitForCard());
  ASSERT_TRUE(test::pumpUntil([&] { return window->get_focus() == keyEntry(); }, 3000ms));
  ASSERT_TRUE(test::runTool({"xdotool", "type", "--delay", "10", test::podKey}));
  ASSERT_TRUE(test::runTool({"xdotool", "key", "Return"}));
  ASSERT_TRUE(test::pumpUntil([&] { return answer.has_value(); }, 3000ms));
  EXPECT_TRUE(*answer);
  EXPECT_TRUE(test::pumpUntil([&] { return solidProfileNotifier().displayName() == std::optional<std::string>("Night Owl"); },
                              3000ms));
}

TEST_F(ProfileSecurityKeyTest, AnExportWithTheKeyLetsThePrivateProfileBeRead) {
  bool loaded = false;
  SolidProfileService::instance().loadProfile(false, [&] { loaded = true; });
  ASSERT_TRUE(test::pumpUntil([&] { return loaded; }));
  ASSERT_FALSE(solidProfileNotifier().hasDisplayName());
  test::TempDir dir;
  const std::string saved = (dir.path() / "saved.solidbak").string();
  SolidBackupDialog::setPathChooser([&](bool, const std::string&) { return saved; });
  loginSide.backend->update([](test::FakeLoginBackend::State& s) {
    s.exportOutcome.bytes = {0x1f, 0x8b, 1};
    s.exportOutcome.fileName = "nightdial_backup_20260105_0930.solidbak";
    s.exportOutcome.fileCount = 1;
  });
  SolidBackupDialog::show(*window);
  Gtk::Button* exportButton = nullptr;
  ASSERT_TRUE(test::pumpUntil([&] {
    for (auto* w : Gtk::Window::list_toplevels())
      if (w->get_mapped() && w->get_title() == "Backup" && w->has_toplevel_focus())
        exportButton = test::findByName<Gtk::Button>(*w, "Export Backup");
    return exportButton != nullptr;
  }, 5000ms));
  click(*exportButton);
  Gtk::Window* keys = nullptr;
  ASSERT_TRUE(test::pumpUntil([&] {
    for (auto* w : Gtk::Window::list_toplevels())
      if (w->get_mapped() && w->get_title() == "Export Backup" && w->has_toplevel_focus()) keys = w;
    return keys != nullptr;
  }, 5000ms));
  ASSERT_TRUE(test::runTool({"xdotool", "type", "--delay", "10", test::podKey}));
  ASSERT_TRUE(test::runTool({"xdotool", "key", "Return"}));
  EXPECT_TRUE(test::pumpUntil([&] { return solidProfileNotifier().displayName() == std::optional<std::string>("Night Owl"); },
                              5000ms))
      << "the private profile was not read with the key the export verified";
  SolidBackupDialog::setPathChooser({});
  for (auto* w : Gtk::Window::list_toplevels())
    if (w != window.get() && dynamic_cast<Gtk::Dialog*>(w)) w->hide();
}

}  // namespace
}  // namespace nightdial
