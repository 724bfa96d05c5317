/*
 * Replaces the login screen's whole page stack with one page, and holds the process-wide hooks,
 * which are never destroyed.
 */
#include "frame/services/login/solid_login_flow.h"

#include "platform/gtk/navigator.h"

namespace nightdial {

bool pushReplacement(const WidgetContext& context, std::unique_ptr<Page> page) {
  Gtk::Widget* widget = context.widget();
  Navigator* navigator = widget ? Navigator::of(*widget) : nullptr;
  // A page that finds no navigator is destroyed on return.
  if (!navigator || !page) return false;
  navigator->replaceAll(std::move(page));
  return true;
}

LoginFlowHooks& LoginFlowHooks::instance() {
  static auto* hooks = new LoginFlowHooks();
  return *hooks;
}

}  // namespace nightdial
