#include "frame/views/initial_setup/initial_setup_screen.h"

#include <algorithm>

#include "frame/services/initial_setup/initial_setup_texts.h"
#include "frame/views/initial_setup/res_create_form_submission.h"
#include "frame/services/login/current_web_id.h"
#include "frame/services/login/solid_login_flow.h"
#include "frame/services/login/web_id_parts.h"
#include "frame/views/focus_order.h"
#include "frame/views/icons/material_icon.h"
#include "frame/views/initial_setup/bounded_width_box.h"
#include "frame/views/initial_setup/enc_key_input_form.h"
#include "frame/views/initial_setup/initial_setup_style.h"
#include "frame/views/initial_setup/initial_setup_welcome.h"
#include "frame/views/initial_setup/resources_dialog.h"
#include "frame/views/login/logout_dialog.h"
#include "frame/views/markdown_tooltip.h"
#include "platform/log.h"
#include "platform/package_info.h"
#include "pod/key_status/security_key_notifier.h"

namespace nightdial {
namespace {

constexpr int maxColumnWidth = 800;
constexpr double buttonColumnFraction = 0.9;

// The label doubles as the accessible name, so a screen reader announces the text that is shown.
void textButton(Gtk::Button& button, const char* text, const char* styleClass) {
  button.set_label(text);
  button.get_accessible()->set_name(text);
  button.get_style_context()->add_class(styleClass);
}

// The server a WebID lives on: its host, or empty when it has none.
std::string serverOf(const std::string& webId) {
  if (webId.empty()) return {};
  const auto parts = WebIdParts::tryParse(webId);
  // A WebID that does not parse gives an empty server name, just as an empty WebID does.
  return parts ? parts->host : std::string();
}

}  // namespace

// The missing folders and files feed both the list behind RESOURCES and the submit action, so the
// user is shown the same set that the action is given.
InitialSetupScreenBody::InitialSetupScreenBody(const PodStructure& missing, PageFactory firstScreen,
                                               PageFactory loginScreen, bool isUpdate)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL),
      _resources(buildResourceList(missing.missingFolders, missing.missingFiles)),
      _loginScreen(std::move(loginScreen)),
      _isUpdate(isUpdate) {
  set_name("initial-setup-screen");
  get_style_context()->add_class(setupStyle::screen);
  // The app's name comes with the program; the WebID from the login side.
  _appName = appDisplayName(packageInfo().appName);

  // The back button, above the scrolling part.
  _back.add(*Gtk::make_managed<MaterialIcon>(setupStyle::setupIcons::back, 24));
  _back.set_relief(Gtk::RELIEF_NONE);
  _back.get_accessible()->set_name("Back");
  _back.set_tooltip_text("Back");
  // The click handlers can capture `this` without a token: the buttons are members, so their
  // signals go away with the body.
  _back.signal_clicked().connect([this] { back(); });
  _top.set_margin_start(8);
  _top.set_margin_top(8);
  _top.pack_start(_back, Gtk::PACK_SHRINK);
  pack_start(_top, Gtk::PACK_SHRINK);

  // The centred column.
  _scroller.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  _scroller.set_overlay_scrolling(false);
  _scroller.set_vexpand(true);
  _column = Gtk::make_managed<MaxWidthBox>(Gtk::ORIENTATION_VERTICAL, 24, maxColumnWidth);
  _column->set_halign(Gtk::ALIGN_CENTER);
  _column->set_margin_start(16);
  _column->set_margin_end(16);
  _column->set_margin_top(8);
  // Room at the end to scroll the last buttons above a message.
  _column->set_margin_bottom(72);
  // The holder stays in the column for good, so a welcome block that is rebuilt later still lands
  // above the form.
  _column->pack_start(_welcomeHolder, Gtk::PACK_SHRINK);

  // A new Pod (isUpdate false) gets the retype field, an update only the key field. The callback
  // goes through submit() because _submitAction needs the finished form and so does not exist yet.
  _form = Gtk::make_managed<EncKeyInputForm>([this] { submit(); }, !isUpdate);
  _column->pack_start(*_form, Gtk::PACK_SHRINK);

  auto* buttons = Gtk::make_managed<FractionWidthBox>(Gtk::ORIENTATION_VERTICAL, 10, buttonColumnFraction);
  textButton(_submit, initialSetupTexts::submit, setupStyle::submitButton);
  _submit.signal_clicked().connect([this] { submit(); });
  _submitTooltip = Gtk::make_managed<MarkdownTooltip>(_submit, submitButtonTooltip(_appName));
  // The tooltip widget takes the button's place in the layout; the button itself is not packed
  // here. Its text needs _appName, which is why the name is set before any of the buttons are
  // made.
  buttons->pack_start(*_submitTooltip, Gtk::PACK_SHRINK);
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  row->set_halign(Gtk::ALIGN_END);
  textButton(_resourcesButton, initialSetupTexts::resources, setupStyle::textButton);
  _resourcesButton.signal_clicked().connect([this] { showResources(); });
  _resourcesTooltip = Gtk::make_managed<MarkdownTooltip>(_resourcesButton, resourcesButtonTooltip(_appName));
  row->pack_start(*_resourcesTooltip, Gtk::PACK_SHRINK);
  textButton(_logout, initialSetupTexts::logout, setupStyle::textButton);
  _logout.signal_clicked().connect([this] { logout(); });
  _logoutTooltip = Gtk::make_managed<MarkdownTooltip>(_logout, logoutButtonTooltip(_appName));
  row->pack_start(*_logoutTooltip, Gtk::PACK_SHRINK);
  buttons->pack_start(*row, Gtk::PACK_SHRINK);
  _column->pack_start(*buttons, Gtk::PACK_SHRINK);

  _scroller.add(*_column);
  // A control reached with Tab below the fold scrolls into view, so the
  // focus ring is always where the user can see it.
  _column->set_focus_vadjustment(_scroller.get_vadjustment());
  pack_start(_scroller, Gtk::PACK_EXPAND_WIDGET);
  // Shows the wizard at once, without waiting for the WebID, which is still empty here.
  rebuildWelcome();

  // firstScreen is moved into the action, so it must not be used below this point.
  _submitAction = resCreateFormSubmission(*_form, missing.missingFolders, missing.missingFiles,
                                          std::move(firstScreen), _lifetime.token());
  // With false the handler runs ahead of the default one, so it can claim Tab before GTK acts on
  // it.
  signal_key_press_event().connect(sigc::mem_fun(*this, &InitialSetupScreenBody::onKey), false);
  show_all();

  // Started last, because its answer rebuilds the welcome block and needs the widgets above in
  // place. A missing WebID and a failed load both end in loaded(""), so the wizard stays usable
  // without one.
  loadCurrentWebId(
      WebIdQuery::stored, [this](std::optional<std::string> webId) { loaded(webId.value_or("")); },
      [this](const std::string& error) {
        debugLog("InitialSetupScreen", "Error loading current webId: " + error);
        loaded("");
      },
      _lifetime.token());
}

// Ends the lifetime before the members the callbacks would touch are destroyed.
InitialSetupScreenBody::~InitialSetupScreenBody() { _lifetime.end(); }

// Both fields must be set before the rebuild, which reads them.
void InitialSetupScreenBody::loaded(const std::string& webId) {
  _webId = webId;
  _serverName = serverOf(webId);
  rebuildWelcome();
}

// The block's texts are fixed when it is built, so a new WebID means a new block. On the first
// call, from the constructor, there is no old one to take out.
void InitialSetupScreenBody::rebuildWelcome() {
  if (_welcome) {
    _welcomeHolder.remove(*_welcome);
    delete _welcome;
  }
  _welcome = initialSetupWelcome(*this, _appName, _webId, _isUpdate, _serverName);
  _welcomeHolder.pack_start(*_welcome, Gtk::PACK_SHRINK);
}

void InitialSetupScreenBody::submit() {
  if (_submitAction) _submitAction();
}

// When the body is in no window, show() answers null and nothing opens.
void InitialSetupScreenBody::showResources() { ResourcesDialog::show(*this, _resources.base, _resources.names); }

// Hands over the same login screen factory that Back uses, without moving it, so the wizard keeps
// working if it stays open. The callback resets the security key notifier; when it runs is up to
// the dialog.
void InitialSetupScreenBody::logout() {
  LogoutDialog::show(*this, _loginScreen, [] { SecurityKeyNotifier::instance().reset(); });
}

void InitialSetupScreenBody::back() {
  // Without a login screen factory Back does nothing.
  if (!_loginScreen) return;
  // Replacing the wizard deletes it: nothing of it is touched after this.
  pushReplacement(*this, _loginScreen());
}

std::vector<Gtk::Widget*> InitialSetupScreenBody::focusOrder() {
  // The order the screen reads in, top to bottom: Back, the selectable
  // WebID, each key field and then its visibility toggle to its right,
  // SUBMIT, then RESOURCES and LOGOUT on the row below it.
  std::vector<Gtk::Widget*> order{&_back};
  std::function<void(Gtk::Widget&)> collect = [&](Gtk::Widget& widget) {
    if (auto* label = dynamic_cast<Gtk::Label*>(&widget); label && label->get_selectable()) order.push_back(label);
    if (auto* container = dynamic_cast<Gtk::Container*>(&widget)) container->forall(collect);
  };
  if (_welcome) collect(*_welcome);
  order.push_back(&_form->keyField().entry());
  order.push_back(&_form->keyField().visibilityToggle());
  if (auto* retype = _form->retypeField()) {
    order.push_back(&retype->entry());
    order.push_back(&retype->visibilityToggle());
  }
  order.insert(order.end(), {&_submit, &_resourcesButton, &_logout});
  return order;
}

bool InitialSetupScreenBody::onKey(GdkEventKey* event) {
  // Tab follows the wizard's own order rather than GTK's order by position.
  bool backwards = false;
  if (!isTabKey(event, backwards)) return false;
  auto* window = dynamic_cast<Gtk::Window*>(get_toplevel());
  // With no window or no focused widget the search starts from null.
  Gtk::Widget* next = nextInFocusOrder(window ? window->get_focus() : nullptr, focusOrder(), backwards);
  // Answering false leaves the key to GTK's own handling; true, below, keeps GTK from moving the
  // focus a second time.
  if (!next) return false;
  next->grab_focus();
  return true;
}

InitialSetupScreen::InitialSetupScreen(const PodStructure& missing, InitialSetupScreenBody::PageFactory firstScreen,
                                       InitialSetupScreenBody::PageFactory loginScreen, bool isUpdate)
    : _body(missing, std::move(firstScreen), std::move(loginScreen), isUpdate) {}

// Dropping any earlier connection first means repeated calls leave at most one handler waiting.
void InitialSetupScreen::onShown() {
  // The key field takes the focus once the wizard is on screen (the
  // navigator gives a page that is not yet mapped its focus on map).
  _focusOnMap.disconnect();
  if (_body.get_mapped()) {
    _body.form().focusKey();
    return;
  }
  _focusOnMap = _body.signal_map().connect(
      [this] {
        // Works once: a later unmap and map does not pull the focus back to the key field.
        _focusOnMap.disconnect();
        _body.form().focusKey();
      },
      true);
}

}  // namespace nightdial
