#pragma once

// A scaffold with two small pages and two app actions in a real window of
// a given size, and the helpers the scaffold and app-bar tests share.

#include <gtest/gtest.h>
#include <gtkmm.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "frame/services/solid_preferences.h"
#include "frame/views/app_bar/solid_about_button.h"
#include "frame/views/app_bar/solid_app_bar.h"
#include "frame/views/app_bar/solid_app_bar_actions_manager.h"
#include "frame/views/scaffold/solid_scaffold.h"
#include "frame/views/theme/solid_theme_notifier.h"
#include "frame/views/theme/theme.h"
#include "frame/views/theme/theme_style_sheet.h"
#include "tests/support/fake_services.h"
#include "tests/support/fresh_frame_preferences.h"
#include "tests/support/main_loop.h"

namespace nightdial::test {

/// A top-level window holding one scaffold.
class ScaffoldWindow : public Gtk::Window {
 public:
  ScaffoldWindow(int width, int height) {
    set_title("nightdial scaffold test");
    set_default_size(width, height);
    move(20, 20);
  }

  /// Resizes and waits until the scaffold has the width and has rebuilt
  /// for it.
  bool resizeTo(SolidScaffold& scaffold, int width, int height) {
    resize(width, height);
    return settleAt(scaffold, width);
  }

  /// Waits until the scaffold is `width` wide and its layout follows.
  static bool settleAt(SolidScaffold& scaffold, int width, double threshold = 600) {
    const bool ok = pumpUntil([&] {
      return scaffold.get_allocated_width() == width && scaffold.isNarrow() == (width < threshold);
    });
    pumpFor(std::chrono::milliseconds(60));
    return ok;
  }
};

class ScaffoldTest : public testing::Test {
 protected:
  ScaffoldTest() {
    test::freshFramePreferences();
    solidThemeNotifier().setThemeMode(ThemeMode::light);
    bool done = false;
    solidThemeNotifier().initialize([&] { done = true; });
    pumpUntil([&] { return done; });
    solidThemeNotifier().setThemeMode(ThemeMode::light);
    ThemeStyleSheet::instance().apply(Theme::fromSeed(0xFF2E5A88, Brightness::light));
  }
  ~ScaffoldTest() override {
    SolidAboutButton::closeDialog();
    windows.clear();
    pumpFor(std::chrono::milliseconds(30));
    solidThemeNotifier().setThemeMode(ThemeMode::system);
    test::freshFramePreferences();
  }

  /// The two dummy pages; each counts how often it is made.
  std::vector<SolidMenuItem> menu() {
    std::vector<SolidMenuItem> items;
    const std::pair<const char*, const char*> pages[] = {{"Clock", "access_time"}, {"Display", "tune"}};
    for (std::size_t i = 0; i < 2; ++i) {
      items.push_back({pages[i].first, pages[i].second,
                       [this, i, title = std::string(pages[i].first)]() -> Gtk::Widget* {
                         ++made[i];
                         auto* label = Gtk::manage(new Gtk::Label("The " + title + " page"));
                         label->set_name("page-" + title);
                         return label;
                       },
                       std::string("**") + pages[i].first + "**\n\nThe " + pages[i].first + " page."});
    }
    return items;
  }

  SolidAppBarConfig appBarConfig() {
    SolidAppBarConfig config;
    config.title = "Nightdial";
    config.actions.push_back({"fullscreen", "**Fullscreen**\n\nFill the screen with the clock.",
                              [this](Gtk::Widget&) { pressed.push_back("Fullscreen"); }, "Fullscreen"});
    config.actions.push_back({"desktop_windows_outlined", "**Desktop Clock**\n\nShow just the clock.",
                              [this](Gtk::Widget&) { pressed.push_back("Desktop Clock"); }, "Desktop Clock"});
    return config;
  }

  SolidAboutConfig aboutConfig() {
    SolidAboutConfig about;
    about.applicationName = "Nightdial\nPrivacy-First Fullscreen Clock";
    about.text = "Nightdial shows a **large clock**.\n\nIt sends nothing anywhere.";
    return about;
  }

  /// A new scaffold in a new shown window `width` × `height`, settled.
  SolidScaffold& open(int width, int height = 480) {
    auto window = std::make_unique<ScaffoldWindow>(width, height);
    auto* scaffold = Gtk::manage(new SolidScaffold(menu(), appBarConfig(), SolidThemeToggleConfig{}, aboutConfig()));
    window->add(*scaffold);
    window->show_all();
    pumpUntil([&] { return window->get_mapped(); });
    EXPECT_TRUE(ScaffoldWindow::settleAt(*scaffold, width)) << "width " << scaffold->get_allocated_width();
    windows.push_back(std::move(window));
    return *scaffold;
  }
  ScaffoldWindow& window() { return *windows.back(); }
  /// Closes the newest window (its scaffold goes with it).
  void closeWindow() {
    windows.pop_back();
    pumpFor(std::chrono::milliseconds(30));
  }

  /// Lets the deferred hand-over and rebuilds run.
  static void settle() { pumpFor(std::chrono::milliseconds(80)); }

  test::InstalledFakes fakes;
  std::shared_ptr<MemoryPrefsStore> prefs = fakes.prefs;
  std::shared_ptr<FakeDesktopBrightness> brightness = fakes.brightness;
  std::vector<std::unique_ptr<ScaffoldWindow>> windows;
  int made[2] = {0, 0};
  std::vector<std::string> pressed;
};

/// Every widget under `root` (itself included), internal children too.
inline void forEachWidget(Gtk::Widget& root, const std::function<void(Gtk::Widget&)>& fn) {
  fn(root);
  if (auto* container = dynamic_cast<Gtk::Container*>(&root)) {
    std::vector<Gtk::Widget*> children;
    gtk_container_forall(
        container->gobj(),
        [](GtkWidget* child, gpointer data) {
          static_cast<std::vector<Gtk::Widget*>*>(data)->push_back(Glib::wrap(child));
        },
        &children);
    for (auto* child : children) forEachWidget(*child, fn);
  }
}

/// The accessible names of the mapped widgets under `root` that can take
/// the focus, in tree order.
inline std::vector<std::string> focusableNames(Gtk::Widget& root) {
  std::vector<std::string> names;
  forEachWidget(root, [&](Gtk::Widget& w) {
    if (w.get_mapped() && w.get_can_focus()) names.push_back(w.get_accessible()->get_name());
  });
  return names;
}

/// The mapped widget under `root` with the accessible name `name`, or null.
inline Gtk::Widget* findByName(Gtk::Widget& root, const std::string& name) {
  Gtk::Widget* found = nullptr;
  forEachWidget(root, [&](Gtk::Widget& w) {
    if (!found && w.get_mapped() && w.get_accessible() && w.get_accessible()->get_name() == name) found = &w;
  });
  return found;
}

/// Sends a key press (and release) to `window`, as the keyboard does. The
/// key's hardware code goes with it: GTK's key bindings (Enter and Space on
/// a button) look the key up by that code.
inline void pressKey(Gtk::Window& window, guint keyval, GdkModifierType state = GdkModifierType(0)) {
  GdkKeymapKey* keys = nullptr;
  gint count = 0;
  guint16 code = 0;
  if (gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(gdk_display_get_default()), keyval, &keys,
                                        &count) &&
      count > 0) {
    code = static_cast<guint16>(keys[0].keycode);
  }
  g_free(keys);
  for (auto type : {GDK_KEY_PRESS, GDK_KEY_RELEASE}) {
    GdkEvent* event = gdk_event_new(type);
    event->key.window = GDK_WINDOW(g_object_ref(window.get_window()->gobj()));
    event->key.keyval = keyval;
    event->key.state = state;
    event->key.hardware_keycode = code;
    event->key.time = GDK_CURRENT_TIME;
    gdk_event_set_device(event, gdk_seat_get_keyboard(gdk_display_get_default_seat(gdk_display_get_default())));
    gtk_main_do_event(event);
    gdk_event_free(event);
  }
}

}  // namespace nightdial::test
