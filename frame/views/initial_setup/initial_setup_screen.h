#pragma once

#include <gtkmm.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "auth/session/login_backend.h"
#include "frame/views/accessible_widgets.h"
#include "frame/services/initial_setup/resource_list.h"
#include "platform/async.h"
#include "platform/gtk/navigator.h"

namespace nightdial {

class EncKeyInputForm;
class MarkdownTooltip;

/// The content of the set-up wizard: a back button, then, centred at most
/// 800 wide and scrolling with a scroll bar that shows, the welcome block,
/// the security key form and the buttons SUBMIT, RESOURCES and LOGOUT. The
/// app's display name and the WebID are loaded as it starts ("the App" and
/// empty until then); the server name is the WebID's host.
class InitialSetupScreenBody final : public Gtk::Box {
 public:
  using PageFactory = std::function<std::unique_ptr<Page>()>;

  InitialSetupScreenBody(const PodStructure& missing, PageFactory firstScreen, PageFactory loginScreen,
                         bool isUpdate);
  ~InitialSetupScreenBody() override;

  bool isUpdate() const { return _isUpdate; }
  const std::string& appName() const { return _appName; }
  const std::string& webId() const { return _webId; }
  const std::string& serverName() const { return _serverName; }
  /// What RESOURCES lists.
  const ResourceList& resources() const { return _resources; }

  EncKeyInputForm& form() { return *_form; }
  Gtk::Button& backButton() { return _back; }
  Gtk::Button& submitButton() { return _submit; }
  Gtk::Button& resourcesButton() { return _resourcesButton; }
  Gtk::Button& logoutButton() { return _logout; }
  Gtk::ScrolledWindow& scroller() { return _scroller; }

  /// The controls in the order Tab moves through them: those with an order
  /// of their own first (SUBMIT 3, RESOURCES 4, the key's visibility toggle
  /// and LOGOUT 5, the retyped key's toggle 6; equal orders top to bottom),
  /// then the others top to bottom.
  std::vector<Gtk::Widget*> focusOrder();

  /// The submit action (SUBMIT and Enter in the last field).
  void submit();
  void showResources();
  void logout();
  void back();

 private:
  void loaded(const std::string& webId);
  void rebuildWelcome();
  bool onKey(GdkEventKey* event);

  ResourceList _resources;
  PageFactory _loginScreen;
  bool _isUpdate;
  std::string _appName = "the App";
  std::string _webId;
  std::string _serverName;
  std::function<void()> _submitAction;

  Gtk::Box _top{Gtk::ORIENTATION_HORIZONTAL};
  AccessibleButton _back;
  Gtk::ScrolledWindow _scroller;
  Gtk::Box* _column = nullptr;
  Gtk::Box _welcomeHolder{Gtk::ORIENTATION_VERTICAL};
  Gtk::Widget* _welcome = nullptr;
  EncKeyInputForm* _form = nullptr;
  // In the scrolling column, each in a tooltip's window: their accessibles
  // report where they really are.
  AccessibleButton _submit;
  AccessibleButton _resourcesButton;
  AccessibleButton _logout;
  MarkdownTooltip* _submitTooltip = nullptr;
  MarkdownTooltip* _resourcesTooltip = nullptr;
  MarkdownTooltip* _logoutTooltip = nullptr;
  Lifetime _lifetime;
};

/// The set-up wizard for a Pod that lacks some of the app's folders or
/// files: `missing` is what the structure test found, `firstScreen` the
/// app's first screen (shown once the set-up succeeds), `loginScreen` makes
/// the login screen (Back) and `isUpdate` tells an update (one key field)
/// from a new Pod (the key and its retyped copy). The key field has the
/// focus when it opens.
class InitialSetupScreen final : public Page {
 public:
  InitialSetupScreen(const PodStructure& missing, InitialSetupScreenBody::PageFactory firstScreen,
                     InitialSetupScreenBody::PageFactory loginScreen, bool isUpdate);

  Gtk::Widget& widget() override { return _body; }
  void onShown() override;
  InitialSetupScreenBody& body() { return _body; }

 private:
  InitialSetupScreenBody _body;
  sigc::connection _focusOnMap;
};

}  // namespace nightdial
