// The Display page on a real window: its rows, what they show and store,
// the last clock face that cannot be switched off, and the keyboard.
#include "app/screens/display_screen.h"

#include <atkmm/object.h>
#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>
#include <gtkmm/separator.h>
#include <gtkmm/window.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/constants/app_constants.h"
#include "app/services/clock_prefs.h"
#include "app/views/clock_face_view.h"
#include "frame/views/markdown_tooltip.h"
#include "frame/views/theme/theme_style_sheet.h"
#include "tests/support/fake_services.h"
#include "tests/ui/gtk_test_window.h"
#include "tests/ui/key_events.h"
#include "tests/ui/screenshot_support.h"

namespace nightdial {
namespace {

using namespace std::chrono_literals;

class DisplayScreenTest : public testing::Test {
 protected:
  void SetUp() override {
    test::initGtkmm();
    for (ClockOption option : allClockOptions) clockPrefs().set(option, true);
    clockPrefs().setPlace(ClockPlace::left);
  }
  void TearDown() override { window.reset(); }

  // The page alone, or beside a clock face on the same choices.
  DisplayScreen& show(bool withFace = false) {
    window = std::make_unique<Gtk::Window>();
    window->set_default_size(700, 900);
    auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL);
    screen = Gtk::make_managed<DisplayScreen>();
    box->pack_start(*screen, Gtk::PACK_EXPAND_WIDGET);
    if (withFace) {
      face = Gtk::make_managed<ClockFaceView>(24);
      face->set_size_request(400, 300);
      box->pack_start(*face, Gtk::PACK_EXPAND_WIDGET);
    }
    window->add(*box);
    window->show_all();
    EXPECT_TRUE(test::pumpUntil([&] { return screen->get_mapped(); }));
    test::pumpFor(100ms);
    return *screen;
  }

  // The rows of the page's lists, in order.
  std::vector<Gtk::Widget*> rows() { return screen->rows(); }

  void press(guint keyval, GdkModifierType state = GdkModifierType(0)) { test::sendKey(window->gobj(), keyval, state); }

  Gtk::Widget* focused() { return window->get_focus(); }

  // Space on the focused switch of `row`, as a keyboard user toggles it. The
  // switch slides over before it changes (GTK's toggle animation), so this
  // waits for the change.
  void pressSpace(OptionSwitch& row) {
    const bool before = row.control().get_active();
    press(GDK_KEY_space);
    EXPECT_TRUE(test::pumpUntil([&] { return row.control().get_active() != before; }, 2000ms))
        << "Space did not toggle " << name(row.option());
  }

  test::InstalledFakes fakes;
  std::shared_ptr<MemoryPrefsStore> store = fakes.prefs;
  std::unique_ptr<Gtk::Window> window;
  DisplayScreen* screen = nullptr;
  ClockFaceView* face = nullptr;
};

TEST_F(DisplayScreenTest, EightSwitchesInOrderThenThePlace) {
  DisplayScreen& page = show();
  const auto list = rows();
  ASSERT_EQ(list.size(), 9u);
  for (ClockOption option : allClockOptions) {
    SCOPED_TRACE(std::string(name(option)));
    auto* row = dynamic_cast<OptionSwitch*>(list.at(static_cast<std::size_t>(option)));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row, &page.optionSwitch(option));
    EXPECT_EQ(row->row().title().get_text(), std::string(label(option)));
    EXPECT_EQ(row->row().subtitle().get_text(), std::string(description(option)));
    EXPECT_EQ(row->control().get_accessible()->get_name(), std::string(label(option)));
    EXPECT_TRUE(row->control().get_active());
    EXPECT_TRUE(row->control().get_sensitive());
    EXPECT_EQ(row->tooltip(), nullptr);
  }
  auto* place = dynamic_cast<PlaceTile*>(list.back());
  ASSERT_NE(place, nullptr);
  EXPECT_EQ(place->title().get_text(), "Desktop clock place");
  EXPECT_EQ(place->subtitle().get_text(), "Where on the screen the desktop clock opens.");
  EXPECT_EQ(place->control().get_accessible()->get_name(), "Desktop clock place");
  EXPECT_EQ(place->control().get_active_text(), std::string(label(ClockPlace::left)));

  // 16 free at the sides and the top of the lists, and more at the bottom,
  // so that the last row keeps off whatever lies below the page.
  auto* lists = page.clockGroup().get_parent();
  ASSERT_EQ(lists, page.desktopGroup().get_parent());
  EXPECT_EQ(lists->get_margin_start(), 16);
  EXPECT_EQ(lists->get_margin_end(), 16);
  EXPECT_EQ(lists->get_margin_top(), 16);
  EXPECT_EQ(lists->get_margin_bottom(), DisplayScreen::bottomMargin);
}

TEST_F(DisplayScreenTest, TwoBoxedListsTheClocksRowsThenTheDesktopClocksWithLinesBetweenRows) {
  DisplayScreen& page = show();
  struct Group {
    Gtk::Box* box;
    std::vector<Gtk::Widget*> rows;
  };
  std::vector<Gtk::Widget*> clockRows, desktopRows;
  for (ClockOption option : allClockOptions) {
    (isDesktopOnly(option) ? desktopRows : clockRows).push_back(&page.optionSwitch(option));
  }
  desktopRows.push_back(&page.placeTile());
  for (const Group& group : {Group{&page.clockGroup(), clockRows}, Group{&page.desktopGroup(), desktopRows}}) {
    EXPECT_TRUE(group.box->get_style_context()->has_class("nightdial-boxed-list"));
    // Row, line, row, line, ..., row.
    const auto children = group.box->get_children();
    ASSERT_EQ(children.size(), 2 * group.rows.size() - 1);
    for (std::size_t i = 0; i < children.size(); ++i) {
      if (i % 2 == 0) {
        EXPECT_EQ(children[i], group.rows[i / 2]) << "child " << i;
      } else {
        EXPECT_NE(dynamic_cast<Gtk::Separator*>(children[i]), nullptr) << "child " << i << " is no line";
      }
    }
  }
  EXPECT_EQ(clockRows.size(), 6u);
  EXPECT_EQ(desktopRows.size(), 3u);
}

TEST_F(DisplayScreenTest, ListsAreCentredAtMostSixHundredFortyWideAndNarrowWindowsUseTheirWidth) {
  DisplayScreen& page = show();
  for (int width : {1280, 900, 500}) {
    SCOPED_TRACE(width);
    window->resize(width, 900);
    ASSERT_TRUE(test::pumpUntil([&] { return page.get_allocated_width() == width; }));
    test::pumpFor(50ms);
    const int expected = std::min(DisplayScreen::contentWidth, width - 2 * DisplayScreen::margin);
    for (Gtk::Box* group : {&page.clockGroup(), &page.desktopGroup()}) {
      EXPECT_EQ(group->get_allocated_width(), expected);
      int x = 0, y = 0;
      group->translate_coordinates(page, 0, 0, x, y);
      EXPECT_NEAR(x, (width - expected) / 2, 1) << "centred";
    }
    // Each switch sits at the end of its row, within the column.
    auto& digital = page.optionSwitch(ClockOption::digital);
    int sx = 0, sy = 0;
    digital.control().translate_coordinates(page, 0, 0, sx, sy);
    EXPECT_LE(sx + digital.control().get_allocated_width(), (width + expected) / 2);
    EXPECT_GT(sx + digital.control().get_allocated_width(), (width + expected) / 2 - 40);
  }
}

TEST_F(DisplayScreenTest, RowsOfOneLineAreAlikeAndEveryRowCentresItsTexts) {
  DisplayScreen& page = show();
  window->resize(1280, 900);
  ASSERT_TRUE(test::pumpUntil([&] { return page.get_allocated_width() == 1280; }));
  test::pumpFor(50ms);
  const int oneLine = page.optionSwitch(ClockOption::analog).get_allocated_height();
  EXPECT_GE(oneLine, SettingRow::minimumHeight);
  for (ClockOption option : {ClockOption::digital, ClockOption::date, ClockOption::seconds, ClockOption::hour24}) {
    EXPECT_EQ(page.optionSwitch(option).get_allocated_height(), oneLine) << name(option);
  }
  // A row whose subtitle wraps grows by its extra line only: the same room
  // above and below its texts as in the others.
  for (Gtk::Widget* row : rows()) {
    const SettingRow* setting = dynamic_cast<PlaceTile*>(row);
    if (auto* option = dynamic_cast<OptionSwitch*>(row)) setting = &option->row();
    ASSERT_NE(setting, nullptr);
    const Gtk::Widget* texts = setting->title().get_parent();
    int x = 0, top = 0;
    const_cast<Gtk::Widget*>(texts)->translate_coordinates(*const_cast<SettingRow*>(setting), 0, 0, x, top);
    const int bottom = setting->get_allocated_height() - top - texts->get_allocated_height();
    EXPECT_GE(top, SettingRow::verticalPadding);
    EXPECT_NEAR(top, bottom, 1);
  }
}

TEST_F(DisplayScreenTest, DigitalOffGreysOutAnalogWithItsTooltipAndDigitalOnBringsItBack) {
  DisplayScreen& page = show();
  OptionSwitch& analog = page.optionSwitch(ClockOption::analog);
  OptionSwitch& digital = page.optionSwitch(ClockOption::digital);

  // Space on the focused digital switch, as a keyboard user toggles it.
  digital.control().grab_focus();
  pressSpace(digital);
  EXPECT_FALSE(clockPrefs()[ClockOption::digital]);
  EXPECT_EQ(store->getBool("nightdial_digital"), false);
  EXPECT_FALSE(digital.control().get_active());

  EXPECT_FALSE(analog.control().get_sensitive());
  EXPECT_TRUE(analog.control().get_active());
  ASSERT_NE(analog.tooltip(), nullptr);
  EXPECT_EQ(analog.tooltip()->message(),
            "\n**Keep a Clock**\n\nThis is the only clock showing. Turn on the other clock first, so there is\n"
            "always a clock on the screen.\n\n");
  EXPECT_EQ(analog.tooltip()->child(), &analog.row());
  EXPECT_EQ(analog.tooltip()->get_parent(), &analog);
  EXPECT_NE(analog.control().get_accessible()->get_description().find("This is the only clock showing."),
            std::string::npos);
  // The switch that may still go off stays as it was.
  EXPECT_TRUE(digital.control().get_sensitive());
  EXPECT_EQ(digital.tooltip(), nullptr);

  // Even activated by code, the greyed-out switch keeps the last face on.
  analog.control().activate();
  test::pumpFor(300ms);
  EXPECT_TRUE(clockPrefs()[ClockOption::analog]);
  EXPECT_TRUE(analog.control().get_active());

  // Shift+Tab reaches the greyed row, and the focus shows why.
  press(GDK_KEY_Tab, GDK_SHIFT_MASK);
  EXPECT_EQ(focused(), analog.tooltip());
  EXPECT_TRUE(analog.tooltip()->tooltipShown());
  press(GDK_KEY_Tab);
  EXPECT_EQ(focused(), &digital.control());
  EXPECT_FALSE(analog.tooltip()->tooltipShown());

  pressSpace(digital);
  EXPECT_TRUE(clockPrefs()[ClockOption::digital]);
  for (OptionSwitch* row : {&analog, &digital}) {
    EXPECT_TRUE(row->control().get_sensitive());
    EXPECT_TRUE(row->control().get_active());
    EXPECT_EQ(row->tooltip(), nullptr);
    EXPECT_EQ(row->row().get_parent(), row);
    EXPECT_EQ(row->control().get_accessible()->get_description(), std::string(description(row->option())));
  }

  // The other way round: analog off leaves digital as the last face.
  analog.control().grab_focus();
  pressSpace(analog);
  EXPECT_FALSE(clockPrefs()[ClockOption::analog]);
  EXPECT_FALSE(digital.control().get_sensitive());
  EXPECT_NE(digital.tooltip(), nullptr);
  EXPECT_EQ(analog.tooltip(), nullptr);
}

TEST_F(DisplayScreenTest, ChoosingTopRightStoresTopRightAndShowsIt) {
  DisplayScreen& page = show();
  Gtk::ComboBoxText& places = page.placeTile().control();
  std::vector<std::string> entries;
  for (auto row : places.get_model()->children()) {
    Glib::ustring text;
    row.get_value(0, text);
    entries.push_back(text);
  }
  std::vector<std::string> labels;
  for (ClockPlace place : allClockPlaces) labels.emplace_back(label(place));
  EXPECT_EQ(entries, labels);

  // From the keyboard: Down moves the focused drop-down on by one entry.
  places.grab_focus();
  press(GDK_KEY_Down);
  EXPECT_EQ(clockPrefs().place(), ClockPlace::topLeft);
  press(GDK_KEY_Down);
  EXPECT_EQ(clockPrefs().place(), ClockPlace::topRight);
  EXPECT_EQ(store->getString(ClockPrefs::placeKey), "topRight");
  EXPECT_EQ(places.get_active_text(), "Top right");

  // The selection follows the choices, whoever changes them.
  clockPrefs().setPlace(ClockPlace::centre);
  EXPECT_EQ(places.get_active_text(), "Centre");
  EXPECT_EQ(store->getString(ClockPrefs::placeKey), "centre");
}

TEST_F(DisplayScreenTest, ASwitchChangeReachesTheClockFaceAtOnce) {
  DisplayScreen& page = show(true);
  ASSERT_TRUE(face->frame().analog);
  ASSERT_EQ(face->frame().timeText.size(), 8u);  // "HH:MM:SS"

  page.optionSwitch(ClockOption::seconds).control().grab_focus();
  pressSpace(page.optionSwitch(ClockOption::seconds));
  EXPECT_EQ(face->frame().timeText.size(), 5u) << face->frame().timeText;

  page.optionSwitch(ClockOption::analog).control().grab_focus();
  pressSpace(page.optionSwitch(ClockOption::analog));
  EXPECT_FALSE(face->frame().analog);

  page.optionSwitch(ClockOption::hour24).control().grab_focus();
  pressSpace(page.optionSwitch(ClockOption::hour24));
  EXPECT_TRUE(face->frame().timeText.find("AM") != std::string::npos ||
              face->frame().timeText.find("PM") != std::string::npos)
      << face->frame().timeText;

  // And the page follows choices made elsewhere.
  clockPrefs().set(ClockOption::date, false);
  EXPECT_FALSE(page.optionSwitch(ClockOption::date).control().get_active());
  EXPECT_FALSE(face->frame().dateLine);
}

TEST_F(DisplayScreenTest, TabVisitsEveryRowInOrder) {
  DisplayScreen& page = show();
  clockPrefs().set(ClockOption::digital, false);
  std::vector<Gtk::Widget*> expected;
  for (ClockOption option : allClockOptions) {
    OptionSwitch& row = page.optionSwitch(option);
    expected.push_back(row.tooltip() ? static_cast<Gtk::Widget*>(row.tooltip()) : &row.control());
  }

  window->set_focus(*expected.front());
  std::vector<Gtk::Widget*> visited{focused()};
  for (std::size_t i = 1; i < expected.size() + 1; ++i) {
    press(GDK_KEY_Tab);
    visited.push_back(focused());
  }
  ASSERT_EQ(visited.size(), expected.size() + 1);
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(visited[i], expected[i]) << "row " << i;
  // Last, the drop-down (its button takes the focus).
  Gtk::Widget* last = visited.back();
  ASSERT_NE(last, nullptr);
  EXPECT_TRUE(last == &page.placeTile().control() || last->is_ancestor(page.placeTile().control()));
}

// A window that grows and shrinks again, as when it leaves full screen,
// keeps the focused row in view; a row the user scrolled away stays away.
TEST_F(DisplayScreenTest, TheFocusedRowStaysInViewWhenTheWindowGrowsAndShrinksAgain) {
  DisplayScreen& page = show();
  const auto resize = [&](int height) {
    window->resize(700, height);
    EXPECT_TRUE(test::pumpUntil([&] { return page.get_allocated_height() == height; }, 3000ms))
        << "the page is " << page.get_allocated_height() << " high, not " << height;
    test::pumpFor(100ms);
  };
  // Whether `widget` lies wholly within the page's visible part.
  const auto inView = [&](Gtk::Widget& widget) {
    int x = 0, y = 0;
    EXPECT_TRUE(widget.translate_coordinates(page, 0, 0, x, y));
    return y >= 0 && y + widget.get_allocated_height() <= page.get_allocated_height();
  };
  resize(300);
  Gtk::Widget& last = page.optionSwitch(ClockOption::appSize).control();
  window->set_focus(last);
  test::pumpFor(100ms);
  ASSERT_TRUE(inView(last)) << "the focus scrolls the row into view";

  resize(1200);
  EXPECT_TRUE(inView(last));
  resize(300);
  EXPECT_TRUE(inView(last)) << "the focused row went out of view";

  // Scrolled back to the top by hand: a new size does not jump back.
  page.get_vadjustment()->set_value(0);
  test::pumpFor(100ms);
  ASSERT_FALSE(inView(last));
  resize(320);
  EXPECT_FALSE(inView(last));
  EXPECT_EQ(page.get_vadjustment()->get_value(), 0);
}

// Tab with the real keyboard (xdotool, through XTEST) onto the drop-down at
// the bottom of the page shows it whole, its focus ring too, whatever the
// height of the window: the page scrolls by the control, not by its list.
TEST_F(DisplayScreenTest, TabShowsTheFocusedDropDownWholeAboveTheScrollEdge) {
  DisplayScreen& page = show();
  window->present();
  ASSERT_TRUE(test::pumpUntil([&] { return window->has_toplevel_focus(); }, 3000ms));
  Gtk::Widget& place = page.placeTile().control();
  for (const int height : {260, 330, 420}) {
    SCOPED_TRACE(height);
    window->resize(700, height);
    ASSERT_TRUE(test::pumpUntil([&] { return page.get_allocated_height() == height; }, 3000ms));
    page.get_vadjustment()->set_value(0);
    window->set_focus(page.optionSwitch(ClockOption::appSize).control());
    test::pumpFor(100ms);
    ASSERT_TRUE(test::runTool({"xdotool", "key", "Tab"}));
    ASSERT_TRUE(test::pumpUntil([&] { return focused() && (focused() == &place || focused()->is_ancestor(place)); },
                                3000ms));
    test::pumpFor(100ms);
    Gtk::Widget& shown = *focused();
    int x = 0, y = 0;
    ASSERT_TRUE(shown.translate_coordinates(page, 0, 0, x, y));
    // Room for the ring (drawn just outside the control).
    EXPECT_GE(y, 2);
    EXPECT_LE(y + shown.get_allocated_height() + 2, page.get_allocated_height())
        << "the drop-down is cut at the bottom edge";
  }
  // For a person to look at: the focused drop-down at the edge, both themes.
  for (const bool dark : {false, true}) {
    ThemeStyleSheet::instance().apply(dark ? SolidTheme::darkTheme() : appLightTheme());
    test::pumpFor(200ms);
    int x = 0, y = 0;
    window->get_window()->get_origin(x, y);
    test::takeScreenshot(std::string("display-focused-place-") + (dark ? "dark" : "light") + ".png", x, y,
                         window->get_allocated_width(), window->get_allocated_height());
  }
}

}  // namespace
}  // namespace nightdial
