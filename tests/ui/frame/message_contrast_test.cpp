// Text on the app's coloured messages reads at 4.5 : 1 or more (WCAG AA),
// measured on pixels: each message drawn in a real window, in the light and
// the dark theme, its background read in its inner space beside the text and
// its text as the pixel inside the label that stands out most from it. The page's grey message box,
// the account dialogs' success and failure snack bars, and the security key
// fields' labels in the backup's key dialog and on the key card.

#include <gtest/gtest.h>
#include <gtkmm.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>

#include "app/constants/app_constants.h"
#include "frame/services/account/account_outcome_messages.h"
#include "frame/views/backup/backup_key_dialog.h"
#include "frame/views/msg_box.h"
#include "frame/views/security_key/security_key_ui.h"
#include "frame/views/snack_bar.h"
#include "frame/views/theme/theme.h"
#include "frame/views/theme/theme_style_sheet.h"
#include "frame/views/widget_style.h"
#include "tests/support/fake_services.h"
#include "tests/ui/frame/frame_ui_helpers.h"
#include "tests/ui/frame/scaffold_fixture.h"
#include "tests/ui/pixel_contrast.h"

namespace nightdial {
namespace {

using test::contrast;

/// The contrast of the text of `label` on `box` as drawn: the box's
/// background just before the label, in its inner space, and the pixel
/// inside the label that differs most from it.
double textContrast(Gtk::Widget& box, Gtk::Widget& label) {
  const int width = box.get_allocated_width(), height = box.get_allocated_height();
  auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_RGB24, width, height);
  {
    auto cr = Cairo::Context::create(surface);
    gtk_widget_draw(box.gobj(), cr->cobj());
  }
  surface->flush();
  auto at = [&](int x, int y) {
    return *(reinterpret_cast<const std::uint32_t*>(surface->get_data() + y * surface->get_stride()) + x) & 0xFFFFFF;
  };
  int left = 0, top = 0;
  label.translate_coordinates(box, 0, 0, left, top);
  // Just before the label's start, in the box's inner space.
  const std::uint32_t background = at(std::max(0, left - 4), top + label.get_allocated_height() / 2);
  double most = 1;
  for (int y = std::max(0, top); y < std::min(height, top + label.get_allocated_height()); ++y)
    for (int x = std::max(0, left); x < std::min(width, left + label.get_allocated_width()); ++x)
      most = std::max(most, contrast(background, at(x, y)));
  return most;
}

/// The mapped label in `root` that reads `text`, or null.
Gtk::Label* labelReading(Gtk::Widget& root, const std::string& text) {
  Gtk::Label* found = nullptr;
  test::forEachWidget(root, [&](Gtk::Widget& w) {
    auto* label = dynamic_cast<Gtk::Label*>(&w);
    if (!found && label && label->get_mapped() && label->get_text() == text) found = label;
  });
  return found;
}

Gtk::Widget& firstChild(Gtk::Widget& container) {
  return *dynamic_cast<Gtk::Container&>(container).get_children().front();
}

class MessageContrast : public testing::TestWithParam<Brightness> {
 protected:
  static void SetUpTestSuite() { test::initGtkmm(); }
  void SetUp() override {
    ThemeStyleSheet::instance().apply(GetParam() == Brightness::dark ? SolidTheme::darkTheme() : appLightTheme());
    window = std::make_unique<Gtk::Window>();
    window->set_default_size(800, 400);
    overlay = Gtk::make_managed<Gtk::Overlay>();
    page = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
    overlay->add(*page);
    window->add(*overlay);
    ASSERT_TRUE(test::showAndWait(*window));
  }

  std::unique_ptr<Gtk::Window> window;
  Gtk::Overlay* overlay = nullptr;
  Gtk::Box* page = nullptr;
};

TEST_P(MessageContrast, TheGreyMessageBoxReads) {
  auto* box = buildMsgBox(*page, "Nothing is stored in your Pod yet.");
  page->pack_start(*box, Gtk::PACK_SHRINK);
  box->show_all();
  test::settle();
  EXPECT_GE(textContrast(*box, firstChild(*box)), 4.5);
}

TEST_P(MessageContrast, TheAccountSnackBarsRead) {
  for (const SnackBarTone tone : {SnackBarTone::success, SnackBarTone::failure}) {
    SCOPED_TRACE(snackBarToneClass(tone));
    showSnackBar(*page, "Successfully changed the account password!", tone, std::chrono::seconds(30));
    auto* area = snackBarArea(*overlay);
    ASSERT_NE(area, nullptr);
    ASSERT_TRUE(test::pumpUntil([&] { return area->get_child_revealed(); }));
    test::settle();
    Gtk::Widget& panel = *area->get_child();
    EXPECT_GE(textContrast(panel, firstChild(panel)), 4.5);
  }
}

TEST_P(MessageContrast, TheSecurityKeyLabelsRead) {
  test::InstalledFakes fakes;
  // The export's key dialog: its "SECURITY KEY" label at the dialog's
  // normal emphasis, not in a grey that reads as disabled.
  bool answered = false;
  askForBackupKeys(window.get(), "Export Backup", "Please verify your current security key.",
                   {{"securityKey", "Security Key"}}, [&](auto) { answered = true; });
  Gtk::Window* dialog = nullptr;
  ASSERT_TRUE(test::pumpUntil([&] {
    for (auto* w : Gtk::Window::list_toplevels())
      if (w->get_mapped() && w->get_title() == "Export Backup") dialog = w;
    return dialog != nullptr;
  }));
  test::settle();
  Gtk::Label* label = labelReading(*dialog, "SECURITY KEY");
  ASSERT_NE(label, nullptr);
  EXPECT_GE(textContrast(*dialog, *label), 4.5) << "the export dialog's key label";
  dynamic_cast<Gtk::Dialog*>(dialog)->response(Gtk::RESPONSE_CANCEL);
  ASSERT_TRUE(test::pumpUntil([&] { return answered; }));

  // The key card's labels, on the white or dark card.
  SecurityKeyUIConfig config;
  config.title = "Security Key";
  config.message = "Please enter the security key you previously provided for securing your data.";
  config.inputFields = {{"security_key", "Security Key", [](auto) { return std::optional<std::string>(); }}};
  config.displayMode = SecurityKeyDisplayMode::dialog;
  SecurityKeyUI card(std::move(config));
  page->pack_start(card.widget(), Gtk::PACK_SHRINK);
  card.widget().show_all();
  test::settle();
  for (const char* text : {"SECURITY KEY", "Currently logged in as:"}) {
    Gtk::Label* cardLabel = labelReading(card.card(), text);
    ASSERT_NE(cardLabel, nullptr) << text;
    EXPECT_GE(textContrast(card.card(), *cardLabel), 4.5) << text << " on the key card";
  }
  page->remove(card.widget());
}

INSTANTIATE_TEST_SUITE_P(BothThemes, MessageContrast, testing::Values(Brightness::light, Brightness::dark),
                         [](const auto& info) { return info.param == Brightness::dark ? "dark" : "light"; });

}  // namespace
}  // namespace nightdial
