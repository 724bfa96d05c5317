#include "app/app_view.h"

#include "app/app_view_widget.h"
#include "app/main.h"
#include "platform/log.h"
#include "platform/start_timing.h"

namespace nightdial {

AppViewWidget::AppViewWidget(std::vector<std::string> entryArguments)
    : _entryArguments(std::move(entryArguments)) {
  set_name("nightdial-view");
  _background.set_rgba(0, 0, 0, 0);
}

void AppViewWidget::setBackgroundColour(const Gdk::RGBA& colour) {
  _background = colour;
  queue_draw();
}

void AppViewWidget::setRoot(Gtk::Widget* root) {
  if (_root) remove();
  _root = root;
  if (_root) {
    _root->show();
    add(*_root);
  }
}

void AppViewWidget::on_realize() {
  Gtk::Overlay::on_realize();
  if (_started) return;
  _started = true;
  // The shell registers its services right after realising the view; the
  // app starts once that call has returned.
  Glib::signal_idle().connect_once([this] { _run(); });
}

void AppViewWidget::_run() {
  runEntryPoint(*this, [this] {
    if (auto firstFrame = std::move(_firstFrame)) {
      _firstFrame = nullptr;
      firstFrame();
    }
  });
}

bool AppViewWidget::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  if (!_drawnOnce && _root) {
    _drawnOnce = true;
    logStartStage("first-draw");
  }
  if (_background.get_alpha() > 0) {
    cr->save();
    Gdk::Cairo::set_source_rgba(cr, _background);
    cr->paint();
    cr->restore();
  }
  return Gtk::Overlay::on_draw(cr);
}

GtkWidget* appViewNew(gchar** entryArguments) {
  std::vector<std::string> arguments;
  for (gchar** a = entryArguments; a && *a; ++a) arguments.emplace_back(*a);
  // gtkmm's wrappers must exist before the first gtkmm widget; the shell is
  // a plain GtkApplication, so they are set up here.
  Gtk::Main::init_gtkmm_internals();
  auto* view = Gtk::manage(new AppViewWidget(std::move(arguments)));
  return GTK_WIDGET(view->gobj());
}

namespace {
AppViewWidget* asView(GtkWidget* view) {
  return dynamic_cast<AppViewWidget*>(Glib::wrap(view));
}
}  // namespace

void appViewSetBackgroundColour(GtkWidget* view, const GdkRGBA* colour) {
  if (auto* v = asView(view)) v->setBackgroundColour(Gdk::RGBA(const_cast<GdkRGBA*>(colour), true));
}

void appViewConnectFirstFrame(GtkWidget* view, std::function<void()> callback) {
  if (auto* v = asView(view)) v->connectFirstFrame(std::move(callback));
}

}  // namespace nightdial
