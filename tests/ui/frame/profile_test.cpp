// The profile's screens on a real window, driven by real keys (xdotool,
// through XTEST): the chip's menu opened and walked from the keyboard, with
// the account entries before the status is known and Login once it is; the
// editor without a login (the device-only line, Save only for real changes,
// the 2 MB limit at its exact edge); the crop dialog moved and zoomed from
// the keyboard and the real wheel and confirmed into a 512 × 512 PNG; the
// logged-in editor with both privacy choices. Saves profile-chip-menu*.png,
// profile-editor*.png and profile-crop*.png.

#include <gtest/gtest.h>
#include <gtkmm.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "frame/services/login/solid_login_status_notifier.h"
#include "frame/services/profile/profile_crop.h"
#include "frame/services/profile/solid_profile_notifier.h"
#include "frame/services/profile/solid_profile_service.h"
#include "frame/views/profile/solid_profile_crop_dialog.h"
#include "frame/views/profile/solid_profile_editor.h"
#include "frame/views/markdown_tooltip.h"
#include "frame/views/profile/solid_profile_menu_chip.h"
#include "frame/views/app_bar/profile_chip_destinations.h"
#include "frame/views/settings/solid_preferences_dialog.h"
#include "frame/views/icons/material_icon.h"
#include "frame/views/snack_bar.h"
#include "tests/support/fake_login_backend.h"
#include "tests/support/fake_services.h"
#include "tests/support/temp_dir.h"
#include "tests/ui/frame/frame_ui_helpers.h"
#include "tests/ui/frame/scaffold_fixture.h"
#include "tests/ui/screenshot_support.h"

namespace nightdial {
namespace {

using namespace std::chrono_literals;

/// Presses keys on the window with the input focus, as a keyboard would.
/// The main loop runs afterwards, so that the program has taken them.
void key(const std::string& keys) {
  // The string may hold several key names separated by blanks, such as "Right Down"; they are
  // pressed in turn, 30 ms apart. A failed assertion ends this helper, not the test that called
  // it.
  ASSERT_EQ(std::system(("xdotool key --delay 30 " + keys).c_str()), 0);
  test::pumpFor(150ms);
}
// The single quotes keep blanks intact on their way through the shell, which the tests with
// leading and trailing blanks rely on. The text itself must therefore hold no single quote.
void typeText(const std::string& text) {
  ASSERT_EQ(std::system(("xdotool type --delay 20 '" + text + "'").c_str()), 0);
  test::pumpFor(150ms);
}

// The window must already be on the screen: before it is realized, get_window() is null and there
// is no origin to read.
void shoot(Gtk::Window& window, const std::string& file) {
  int x = 0, y = 0;
  window.get_window()->get_origin(x, y);
  EXPECT_TRUE(test::takeScreenshot(file, x, y, window.get_allocated_width(), window.get_allocated_height()));
}

// Real keys go to the window that has the input focus, so tests wait for this before they press
// any. It returns false when the focus has not come within three seconds.
bool focused(Gtk::Window& window) {
  return test::pumpUntil([&] { return window.has_toplevel_focus(); }, 3000ms);
}

/// A JPEG of exactly `size` bytes: a real picture, padded after its end.
std::string jpegOfSize(std::size_t size) {
  auto picture = Gdk::Pixbuf::create(Gdk::COLORSPACE_RGB, false, 8, 400, 300);
  picture->fill(0x3080c0ff);
  gchar* buffer = nullptr;
  gsize length = 0;
  picture->save_to_buffer(buffer, length, "jpeg");
  std::string bytes(buffer, length);
  // The buffer belongs to the caller and comes from GLib's allocator, hence g_free, and only after
  // the bytes have been copied into the string.
  g_free(buffer);
  // Zero bytes after the JPEG's end marker leave the picture readable. The size must be no smaller
  // than the encoded picture, since resize would otherwise cut it off.
  bytes.resize(size, '\0');
  return bytes;
}

/// The accessible names of the buttons in `root` (a menu), in order.
std::vector<std::string> buttonNames(Gtk::Widget& root) {
  std::vector<std::string> names;
  test::forEachWidget(root, [&](Gtk::Widget& w) {
    // Entries that are hidden at the moment are not mapped and so are left out; the list is what a
    // user would see.
    if (dynamic_cast<Gtk::Button*>(&w) && w.get_mapped()) names.push_back(w.get_accessible()->get_name());
  });
  return names;
}

/// Turns the real wheel (XTEST buttons 4 and 5) `clicks` times where the
/// pointer is.
void wheel(int button, int clicks) {
  // Button 4 is the wheel turned up, button 5 turned down. The notches come 40 ms apart and go to
  // the widget under the pointer, so the pointer has to be placed first.
  ASSERT_EQ(std::system(("xdotool click --repeat " + std::to_string(clicks) + " --delay 40 " +
                         std::to_string(button))
                            .c_str()),
            0);
  test::pumpFor(200ms);
}

// Gives each test a small window with an empty box in its top right corner, on fresh fakes and
// with nobody logged in. The tests put a chip or a plain opener button into the box and show the
// window themselves.
class ProfileScreens : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { test::initGtkmm(); }
  void SetUp() override {
    // The app's own colours, so that the screenshots show what a user sees.
    ThemeStyleSheet::instance().apply(Theme::fromSeed(0xFF2E5A88, Brightness::light));
    // The notifier and the service outlive a single test, so both are put back to a known state
    // before any widget reads them.
    SolidLoginStatusNotifier::instance().setWebId(std::nullopt);
    SolidProfileService::instance().clearCache();
    window.set_default_size(480, 360);
    window.add(overlay);
    overlay.add(body);
    body.set_valign(Gtk::ALIGN_START);
    body.set_halign(Gtk::ALIGN_END);
  }
  void TearDown() override {
    // Dialogs that a failed assertion left open are closed here, the crop dialog before the editor
    // that opened it. The loop then runs so that both are gone before the cache is cleared and the
    // window is destroyed.
    if (auto* crop = SolidProfileCropDialog::current()) crop->cancelButton()->clicked();
    if (auto* editor = SolidProfileEditor::current()) editor->response(Gtk::RESPONSE_CANCEL);
    test::settle();
    SolidProfileService::instance().clearCache();
  }

  /// As after alice logged in on this device.
  void logInAlice() {
    const std::string webId = "http://localhost:3000/alice/profile/card#me";
    fakes.prefs->setString("hearthkit_last_webid", webId);
    login.backend->update([&](test::FakeLoginBackend::State& s) {
      s.storedWebId = webId;
      s.valid = true;
    });
    // Comes last, so that whatever reacts to the new WebID already finds the stored preference and
    // a valid login in the backend.
    SolidLoginStatusNotifier::instance().setWebId(webId);
  }

  // Members are destroyed in reverse order: the widgets go first, while the fakes they may still
  // use are alive.
  test::InstalledFakes fakes;
  test::ScopedFakeLoginBackend login;
  Gtk::Window window;
  Gtk::Overlay overlay;
  Gtk::Box body{Gtk::ORIENTATION_VERTICAL};
};

TEST_F(ProfileScreens, TheChipsMenuOpensAndChoosesFromTheKeyboard) {
  int settingsOpened = 0;
  SolidProfileMenuChipConfig config;
  config.openSettings = [&](Gtk::Widget&) { ++settingsOpened; };
  auto* chip = Gtk::manage(new SolidProfileMenuChip(config));
  EXPECT_FALSE(chip->statusChecked());
  EXPECT_EQ(chip->shownEntryIds(),
            (std::vector<std::string>{"profile", "settings", "security_key", "change_password", "backup", "logout"}));
  body.pack_start(*chip, false, false);
  ASSERT_TRUE(test::showAndWait(window));
  ASSERT_TRUE(test::pumpUntil([&] { return chip->statusChecked(); }));
  EXPECT_EQ(chip->shownEntryIds(), (std::vector<std::string>{"profile", "settings", "login"}));
  EXPECT_EQ(chip->menuButton().get_accessible()->get_name(), "Profile menu");
  EXPECT_NE(chip->tooltip()->message().find("Tap to manage your profile"), std::string::npos);

  solidProfileNotifier().setDisplayName("  Night Owl ");
  EXPECT_EQ(chip->tooltip()->message(),
            "**Profile**\n\nSigned in as Night Owl. Tap to manage your profile, the Pod user interface related "
            "settings and activities, and the Pod session.");

  ASSERT_TRUE(focused(window));
  chip->menuButton().grab_focus();
  key("space");
  ASSERT_TRUE(test::pumpUntil([&] { return chip->popover().get_visible(); }));
  test::settle();
  ASSERT_TRUE(chip->entryButton("profile")->has_focus());
  shoot(window, "profile-chip-menu.png");
  key("Down");
  test::settle();
  ASSERT_TRUE(chip->entryButton("settings")->has_focus());
  key("Return");
  ASSERT_TRUE(test::pumpUntil([&] { return settingsOpened == 1; }));
  EXPECT_TRUE(test::pumpUntil([&] { return !chip->popover().get_visible(); }));

  // An entry without its dialog hides nothing and opens nothing.
  chip->choose("backup");
  EXPECT_EQ(settingsOpened, 1);
}

TEST_F(ProfileScreens, TheChipsMenuEntriesAreMadeWhenTheMenuFirstOpens) {
  auto* chip = Gtk::manage(new SolidProfileMenuChip(SolidProfileMenuChipConfig{}));
  body.pack_start(*chip, false, false);
  ASSERT_TRUE(test::showAndWait(window));
  ASSERT_TRUE(test::pumpUntil([&] { return chip->statusChecked(); }));
  // Shown, with its login state known, and still no entry made.
  EXPECT_EQ(chip->entryButton("profile"), nullptr);
  ASSERT_TRUE(focused(window));
  chip->menuButton().grab_focus();
  key("space");
  ASSERT_TRUE(test::pumpUntil([&] { return chip->popover().get_visible(); }));
  test::settle();
  EXPECT_EQ(buttonNames(chip->popover()), (std::vector<std::string>{"Profile", "Settings", "Login"}));
  ASSERT_NE(chip->entryButton("profile"), nullptr);
  EXPECT_TRUE(chip->entryButton("profile")->has_focus());
}

TEST_F(ProfileScreens, TheChipsMenuNamesItsEntriesLoggedOutAndLoggedIn) {
  auto* chip = Gtk::manage(new SolidProfileMenuChip(SolidProfileMenuChipConfig{}));
  body.pack_start(*chip, false, false);
  ASSERT_TRUE(test::showAndWait(window));
  ASSERT_TRUE(test::pumpUntil([&] { return chip->statusChecked(); }));
  ASSERT_TRUE(focused(window));

  // Logged out: the account entries are not offered, Login is.
  chip->menuButton().grab_focus();
  key("space");
  ASSERT_TRUE(test::pumpUntil([&] { return chip->popover().get_visible(); }));
  test::settle();
  EXPECT_EQ(buttonNames(chip->popover()), (std::vector<std::string>{"Profile", "Settings", "Login"}));
  shoot(window, "profile-chip-menu-logged-out.png");
  key("Escape");
  ASSERT_TRUE(test::pumpUntil([&] { return !chip->popover().get_visible(); }));

  // Logged in: the chip checks again when its menu opens.
  logInAlice();
  chip->menuButton().grab_focus();
  key("space");
  ASSERT_TRUE(test::pumpUntil([&] { return chip->popover().get_visible() && chip->isLoggedIn(); }));
  test::settle();
  EXPECT_EQ(buttonNames(chip->popover()), (std::vector<std::string>{"Profile", "Settings", "Security Key",
                                                                    "Change Pod Password", "Backup Pod", "Logout"}));
  EXPECT_TRUE(chip->entryButton("profile")->has_focus());
  shoot(window, "profile-chip-menu-logged-in.png");
  key("Escape");
  EXPECT_TRUE(test::pumpUntil([&] { return !chip->popover().get_visible(); }));
  SolidLoginStatusNotifier::instance().setWebId(std::nullopt);
}

TEST_F(ProfileScreens, TheLoggedInEditorOffersBothPrivacyChoicesFromTheKeyboard) {
  logInAlice();
  solidProfileNotifier().setDisplayName("Alice Liddell");
  auto* opener = Gtk::manage(new Gtk::Button("open"));
  body.pack_start(*opener, false, false);
  ASSERT_TRUE(test::showAndWait(window));
  auto* editor = SolidProfileEditor::show(*opener);
  ASSERT_TRUE(test::showAndWait(*editor));
  ASSERT_TRUE(focused(*editor));
  test::settle();
  EXPECT_TRUE(editor->showsPrivacy());

  // The editor keeps its width whichever line the choice shows.
  const int width = editor->get_allocated_width();
  for (const std::string choice : {"Public", "Private"}) {
    SCOPED_TRACE(choice);
    auto* radio = dynamic_cast<Gtk::RadioButton*>(test::findByName(*editor, choice));
    ASSERT_TRUE(radio);
    radio->grab_focus();
    if (!radio->get_active()) key("space");
    test::settle();
    EXPECT_TRUE(radio->get_active());
    EXPECT_EQ(editor->privacyLine().get_text(),
              choice == "Public" ? SolidProfileEditor::publicLine : SolidProfileEditor::privateLine);
    ASSERT_TRUE(editor->privacyIcon());
    EXPECT_EQ(editor->privacyIcon()->name(), choice == "Public" ? "public" : "lock");
    EXPECT_TRUE(test::pumpUntil([&] { return editor->get_allocated_width() == width; }, 1000ms))
        << "the editor is " << editor->get_allocated_width() << " wide, was " << width;
    shoot(*editor, "profile-editor-" + std::string(choice == "Public" ? "public" : "private") + ".png");
  }
  // Closed twice before it is gone (Cancel, then Escape at once): closed
  // once, and freed once.
  editor->response(Gtk::RESPONSE_CANCEL);
  editor->response(Gtk::RESPONSE_DELETE_EVENT);
  EXPECT_EQ(SolidProfileEditor::current(), nullptr);
  test::settle();
  SolidLoginStatusNotifier::instance().setWebId(std::nullopt);
}

TEST_F(ProfileScreens, TheCropDialogZoomsWithTheRealWheelAndTheKeysWithinItsBounds) {
  auto* opener = Gtk::manage(new Gtk::Button("open"));
  body.pack_start(*opener, false, false);
  ASSERT_TRUE(test::showAndWait(window));
  auto* editor = SolidProfileEditor::show(*opener);
  ASSERT_TRUE(test::showAndWait(*editor));
  test::TempDir dir;
  const std::string picture = (dir / "picture.jpg").string();
  // The stream is a temporary and is closed at the end of this statement, so the whole file is on
  // disk before the editor reads it.
  std::ofstream(picture, std::ios::binary) << jpegOfSize(20000);
  editor->takePictureFile(picture);
  auto* crop = SolidProfileCropDialog::current();
  ASSERT_TRUE(crop);
  ASSERT_TRUE(test::showAndWait(*crop));
  ASSERT_TRUE(focused(*crop));
  test::settle();

  int x = 0, y = 0;
  test::screenPosition(crop->area(), x, y);
  // Wheel events go to the widget under the pointer, so it has to rest on the crop area before the
  // first notch.
  ASSERT_TRUE(test::movePointer(x + crop->area().get_allocated_width() / 2, y + crop->area().get_allocated_height() / 2));
  EXPECT_DOUBLE_EQ(crop->view().zoom(), 1);
  wheel(4, 2);
  // Each notch multiplies the zoom by 1.1: 1 × 1.1 × 1.1 = 1.21. One notch back divides by it
  // again, which gives 1.1.
  EXPECT_NEAR(crop->view().zoom(), 1.21, 1e-6) << "each notch zooms in once";
  wheel(5, 1);
  EXPECT_NEAR(crop->view().zoom(), 1.1, 1e-6);
  wheel(5, 12);
  // Twelve notches down from 1.1 would give about 0.35, so the zoom has to stop at its lower
  // bound.
  EXPECT_DOUBLE_EQ(crop->view().zoom(), ProfileCropView::minZoom);
  shoot(*crop, "profile-crop-zoomed-out.png");
  key("plus");
  // One step up from the lower bound of 0.5 gives 0.55. The key moves by the same factor as the
  // wheel, and the notches beyond the bound were not stored up.
  EXPECT_NEAR(crop->view().zoom(), 0.55, 1e-6);
  wheel(4, 30);
  // Thirty notches up from 0.55 would give about 9.6, which is beyond the upper bound; the key
  // pressed next must not pass it either.
  EXPECT_DOUBLE_EQ(crop->view().zoom(), ProfileCropView::maxZoom);
  key("plus");
  EXPECT_DOUBLE_EQ(crop->view().zoom(), ProfileCropView::maxZoom);
  key("Right Down");
  // Each arrow key moves the view by 10. The exact values also show that all the zooming before
  // has left the pan at 0.
  EXPECT_DOUBLE_EQ(crop->view().panX(), 10);
  EXPECT_DOUBLE_EQ(crop->view().panY(), 10);
  key("Escape");
  EXPECT_TRUE(test::pumpUntil([] { return SolidProfileCropDialog::current() == nullptr; }));
  // Escape drops the crop, so the editor has no picture waiting to be saved.
  EXPECT_FALSE(editor->pendingPicture());
}

TEST_F(ProfileScreens, TheAppBarsChipOpensTheFramesDialogs) {
  // The chip as the app bar builds it: the app names none of the entries.
  auto* chip = Gtk::manage(new SolidProfileMenuChip(withFrameDestinations({})));
  body.pack_start(*chip, false, false);
  ASSERT_TRUE(test::showAndWait(window));
  ASSERT_TRUE(test::pumpUntil([&] { return chip->statusChecked(); }));

  chip->choose("settings");
  ASSERT_TRUE(test::pumpUntil([] { return SolidPreferencesDialog::current() != nullptr; }));
  SolidPreferencesDialog::current()->cancelButton().clicked();
  ASSERT_TRUE(test::pumpUntil([] { return SolidPreferencesDialog::current() == nullptr; }));

  chip->choose("backup");
  Gtk::Window* backup = nullptr;
  // The test has no accessor for this dialog, so it looks through the program's toplevel windows
  // for a visible one with the title "Backup".
  ASSERT_TRUE(test::pumpUntil([&] {
    for (auto* w : Gtk::Window::list_toplevels())
      if (w->get_title() == "Backup" && w->get_visible()) backup = w;
    return backup != nullptr;
  }));
  backup->hide();

  // Nobody is logged in: the password dialog cannot open and says why.
  chip->choose("change_password");
  // The message appears in the overlay around the chip, not in a dialog, and only once the main
  // loop has run, hence the wait.
  EXPECT_TRUE(test::pumpUntil([&] { return shownSnackBarText(overlay) == SolidProfileMenuChip::notSignedInMessage; },
                              3000ms));
}

TEST_F(ProfileScreens, TheEditorWithoutALoginKeepsTheProfileOnTheDevice) {
  auto* opener = Gtk::manage(new Gtk::Button("open"));
  body.pack_start(*opener, false, false);
  ASSERT_TRUE(test::showAndWait(window));
  auto* editor = SolidProfileEditor::show(*opener);
  ASSERT_TRUE(test::showAndWait(*editor));
  ASSERT_TRUE(focused(*editor));
  EXPECT_FALSE(editor->showsPrivacy());
  EXPECT_FALSE(editor->saveButton().get_sensitive());

  ASSERT_TRUE(editor->nameEntry().has_focus());
  typeText("  ");
  test::settle();
  EXPECT_FALSE(editor->saveButton().get_sensitive()) << "blanks alone are no change";
  typeText("Night Owl ");
  test::settle();
  EXPECT_TRUE(editor->saveButton().get_sensitive());
  shoot(*editor, "profile-editor.png");

  // Tab reaches Save; Space presses it.
  for (int i = 0; i < 8 && !editor->saveButton().has_focus(); ++i) key("Tab");
  ASSERT_TRUE(editor->saveButton().has_focus());
  key("space");
  ASSERT_TRUE(test::pumpUntil([] { return SolidProfileEditor::current() == nullptr; }));
  EXPECT_EQ(solidProfileNotifier().displayName(), "Night Owl");
  EXPECT_EQ(fakes.prefs->getString("hearthkit_profile_name_local"), "Night Owl");
  EXPECT_EQ(login.loadCount(), 0);
  // The window below says that it was kept.
  EXPECT_TRUE(test::pumpUntil([&] { return shownSnackBarText(overlay) == SolidProfileEditor::savedMessage; }, 3000ms));
}

TEST_F(ProfileScreens, APictureOfTwoMegabytesIsCroppedAndOneByteMoreIsRefused) {
  auto* opener = Gtk::manage(new Gtk::Button("open"));
  body.pack_start(*opener, false, false);
  ASSERT_TRUE(test::showAndWait(window));
  auto* editor = SolidProfileEditor::show(*opener);
  ASSERT_TRUE(test::showAndWait(*editor));

  test::TempDir dir;
  const std::string tooLarge = (dir / "large.jpg").string();
  const std::string exact = (dir / "exact.jpg").string();
  // The two files differ by one byte only, so the test fails if the limit is compared with the
  // wrong operator: the limit itself is still allowed.
  std::ofstream(tooLarge, std::ios::binary) << jpegOfSize(SolidProfileEditor::maxPictureBytes + 1);
  std::ofstream(exact, std::ios::binary) << jpegOfSize(SolidProfileEditor::maxPictureBytes);

  editor->takePictureFile(tooLarge);
  test::settle();
  EXPECT_EQ(SolidProfileCropDialog::current(), nullptr);
  // The editor's message appears in the overlay that is the first child of its content area, not
  // in the one of the main window.
  auto* area = dynamic_cast<Gtk::Overlay*>(editor->get_content_area()->get_children().front());
  ASSERT_TRUE(area);
  EXPECT_EQ(shownSnackBarText(*area), SolidProfileEditor::tooLargeMessage);

  editor->takePictureFile(exact);
  auto* crop = SolidProfileCropDialog::current();
  ASSERT_TRUE(crop);
  ASSERT_TRUE(test::showAndWait(*crop));
  ASSERT_TRUE(focused(*crop));
  ASSERT_TRUE(crop->area().has_focus());
  key("plus plus plus");
  // Three steps of 1.1 from 1: 1.1 × 1.1 × 1.1 = 1.331. The minus key below takes one step back,
  // to 1.21.
  EXPECT_NEAR(crop->view().zoom(), 1.331, 1e-6);
  key("Left Left");
  // Left and Up count negative: two presses of 10 give -20 here, one gives -10 for Up.
  EXPECT_DOUBLE_EQ(crop->view().panX(), -20);
  key("Up");
  EXPECT_DOUBLE_EQ(crop->view().panY(), -10);
  key("minus");
  EXPECT_NEAR(crop->view().zoom(), 1.21, 1e-6);
  test::settle();
  shoot(*crop, "profile-crop.png");

  crop->confirmButton()->grab_focus();
  key("space");
  ASSERT_TRUE(test::pumpUntil([] { return SolidProfileCropDialog::current() == nullptr; }));
  // Confirming hands the cropped picture to the editor, where it waits for Save. The assertion
  // also guards the dereference in the next step.
  ASSERT_TRUE(editor->pendingPicture());
  auto picture = decodeProfilePicture(*editor->pendingPicture());
  // The source is 400 × 300 and was zoomed and moved, yet the result has to be a square of fixed
  // size.
  EXPECT_EQ(picture->get_width(), 512);
  EXPECT_EQ(picture->get_height(), 512);
  EXPECT_EQ(editor->photoButton().get_accessible()->get_name(), "Change Photo");
  EXPECT_TRUE(editor->removeButton().get_visible());
  // No name was typed in this test, so the new picture alone counts as a change that can be saved.
  EXPECT_TRUE(editor->saveButton().get_sensitive());
}

}  // namespace
}  // namespace nightdial
