/*
 * Puts a SecurityKeyUI card in a bare modal window that manages its own lifetime. open() allocates
 * the window; Escape and the close request are passed to the card's cancel(), and the card's close
 * action leads to finish(). finish() hides the window, schedules its deletion and then runs the
 * caller's callback.
 */
#include "frame/views/account/account_dialog.h"

#include <gdk/gdkkeysyms.h>

#include "frame/views/theme/security_key_style.h"
#include "platform/log.h"

namespace nightdial {
namespace {

// Borrowed, never deleted through this pointer. It is cleared only by the dialog it points to,
// since a later open() may have replaced it.
AccountDialog* shownDialog = nullptr;

/// Room around the card for its shadow.
constexpr int shadowRoom = 8;

}  // namespace

AccountDialog* AccountDialog::open(Gtk::Widget& context, SecurityKeyUIConfig config, std::function<void()> onClosed) {
  auto* parent = dynamic_cast<Gtk::Window*>(context.get_toplevel());
  if (!parent || !context.get_toplevel()->get_is_toplevel()) {
    debugLog("AccountDialog", "the screen is no longer shown");
    return nullptr;
  }
  // Freed in finish(), once the card has closed.
  auto* dialog = new AccountDialog(*parent, std::move(config), std::move(onClosed));
  shownDialog = dialog;
  dialog->show();
  return dialog;
}

AccountDialog* AccountDialog::current() { return shownDialog; }

AccountDialog::AccountDialog(Gtk::Window& parent, SecurityKeyUIConfig config, std::function<void()> onClosed)
    : Gtk::Window(Gtk::WINDOW_TOPLEVEL), _onClosed(std::move(onClosed)) {
  set_name("account-dialog");
  set_title(config.title);
  get_accessible()->set_name(config.title);
  set_transient_for(parent);
  set_modal(true);
  set_type_hint(Gdk::WINDOW_TYPE_HINT_DIALOG);
  set_decorated(false);
  set_resizable(false);
  set_skip_taskbar_hint(true);
  set_skip_pager_hint(true);
  set_position(Gtk::WIN_POS_CENTER_ON_PARENT);

  // See-through around the card where a compositor shows it; else the
  // card's page colour.
  auto screen = get_screen();
  // Transparency needs both a running compositor and a visual with an alpha channel.
  _composited = screen->is_composited() && screen->get_rgba_visual();
  if (_composited) {
    // The visual has to be set before the window is realized, so before open() calls show().
    gtk_widget_set_visual(GTK_WIDGET(gobj()), screen->get_rgba_visual()->gobj());
    set_app_paintable(true);
    // Runs ahead of the default drawing, which then paints the card over the cleared background.
    signal_draw().connect(sigc::mem_fun(*this, &AccountDialog::onDraw), false);
  } else {
    get_style_context()->add_class(securityKeyClass::page);
  }

  config.displayMode = SecurityKeyDisplayMode::dialog;
  // Replaces any close action the caller put in `config`.
  config.onClose = [this] { finish(); };
  _form = std::make_unique<SecurityKeyUI>(std::move(config));
  Gtk::Widget& card = _form->widget();
  card.set_margin_top(shadowRoom);
  card.set_margin_bottom(shadowRoom);
  card.set_margin_start(shadowRoom);
  card.set_margin_end(shadowRoom);
  add(card);

  // Connected ahead of the window's own handler, so Escape is caught before the focused field sees
  // it.
  signal_key_press_event().connect(
      [this](GdkEventKey* event) {
        if (event->keyval != GDK_KEY_Escape) return false;
        _form->cancel();
        return true;
      },
      false);
  signal_delete_event().connect([this](GdkEventAny*) {
    _form->cancel();
    // True keeps GTK from destroying the window itself.
    return true;
  });
}

AccountDialog::~AccountDialog() {
  if (shownDialog == this) shownDialog = nullptr;
}

bool AccountDialog::onDraw(const Cairo::RefPtr<Cairo::Context>& cr) {
  cr->save();
  cr->set_operator(Cairo::OPERATOR_CLEAR);
  cr->paint();
  // Restores the normal operator; returning false lets the card be drawn next.
  cr->restore();
  return false;
}

void AccountDialog::finish() {
  // A second call does nothing, so the deletion is scheduled once and the callback runs once.
  if (_finished) return;
  _finished = true;
  if (shownDialog == this) shownDialog = nullptr;
  hide();
  // Held in a local, so the callback survives if it runs the main loop and this object is deleted
  // meanwhile.
  auto onClosed = std::move(_onClosed);
  // The card's own handler is still on the stack: the window goes on the
  // next turn of the main loop.
  Glib::signal_idle().connect_once([this] {
    // Takes the card out of the window before _form is destroyed.
    remove();
    delete this;
  });
  if (onClosed) onClosed();
}

}  // namespace nightdial
