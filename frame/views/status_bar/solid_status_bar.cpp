#include "frame/views/status_bar/solid_status_bar.h"

#include "frame/services/login/solid_auth_handler.h"
#include "frame/views/markdown_tooltip.h"
#include "frame/views/status_bar/status_dot.h"
#include "frame/views/theme/style_classes.h"
#include "frame/views/theme/theme_css.h"
#include "platform/log.h"
#include "platform/services.h"
#include "platform/url_launcher.h"

namespace nightdial {
namespace {

constexpr int textPoints = 13;
constexpr int dotSize = 7;

// Neither attribute is given a start or end index, so both cover the label's whole text, whatever
// its length.
void setFont(Gtk::Label& label, Pango::Weight weight) {
  Pango::AttrList attributes;
  // Pango counts font sizes in units of 1/PANGO_SCALE of a point: 13 points become 13 * 1024 =
  // 13312.
  auto size = Pango::Attribute::create_attr_size(textPoints * PANGO_SCALE);
  auto bold = Pango::Attribute::create_attr_weight(weight);
  attributes.insert(size);
  attributes.insert(bold);
  label.set_attributes(attributes);
}

/// A flat button whose pointer is the pointing hand.
Gtk::Button* tapButton(const std::string& accessibleName) {
  auto* button = Gtk::manage(new Gtk::Button());
  button->set_relief(Gtk::RELIEF_NONE);
  button->get_style_context()->add_class(styleClass::statusElement);
  button->get_accessible()->set_name(accessibleName);
  button->set_valign(Gtk::ALIGN_CENTER);
  // The event window exists only once the button is realized, so the cursor cannot be set while
  // the button is being built.
  button->signal_realize().connect([button] {
    // The button takes its input in a window of its own, which is where
    // the pointer's shape is set.
    if (GdkWindow* input = gtk_button_get_event_window(button->gobj())) {
      GdkCursor* hand = gdk_cursor_new_from_name(gdk_window_get_display(input), "pointer");
      gdk_window_set_cursor(input, hand);
      // The window keeps its own reference to the cursor, so the one received on creation is
      // dropped here. The cursor is null when the theme has none of that name.
      if (hand) g_object_unref(hand);
    }
  });
  return button;
}

/// A view that may be given less room than its content asks for: the
/// narrow layout gives the bar no height at all.
Gtk::ScrolledWindow* yielding(Gtk::Widget& content) {
  auto* scroller = Gtk::manage(new Gtk::ScrolledWindow());
  // The external policy shows no scrollbars yet lets the view be smaller than its content; with
  // the "never" policy the content's minimum size would become the view's.
  scroller->set_policy(Gtk::POLICY_EXTERNAL, Gtk::POLICY_EXTERNAL);
  // Passing on the natural size still gives the content all it asks for when there is room.
  scroller->set_propagate_natural_width(true);
  scroller->set_propagate_natural_height(true);
  scroller->set_shadow_type(Gtk::SHADOW_NONE);
  // Nothing to scroll by hand: the keyboard goes to the elements inside.
  scroller->set_can_focus(false);
  scroller->add(content);
  // A widget that cannot scroll by itself is wrapped in a viewport when added, so the child found
  // here is that wrapper and not the content.
  if (auto* viewport = dynamic_cast<Gtk::Viewport*>(scroller->get_child())) viewport->set_shadow_type(Gtk::SHADOW_NONE);
  return scroller;
}

}  // namespace

SolidStatusBar::SolidStatusBar(SolidStatusBarConfig config) : _config(std::move(config)) {
  get_style_context()->add_class(styleClass::statusBar);
  set_visible_window(true);
  _stack.set_transition_type(Gtk::STACK_TRANSITION_TYPE_NONE);
  _stack.add(*buildMedium(), "medium");
  _stack.add(*buildWide(), "wide");
  add(_stack);
  show_all();
  // A stack only switches to a page that is visible itself, so this has to follow show_all(). Wide
  // is also the initial value of _layout, so the page and the field agree before the first
  // allocation.
  _stack.set_visible_child("wide");
}

SolidStatusBar::Elements SolidStatusBar::makeElements() {
  Elements e;
  if (_config.serverInfo) {
    const auto& server = *_config.serverInfo;
    e.server = tapButton(server.label);
    auto* label = Gtk::manage(new Gtk::Label(server.label));
    label->set_ellipsize(Pango::ELLIPSIZE_END);
    label->set_xalign(0);
    label->get_style_context()->add_class(roleClass("primary"));
    setFont(*label, Pango::WEIGHT_NORMAL);
    e.server->add(*label);
    e.server->signal_clicked().connect([this] { onServerPressed(); });
    e.serverTooltip = Gtk::manage(new MarkdownTooltip(*e.server, server.tooltipText()));
    // Above the bar: below it is the window's edge.
    e.serverTooltip->setPlacement(MarkdownTooltip::Placement::above);
  }

  const auto& status = _config.loginStatus;
  const char* statusClass = status.isLoggedIn() ? styleClass::statusLoggedIn : styleClass::statusLoggedOut;
  e.login = tapButton(status.displayText());
  auto* row = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 6));
  auto* dot = Gtk::manage(new StatusDot(dotSize));
  dot->get_style_context()->add_class(statusClass);
  row->pack_start(*dot, false, false);
  e.dot = dot;
  e.loginLabel = Gtk::manage(new Gtk::Label(status.displayText()));
  e.loginLabel->get_style_context()->add_class(statusClass);
  setFont(*e.loginLabel, Pango::WEIGHT_MEDIUM);
  row->pack_start(*e.loginLabel, false, false);
  e.login->add(*row);
  auto* login = e.login;
  e.login->signal_clicked().connect([this, login] { onLoginPressed(*login); });
  e.loginTooltip = Gtk::manage(new MarkdownTooltip(*e.login, status.tooltipText()));
  e.loginTooltip->setPlacement(MarkdownTooltip::Placement::above);

  e.loginArea = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 8));
  if (_config.notice) {
    const auto& notice = *_config.notice;
    e.notice = Gtk::manage(new Gtk::Label(notice.text));
    e.notice->set_ellipsize(Pango::ELLIPSIZE_END);
    e.notice->set_xalign(1);
    e.notice->set_tooltip_text(notice.text);
    e.notice->get_style_context()->add_class(styleClass::statusLoggedOut);
    setFont(*e.notice, Pango::WEIGHT_NORMAL);
    e.loginArea->pack_start(*e.notice, true, true);
    if (notice.onRetry) {
      e.retry = Gtk::manage(new Gtk::Button("Retry"));
      e.retry->get_accessible()->set_name("Retry");
      e.retry->set_valign(Gtk::ALIGN_CENTER);
      e.retry->set_sensitive(!notice.retrying);
      e.retry->set_tooltip_text("Try the system keyring again");
      e.retry->signal_clicked().connect([this] {
        if (_config.notice && _config.notice->onRetry) _config.notice->onRetry();
      });
      e.loginArea->pack_start(*e.retry, false, false);
    }
  }
  e.loginArea->pack_start(*e.loginTooltip, false, false);
  return e;
}

Gtk::Widget* SolidStatusBar::buildMedium() {
  _medium = makeElements();
  auto* column = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 4));
  column->set_valign(Gtk::ALIGN_CENTER);
  column->set_halign(Gtk::ALIGN_CENTER);
  if (_medium.serverTooltip) {
    _medium.serverTooltip->set_halign(Gtk::ALIGN_CENTER);
    column->pack_start(*_medium.serverTooltip, false, false);
  }
  // The login state in a row that scrolls sideways when it does not fit.
  auto* row = Gtk::manage(new Gtk::ScrolledWindow());
  row->set_policy(Gtk::POLICY_AUTOMATIC, Gtk::POLICY_NEVER);
  row->set_propagate_natural_width(true);
  row->set_shadow_type(Gtk::SHADOW_NONE);
  row->set_can_focus(false);
  _medium.loginArea->set_halign(Gtk::ALIGN_CENTER);
  row->add(*_medium.loginArea);
  // The row scrolls to the login state when the keyboard reaches it.
  if (auto* viewport = dynamic_cast<Gtk::Container*>(row->get_child()))
    viewport->set_focus_hadjustment(row->get_hadjustment());
  column->pack_start(*row, false, false);
  column->set_margin_start(static_cast<int>(_config.contentInsets.left));
  column->set_margin_end(static_cast<int>(_config.contentInsets.right));
  column->set_margin_top(static_cast<int>(_config.contentInsets.top));
  column->set_margin_bottom(static_cast<int>(_config.contentInsets.bottom));
  return yielding(*column);
}

Gtk::Widget* SolidStatusBar::buildWide() {
  _wide = makeElements();
  auto* row = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 8));
  if (_wide.serverTooltip) {
    // The server takes the width the login state leaves; its text is cut
    // with an ellipsis when it is longer.
    auto* start = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL));
    _wide.serverTooltip->set_valign(Gtk::ALIGN_CENTER);
    start->pack_start(*_wide.serverTooltip, false, false);
    row->pack_start(*start, true, true);
  } else {
    row->pack_start(*Gtk::manage(new Gtk::Box()), true, true);
  }
  _wide.loginArea->set_valign(Gtk::ALIGN_CENTER);
  // With a notice the login state's side takes the room the server leaves.
  row->pack_end(*_wide.loginArea, _config.notice.has_value(), _config.notice.has_value());
  row->set_margin_start(static_cast<int>(_config.contentInsets.left));
  row->set_margin_end(static_cast<int>(_config.contentInsets.right));
  row->set_margin_top(static_cast<int>(_config.contentInsets.top));
  row->set_margin_bottom(static_cast<int>(_config.contentInsets.bottom));
  return yielding(*row);
}

// The narrow layout has no elements of its own and falls to the wide set, so the accessors that
// return references have a widget to refer to even while the stack is hidden.
const SolidStatusBar::Elements& SolidStatusBar::shown() const {
  return _layout == SolidStatusBarLayout::medium ? _medium : _wide;
}

Gtk::Button* SolidStatusBar::serverButton() const { return shown().server; }
Gtk::Button& SolidStatusBar::loginButton() const { return *shown().login; }
Gtk::Label& SolidStatusBar::loginLabel() const { return *shown().loginLabel; }
Gtk::Widget& SolidStatusBar::loginDot() const { return *shown().dot; }
MarkdownTooltip& SolidStatusBar::loginTooltip() const { return *shown().loginTooltip; }
MarkdownTooltip* SolidStatusBar::serverTooltip() const { return shown().serverTooltip; }
Gtk::Label* SolidStatusBar::noticeLabel() const { return shown().notice; }
Gtk::Button* SolidStatusBar::retryButton() const { return shown().retry; }

void SolidStatusBar::onServerPressed() {
  if (!_config.serverInfo) return;
  const std::string& url = _config.serverInfo->serverUrl;
  auto& launcher = *services().urlLauncher;
  // An address the launcher cannot open is left alone.
  if (launcher.canLaunch(url)) launcher.launch(url);
}

// The context is the login button that was pressed, which belongs to the layout on screen.
void SolidStatusBar::onLoginPressed(Gtk::Widget& context) {
  if (_config.loginStatus.onTap) {
    _config.loginStatus.onTap(context);
  } else {
    SolidAuthHandler::instance().handleAuthAction(context);
  }
}

// With the default heights, 599 gives 0, 700 gives 56 and 800 gives 40.
int SolidStatusBar::heightFor(int width) const {
  switch (statusBarLayoutFor(width)) {
    case SolidStatusBarLayout::narrow:
      return 0;
    case SolidStatusBarLayout::medium:
      return static_cast<int>(_config.mediumHeight);
    case SolidStatusBarLayout::wide:
      break;
  }
  return static_cast<int>(_config.wideHeight);
}

// Makes GTK settle the width first and then ask for the height at that width, which the layouts
// depend on.
Gtk::SizeRequestMode SolidStatusBar::get_request_mode_vfunc() const { return Gtk::SIZE_REQUEST_HEIGHT_FOR_WIDTH; }

void SolidStatusBar::get_preferred_width_vfunc(int& minimum, int& natural) const {
  // The bar never makes the window wider: at any width it has a layout.
  int unused = 0;
  _stack.get_preferred_width(unused, natural);
  minimum = 0;
}

void SolidStatusBar::get_preferred_height_vfunc(int& minimum, int& natural) const {
  minimum = 0;
  // No width is known here, so the wide layout's height stands in as the natural one.
  natural = static_cast<int>(_config.wideHeight);
}

void SolidStatusBar::get_preferred_height_for_width_vfunc(int width, int& minimum, int& natural) const {
  // Minimum and natural are equal, so the bar asks for exactly its layout's height and not for a
  // range.
  minimum = natural = heightFor(width);
}

void SolidStatusBar::on_size_allocate(Gtk::Allocation& allocation) {
  Gtk::EventBox::on_size_allocate(allocation);
  const auto layout = statusBarLayoutFor(allocation.get_width());
  // A waiting switch must be replaced even when the layout matches the current one. From wide, an
  // allocation of 700 queues medium; if 900 follows before the idle turn, returning here would let
  // medium appear at 900.
  if (layout == _layout && !_switch.connected()) return;
  // The shown layout cannot change in the middle of an allocation: it does
  // on the next turn, before the next frame is drawn.
  _switch.disconnect();
  _switch = Glib::signal_idle().connect(
      [this, layout] {
        showLayout(layout);
        // Returning false makes the handler run once; after that _switch no longer counts as
        // connected, and the check above can return early again.
        return false;
      },
      Glib::PRIORITY_HIGH_IDLE);
}

void SolidStatusBar::showLayout(SolidStatusBarLayout layout) {
  _layout = layout;
  // Changing the visibility leads to another allocation. At the same width it finds _layout
  // already up to date and queues nothing, so this does not loop. In the narrow layout the stack
  // keeps its last page while hidden.
  _stack.set_visible(layout != SolidStatusBarLayout::narrow);
  if (layout == SolidStatusBarLayout::medium) _stack.set_visible_child("medium");
  if (layout == SolidStatusBarLayout::wide) _stack.set_visible_child("wide");
}

}  // namespace nightdial
