#include "frame/views/about/solid_about.h"

#include <gtkmm/window.h>

#include <memory>

#include "frame/views/about/solid_about_dialog.h"
#include "frame/base/widget_context.h"
#include "frame/views/widget_style.h"
#include "platform/log.h"
#include "platform/package_info.h"

namespace nightdial {
namespace {

// The slot is never destroyed, so program exit runs no destructor on a dialog still in it;
// closeDialog() or the idle call frees one.
std::unique_ptr<SolidAboutDialog>& dialogSlot() {
  static auto* slot = new std::unique_ptr<SolidAboutDialog>();
  return *slot;
}

// Turns an empty string into "missing", so that the compose functions need to test for one case
// only.
std::optional<std::string> known(const std::string& text) {
  return text.empty() ? std::nullopt : std::optional<std::string>(text);
}

}  // namespace

AboutPackageInfo SolidAbout::readPackageInfo() {
  try {
    const PackageInfo info = packageInfo();
    return {known(info.appName), known(info.version), known(info.buildNumber)};
  } catch (const std::exception& e) {
    debugPrint(std::string("Error loading package info: ") + e.what());
  }
  return {};
}

std::string SolidAbout::composeName(const SolidAboutConfig& config, const AboutPackageInfo& info) {
  if (!config.applicationName.empty()) return config.applicationName;
  return info.name.value_or("Application");
}

std::string SolidAbout::composeVersion(const AboutPackageInfo& info) {
  // Version "2.1.0" with build "7" gives "2.1.0+7"; a build number without a version is ignored.
  if (info.version && info.buildNumber) return *info.version + "+" + *info.buildNumber;
  if (info.version) return *info.version;
  return "1.0.0";
}

void SolidAbout::showDefaultAboutDialog(Gtk::Widget& context, const SolidAboutConfig& config) {
  const AboutPackageInfo info = readPackageInfo();
  const WidgetContext shown(context);
  if (!shown.shown()) return;
  showAboutDialogHelper(composeName(config, info), composeVersion(info), config, context);
}

void SolidAbout::showAboutDialogHelper(const std::string& name, const std::string& version,
                                       const SolidAboutConfig& config, Gtk::Widget& context) {
  auto* top = dynamic_cast<Gtk::Window*>(context.get_toplevel());
  // get_toplevel() answers the topmost ancestor even when that is no window, hence both tests.
  // Without a parent the dialog still opens, tied to no window.
  Gtk::Window* parent = top && top->get_is_toplevel() ? top : nullptr;
  const std::string linkColour = markupColour(themePrimaryColour(context));
  auto& slot = dialogSlot();
  // The new dialog is fully built before the assignment destroys the one it replaces.
  slot = std::make_unique<SolidAboutDialog>(parent, name, version, config, linkColour);
  // The response id is ignored: Close, Escape and the window manager's close request all end here.
  slot->signal_response().connect([](int) {
    // Hidden now, destroyed on a later turn: the dialog is still inside its
    // own signal here.
    if (auto* dialog = shownDialog()) dialog->hide();
    Glib::signal_idle().connect_once([] {
      // The slot is looked up again instead of capturing the dialog: by now it may be empty or
      // hold a newer dialog, which is visible and must stay.
      if (auto* dialog = shownDialog(); dialog && !dialog->get_visible()) dialogSlot().reset();
    });
  });
  slot->present();
}

SolidAboutDialog* SolidAbout::shownDialog() { return dialogSlot().get(); }

void SolidAbout::closeDialog() { dialogSlot().reset(); }

}  // namespace nightdial
