#include "frame/views/animation_dialog.h"

#include <gdk/gdkkeysyms.h>
#include <glibmm/main.h>
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/window.h>

#include <algorithm>
#include <vector>

#include "frame/views/loading_animation.h"
#include "frame/views/theme/style_classes.h"
#include "platform/log.h"

namespace nightdial {
namespace {

constexpr int boxWidth = 200;
constexpr int boxHeight = 290;
constexpr int outerSpace = 50;
// Below this the box would be too small to hold anything readable; the
// content then scrolls inside a box of at least this size.
constexpr int smallestSide = 80;

}  // namespace

struct AnimationDialogHandle::State {
  WidgetContext context;
  std::function<void()> onCancelled;
  std::unique_ptr<Gtk::Window> window;
  Gtk::ScrolledWindow* scroller = nullptr;
  Gtk::Button* cancel = nullptr;
  LoadingAnimation* animation = nullptr;
  std::vector<std::function<void()>> whenClosed;
  bool open = false;
  // An open dialog keeps itself alive, so that an opener that drops its
  // handle does not take the dialog away with it.
  std::shared_ptr<State> self;

  void close() {
    if (!open) return;
    open = false;
    window->hide();
    auto keep = std::move(self);
    auto callbacks = std::move(whenClosed);
    whenClosed.clear();
    for (auto& fn : callbacks) {
      if (fn) fn();
    }
    // The window is deleted on the next turn of the main loop: this may run
    // inside one of its own signal handlers.
    Glib::signal_idle().connect_once([keep] { keep->window.reset(); });
  }

  void cancelled() {
    if (!open) return;
    close();
    if (onCancelled && context.shown()) onCancelled();
  }
};

void AnimationDialogHandle::close() const {
  if (_state) _state->close();
}

bool AnimationDialogHandle::isOpen() const { return _state && _state->open; }

void AnimationDialogHandle::whenClosed(std::function<void()> fn) const {
  if (!fn) return;
  if (isOpen()) {
    _state->whenClosed.push_back(std::move(fn));
  } else {
    fn();
  }
}

Gtk::Window* AnimationDialogHandle::window() const { return _state ? _state->window.get() : nullptr; }
Gtk::Button* AnimationDialogHandle::cancelButton() const { return _state ? _state->cancel : nullptr; }
LoadingAnimation* AnimationDialogHandle::animation() const { return _state ? _state->animation : nullptr; }

AnimationDialogHandle showAnimationDialog(const WidgetContext& context, int animationIndex, const std::string& message,
                                          std::function<void()> onCancelled, bool cancellable) {
  auto* parent = context.window();
  if (parent == nullptr) {
    debugLog("showAnimationDialog", "the screen is no longer shown");
    return {};
  }

  auto state = std::make_shared<AnimationDialogHandle::State>();
  state->context = context;
  state->onCancelled = std::move(onCancelled);
  state->window = std::make_unique<Gtk::Window>(Gtk::WINDOW_TOPLEVEL);
  auto& window = *state->window;
  window.set_name("animation-dialog");
  window.set_title(message);
  window.set_transient_for(*parent);
  window.set_modal(true);
  window.set_type_hint(Gdk::WINDOW_TYPE_HINT_DIALOG);
  window.set_decorated(false);
  window.set_resizable(false);
  window.set_deletable(false);
  window.set_skip_taskbar_hint(true);
  window.set_skip_pager_hint(true);
  window.set_position(Gtk::WIN_POS_CENTER_ON_PARENT);
  window.get_accessible()->set_name(message.empty() ? "Please wait" : message);

  // A rounded, slightly see-through panel where a compositor can show it,
  // else a plain dark one.
  auto screen = window.get_screen();
  const bool composited = screen->is_composited() && screen->get_rgba_visual();
  window.get_style_context()->add_class(styleClass::busyDialog);
  if (composited) {
    gtk_widget_set_visual(GTK_WIDGET(window.gobj()), screen->get_rgba_visual()->gobj());
    window.get_style_context()->add_class(styleClass::composited);
  } else {
    window.get_style_context()->add_class(styleClass::solid);
  }

  // The box keeps an outer space of 50 inside the parent window; on a small
  // window it shrinks and its content scrolls.
  const int width = std::clamp(parent->get_allocated_width() - 2 * outerSpace, smallestSide, boxWidth);
  const int height = std::clamp(parent->get_allocated_height() - 2 * outerSpace, smallestSide, boxHeight);

  auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
  scroller->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  scroller->set_size_request(width, height);
  state->scroller = scroller;

  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
  column->set_valign(Gtk::ALIGN_CENTER);
  column->set_margin_top(12);
  column->set_margin_bottom(12);
  column->set_margin_start(12);
  column->set_margin_end(12);

  auto* animation = Gtk::make_managed<LoadingAnimation>(loadingAnimationKindFor(animationIndex), 100);
  state->animation = animation;
  column->pack_start(*animation, Gtk::PACK_SHRINK);

  auto* label = Gtk::make_managed<Gtk::Label>(message);
  label->set_line_wrap(true);
  label->set_line_wrap_mode(Pango::WRAP_WORD_CHAR);
  label->set_justify(Gtk::JUSTIFY_CENTER);
  label->set_max_width_chars(1);  // wrap to the box's width, never widen it
  label->set_margin_top(5);
  label->get_style_context()->add_class(styleClass::busyMessage);
  column->pack_start(*label, Gtk::PACK_SHRINK);

  auto* raw = state.get();
  if (cancellable) {
    auto* cancel = Gtk::make_managed<Gtk::Button>("Cancel");
    cancel->set_name("cancel");
    cancel->set_relief(Gtk::RELIEF_NORMAL);
    cancel->get_style_context()->add_class(styleClass::raisedButton);
    cancel->set_halign(Gtk::ALIGN_CENTER);
    cancel->set_margin_top(20);
    cancel->get_accessible()->set_name("Cancel");
    cancel->signal_clicked().connect([raw] { raw->cancelled(); });
    state->cancel = cancel;
    column->pack_start(*cancel, Gtk::PACK_SHRINK);
  }

  scroller->add(*column);
  window.add(*scroller);

  window.signal_key_press_event().connect(
      [raw, cancellable](GdkEventKey* event) {
        if (event->keyval != GDK_KEY_Escape) return false;
        if (cancellable) raw->cancelled();
        return true;
      },
      false);
  // The window manager's close request is a cancel as well; the window is
  // never destroyed behind the state's back.
  window.signal_delete_event().connect([raw, cancellable](GdkEventAny*) {
    if (cancellable) raw->cancelled();
    return true;
  });

  state->open = true;
  state->self = state;
  window.show_all();
  if (state->cancel) state->cancel->grab_focus();
  return AnimationDialogHandle(state);
}

}  // namespace nightdial
