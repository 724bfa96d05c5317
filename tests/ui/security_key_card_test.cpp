// The secure form card on its own: its header, secret and plain fields,
// colours in both themes, Cancel in each mode, a failing submission, and
// Enter typed with real key presses (XTEST through xdotool).
#include <gtest/gtest.h>

#include <stdexcept>

#include "frame/views/theme/security_key_style.h"
#include "tests/ui/security_key_fixture.h"

namespace nightdial {
namespace {

using namespace std::chrono_literals;
using test::SecurityKeyFixture;

// Field validator: an absent text and an empty one both give the message, and no value in return
// means the text is valid.
std::optional<std::string> required(std::optional<std::string_view> text) {
  if (!text || text->empty()) return std::string("Please enter a value");
  return std::nullopt;
}

// Packs a colour as 0xRRGGBB and drops its alpha. Channels run from 0 to 1 and are rounded to the
// nearest byte: 0.5 gives 127.5 + 0.5 = 128. Without the added half, a channel stored slightly
// below 244/255 would be cut to 243.
unsigned rgbOf(const Gdk::RGBA& colour) {
  auto channel = [](double v) { return static_cast<unsigned>(v * 255 + 0.5); };
  return (channel(colour.get_red()) << 16) | (channel(colour.get_green()) << 8) | channel(colour.get_blue());
}

// Reads the colour for the widget's present state, so the result is the one the style sheet gives
// it right now.
unsigned textColour(Gtk::Widget& widget) { return rgbOf(widget.get_style_context()->get_color(widget.get_state_flags())); }

class SecurityKeyCardTest : public SecurityKeyFixture {
 protected:
  /// A form with a secret password and a plain user name.
  SecurityKeyUIConfig twoFields() {
    SecurityKeyUIConfig config;
    config.title = "Register";
    config.message = "Choose a name and a password.";
    // Key, label and validator of each field. Tests look fields up by the key, while the label is
    // what the user and assistive technology get.
    config.inputFields = {{"name", "User name", required}, {"password", "Password", required}};
    // Listed by key. The password is not in the list and is therefore treated as secret.
    config.plainFields = {"name"};
    config.formKey = formKey;
    // Plays the server. With failNext set it reports the error before returning, so the submission
    // is over when the click returns. Otherwise it keeps the callback and the card stays busy
    // until a test calls pendingDone.
    config.onSubmit = [this](std::shared_ptr<SecretValues> values, std::function<void(std::exception_ptr)> done) {
      ++submissions;
      if (const auto* name = values->get("name")) submittedName = *name;
      if (failNext) return done(std::make_exception_ptr(std::runtime_error("server unreachable")));
      pendingDone = done;
    };
    config.child = [] { return std::make_unique<test::NamedPage>("First screen"); };
    return config;
  }
  // Takes the configuration by value, so a caller can change its own copy and push again. The
  // navigator owns the card, and the returned reference is dead once that card is popped.
  SecurityKeyUI& push(SecurityKeyUIConfig config) {
    navigator.push(std::make_unique<SecurityKeyUI>(std::move(config)));
    EXPECT_TRUE(waitForCard());
    return *card();
  }
  // Sends real key presses through the X server, for example {"key", "Tab"} as "xdotool key Tab".
  // They come back as ordinary events, so the main loop is run for a while to take them in.
  void keys(const std::vector<std::string>& args) {
    std::vector<std::string> argv{"xdotool"};
    argv.insert(argv.end(), args.begin(), args.end());
    ASSERT_TRUE(test::runTool(argv));
    test::pumpFor(150ms);
  }

  // Shared with the card, so a test can ask for the form's validity from outside it.
  std::shared_ptr<SecurityKeyFormKey> formKey = std::make_shared<SecurityKeyFormKey>();
  int submissions = 0;
  bool failNext = false;
  std::string submittedName;
  // Empty until a submission that does not fail has been made.
  std::function<void(std::exception_ptr)> pendingDone;
};

TEST_F(SecurityKeyCardTest, WithoutAWebIdTheHeaderSaysNotLoggedInInRed) {
  for (auto brightness : {Brightness::light, Brightness::dark}) {
    SCOPED_TRACE(brightness == Brightness::dark ? "dark" : "light");
    // The theme and the expected colours must come from the same brightness, so both are chosen
    // anew in each round.
    ThemeStyleSheet::instance().apply(brightness == Brightness::dark ? SolidTheme::darkTheme() : appLightTheme());
    const auto& colours = SecurityKeyColours::forBrightness(brightness);
    auto config = twoFields();
    auto& noOne = push(config);
    EXPECT_EQ(noOne.header().webIdLabel().get_text(), "Not logged in");
    // The same red is expected in the light and the dark theme, unlike the other colours, which
    // are looked up.
    EXPECT_EQ(textColour(noOne.header().webIdLabel()), 0xF44336u);
    // The mask keeps the low 24 bits, because rgbOf() gives no alpha: 0xFF123456 would become
    // 0x123456.
    EXPECT_EQ(textColour(noOne.header().titleLabel()), colours.primary & 0xFFFFFF);
    EXPECT_EQ(textColour(noOne.header().messageLabel()), colours.text & 0xFFFFFF);
    // Ends the life of `noOne`. The second card is made from the same configuration, now with a
    // WebID.
    navigator.pop();
    config.webId = test::aliceWebId;
    auto& alice = push(config);
    EXPECT_EQ(alice.header().webIdLabel().get_text(), test::aliceWebId);
    EXPECT_EQ(textColour(alice.header().webIdLabel()), colours.primary & 0xFFFFFF);
    navigator.pop();
  }
}

TEST_F(SecurityKeyCardTest, PlainFieldsShowTheirTextWithoutAToggleSecretOnesHideItUntilToggled) {
  auto& ui = push(twoFields());
  auto* name = ui.field("name");
  auto* password = ui.field("password");
  ASSERT_NE(name, nullptr);
  ASSERT_NE(password, nullptr);
  EXPECT_EQ(name->toggle(), nullptr);
  EXPECT_TRUE(name->entry().get_visibility());
  EXPECT_EQ(name->entry().get_input_purpose(), Gtk::INPUT_PURPOSE_FREE_FORM);
  EXPECT_EQ(test::findByName(*window, "Show User name"), nullptr);

  EXPECT_FALSE(password->entry().get_visibility());
  EXPECT_EQ(password->entry().get_input_purpose(), Gtk::INPUT_PURPOSE_PASSWORD);
  auto* toggle = test::findByName<Gtk::ToggleButton>(*window, "Show Password");
  ASSERT_NE(toggle, nullptr);
  // Left out of the keyboard's focus chain, named for assistive technology.
  EXPECT_FALSE(toggle->get_can_focus());
  // The accessible name changes with the state, so a new search for "Show Password" would find
  // nothing now. The test keeps the pointer for the second click.
  toggle->clicked();
  EXPECT_TRUE(password->entry().get_visibility());
  EXPECT_EQ(toggle->get_accessible()->get_name(), "Hide Password");
  toggle->clicked();
  EXPECT_FALSE(password->entry().get_visibility());
  // The fields by their labels, the labels in upper case above them.
  EXPECT_EQ(test::findByName<Gtk::Entry>(*window, "User name"), &name->entry());
  // The search asks for an entry because other kinds of widget may carry the same name.
  EXPECT_EQ(test::findByName<Gtk::Entry>(*window, "Password"), &password->entry());
}

// Goes through a half-filled form, a submission that fails at once and one left open, all on the
// same card.
TEST_F(SecurityKeyCardTest, EveryFieldMustBeValidBeforeSubmitAndAFailureLeavesTheCardToTryAgain) {
  auto& ui = push(twoFields());
  ui.field("name")->entry().set_text("alice");
  EXPECT_FALSE(ui.formValid());
  // A change validates every field: the untouched one says what it needs.
  EXPECT_EQ(ui.field("password")->shownError(), std::optional<std::string>("Please enter a value"));
  ui.field("password")->entry().set_text("secret");
  EXPECT_TRUE(ui.formValid());
  // The shared form key agrees with the card.
  EXPECT_TRUE(formKey->formValid());
  failNext = true;
  ui.buttons().submitButton().clicked();
  EXPECT_EQ(submissions, 1);
  EXPECT_EQ(submittedName, "alice");
  // The failure was reported during the click, so the card is already out of its busy state
  // without a turn of the main loop.
  EXPECT_FALSE(ui.isSubmitting());
  EXPECT_TRUE(ui.buttons().submitButton().is_sensitive());
  EXPECT_EQ(card(), &ui);
  failNext = false;
  ui.buttons().submitButton().clicked();
  EXPECT_EQ(submissions, 2);
  // This time nobody has answered yet: the callback waits in pendingDone.
  EXPECT_TRUE(ui.isSubmitting());
  ASSERT_TRUE(pendingDone);
  // A null exception pointer stands for success.
  pendingDone(nullptr);
  EXPECT_FALSE(ui.isSubmitting());
}

TEST_F(SecurityKeyCardTest, CancelPopsOrShowsTheFirstScreenOrClosesTheDialog) {
  {
    auto config = twoFields();
    // With popping turned off, Cancel puts the page made by `child` where the card was: the login
    // screen and the first screen make a depth of 2.
    config.popOnCancel = false;
    push(config).buttons().cancelButton().clicked();
    ASSERT_TRUE(test::pumpUntil([&] { return test::findByName(*window, "First screen") != nullptr; }));
    // In the card's place, over the screen it was shown on.
    EXPECT_EQ(navigator.depth(), 2u);
    EXPECT_EQ(card(), nullptr);
  }
  {
    // Declared before the card, so they outlive the callbacks that refer to them.
    bool closed = false, onClosed = false;
    auto config = twoFields();
    config.displayMode = SecurityKeyDisplayMode::dialog;
    config.onClose = [&] { closed = true; };
    config.onClosed = [&] { onClosed = true; };
    // Lives on the stack and not in the navigator, since in dialog mode the caller holds the card.
    SecurityKeyUI ui(config);
    // The card alone, for a dialog to hold.
    EXPECT_EQ(&ui.widget(), &ui.card());
    Gtk::Dialog dialog;
    dialog.get_content_area()->pack_start(ui.widget());
    dialog.show();
    ui.buttons().cancelButton().clicked();
    ASSERT_TRUE(test::pumpUntil([&] { return closed; }));
    EXPECT_TRUE(onClosed);
    // The widget belongs to `ui`, but the dialog is destroyed first, so the card is taken out
    // before that happens.
    dialog.get_content_area()->remove(ui.widget());
  }
}

TEST_F(SecurityKeyCardTest, EnterTypedInTheFormSubmits) {
  auto& ui = push(twoFields());
  window->present();
  // The X server sends typed keys to the window that has the focus. Typing before this window has
  // it would send them elsewhere.
  ASSERT_TRUE(test::pumpUntil([&] { return window->has_toplevel_focus(); }, 3000ms));
  ui.field("name")->entry().grab_focus();
  // The delay is in milliseconds between keystrokes.
  keys({"type", "--delay", "20", "alice"});
  keys({"key", "Tab"});
  // The toggle is skipped: Tab goes from the name to the password.
  ASSERT_TRUE(test::pumpUntil([&] { return window->get_focus() == &ui.field("password")->entry(); }, 2000ms));
  keys({"type", "--delay", "20", "pw"});
  EXPECT_TRUE(ui.formValid());
  // The toggle is out of the focus chain; Alt+S shows the text instead.
  keys({"key", "alt+s"});
  EXPECT_TRUE(ui.field("password")->entry().get_visibility());
  EXPECT_EQ(ui.field("password")->entry().get_text(), "pw");
  keys({"key", "alt+s"});
  EXPECT_FALSE(ui.field("password")->entry().get_visibility());
  // Pressed while the password entry has the focus, so the submission comes from the keyboard and
  // not from a click.
  keys({"key", "Return"});
  ASSERT_TRUE(test::pumpUntil([&] { return submissions == 1; }, 2000ms));
  EXPECT_EQ(submittedName, "alice");
}

}  // namespace
}  // namespace nightdial
