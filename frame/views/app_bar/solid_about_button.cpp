#include "frame/views/app_bar/solid_about_button.h"

#include "frame/views/about/solid_about.h"
#include "frame/base/solid_app_bar_button_ids.h"
#include "frame/views/icons/material_icon.h"
#include "frame/views/markdown_tooltip.h"

namespace nightdial {

// An empty application name becomes "Application", so the heading then reads "About Application".
std::string SolidAboutButton::effectiveTooltip(const SolidAboutConfig& config) {
  const std::string name = config.applicationName.empty() ? "Application" : config.applicationName;
  return "\n    **About " + name +
         "**\n\n    Tap here to view details about this application including version,\n    copyright, and "
         "licensing information.\n\n    ";
}

Gtk::Widget* SolidAboutButton::build(const SolidAboutConfig& config) {
  auto* button = Gtk::manage(new Gtk::Button());
  button->set_relief(Gtk::RELIEF_NONE);
  button->get_style_context()->add_class("image-button");
  button->add(*Gtk::manage(new MaterialIcon(SolidAppBarButtonIds::aboutIcon, 24)));
  button->get_accessible()->set_name("About");
  const AboutPackageInfo info = SolidAbout::readPackageInfo();
  const std::string name = SolidAbout::composeName(config, info);
  const std::string version = SolidAbout::composeVersion(info);
  // The handler is connected to the button's own signal and goes away with it, so the captured
  // pointer is not used after the button is gone.
  button->signal_clicked().connect(
      [button, config, name, version] { SolidAbout::showAboutDialogHelper(name, version, config, *button); });
  auto* tooltip = Gtk::manage(new MarkdownTooltip(*button, effectiveTooltip(config)));
  tooltip->show_all();
  return tooltip;
}

// Accepts a bare button as well as a wrapped one. Null, or a widget of another kind, gives null.
Gtk::Button* SolidAboutButton::buttonOf(Gtk::Widget* built) {
  if (auto* tooltip = dynamic_cast<MarkdownTooltip*>(built)) return dynamic_cast<Gtk::Button*>(tooltip->child());
  return dynamic_cast<Gtk::Button*>(built);
}

SolidAboutDialog* SolidAboutButton::shownDialog() { return SolidAbout::shownDialog(); }

void SolidAboutButton::closeDialog() { SolidAbout::closeDialog(); }

}  // namespace nightdial
