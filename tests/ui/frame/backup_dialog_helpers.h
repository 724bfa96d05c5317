#pragma once

// Finding the backup dialogs and their controls in the running toolkit.

#include <gtest/gtest.h>
#include <gtkmm.h>

#include <string>
#include <vector>

#include "frame/views/backup/solid_backup_dialog.h"
#include "tests/support/fake_login_backend.h"
#include "tests/support/fake_services.h"
#include "tests/support/main_loop.h"
#include "tests/support/temp_dir.h"

namespace nightdial::test {

inline Gtk::Window* toplevelTitled(const std::string& title) {
  for (auto* window : Gtk::Window::list_toplevels())
    if (window->get_title() == title && window->get_visible()) return window;
  return nullptr;
}

// Depth first, a parent before its children, so matches come in the order the containers list
// them; tests index entries by that order.
template <class W>
void collect(Gtk::Widget& root, std::vector<W*>& found) {
  if (auto* w = dynamic_cast<W*>(&root)) found.push_back(w);
  if (auto* container = dynamic_cast<Gtk::Container*>(&root))
    for (auto* child : container->get_children()) collect(*child, found);
}

template <class W>
std::vector<W*> all(Gtk::Widget& root) {
  std::vector<W*> found;
  collect(root, found);
  return found;
}

inline Gtk::Button* buttonLabelled(Gtk::Widget& root, const std::string& label) {
  for (auto* b : all<Gtk::Button>(root))
    if (b->get_label() == label) return b;
  return nullptr;
}

inline bool hasLabel(Gtk::Widget& root, const std::string& text) {
  for (auto* l : all<Gtk::Label>(root))
    if (l->get_text() == text && l->is_visible()) return true;
  return false;
}

/// The kind of the message box that shows `text`, as the user sees it:
/// "success", "error" or "notice" (its style class), and the name of its
/// icon; empty when no box shows the text.
struct ShownMessage {
  std::string kind;
  std::string icon;
};
inline ShownMessage shownMessage(Gtk::Widget& root, const std::string& text) {
  for (auto* l : all<Gtk::Label>(root)) {
    if (l->get_text() != text || !l->is_visible()) continue;
    auto* box = l->get_parent();
    if (!box) continue;
    ShownMessage shown;
    for (const char* kind : {"success", "error", "notice"})
      if (box->get_style_context()->has_class(std::string("nightdial-backup-") + kind)) shown.kind = kind;
    for (auto* child : dynamic_cast<Gtk::Container*>(box)->get_children())
      if (child != l) shown.icon = child->get_accessible()->get_name();
    return shown;
  }
  return {};
}

// Null if the wait ends without such a window, so callers assert before using it.
inline Gtk::Window* waitFor(const std::string& title) {
  Gtk::Window* found = nullptr;
  pumpUntil([&] { return (found = toplevelTitled(title)) != nullptr; });
  return found;
}

/// The backup dialog's world: a logged-in login side in memory, the
/// file dialogs answered with `chosen`, the program's end counted.
class BackupDialogFixture : public ::testing::Test {
 protected:
  BackupDialogFixture() {
    loginSide.backend->update([](FakeLoginBackend::State& s) {
      s.storedWebId = "http://localhost:3000/alice/profile/card#me";
      s.valid = true;
    });
    SolidBackupDialog::setCloseApp([this] { ++closed; });
    SolidBackupDialog::setPathChooser([this](bool save, const std::string& name) {
      asked.push_back((save ? "save:" : "open:") + name);
      return chosen;
    });
    window.show_all();
  }
  ~BackupDialogFixture() override {
    // Both handlers capture this fixture and are set on the class, so they are cleared before its
    // fields go.
    SolidBackupDialog::setCloseApp({});
    SolidBackupDialog::setPathChooser({});
    // A test that stopped at a failed assertion can leave dialogs open, which the next test would
    // find by title.
    for (auto* w : Gtk::Window::list_toplevels())
      if (w != &window && dynamic_cast<Gtk::Dialog*>(w)) w->hide();
    pumpFor(std::chrono::milliseconds(50));
  }

  InstalledFakes fakes;
  ScopedFakeLoginBackend loginSide;
  TempDir dir;
  Gtk::Window window;
  // Read at each request, so a test can change it between steps; empty stands for a cancelled
  // choice.
  std::string chosen;
  std::vector<std::string> asked;
  int closed = 0;
};

}  // namespace nightdial::test
