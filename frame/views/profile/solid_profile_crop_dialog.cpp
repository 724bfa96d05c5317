#include "frame/views/profile/solid_profile_crop_dialog.h"

#include <gdk/gdkkeysyms.h>
#include <gdkmm/general.h>

#include <cmath>
#include <numbers>

#include "frame/views/snack_bar.h"
#include "frame/views/theme/theme_style_sheet.h"
#include "platform/log.h"

namespace nightdial {

namespace {

// Set by the constructor and cleared by the destructor, so it still points to a finished dialog
// until the idle deletion has run.
SolidProfileCropDialog* shown = nullptr;

Gtk::Label* heading(const std::string& text, int size) {
  auto* label = Gtk::manage(new Gtk::Label(text));
  label->set_xalign(0);
  Pango::AttrList attributes;
  auto weight = Pango::Attribute::create_attr_weight(Pango::Weight(600));
  // Pango counts font sizes in 1/PANGO_SCALE points: 16 points become 16 × 1024 = 16384.
  auto points = Pango::Attribute::create_attr_size(size * PANGO_SCALE);
  attributes.insert(weight);
  attributes.insert(points);
  label->set_attributes(attributes);
  return label;
}

}  // namespace

SolidProfileCropDialog* SolidProfileCropDialog::current() { return shown; }

SolidProfileCropDialog* SolidProfileCropDialog::show(Gtk::Widget& context, const std::string& bytes, Done done) {
  Glib::RefPtr<Gdk::Pixbuf> picture;
  try {
    picture = decodeProfilePicture(bytes);
  } catch (const Glib::Error& e) {
    debugLog("SolidProfileCropDialog", "Crop failed: " + std::string(e.what()));
  } catch (const std::exception& e) {
    debugLog("SolidProfileCropDialog", std::string("Crop failed: ") + e.what());
  }
  if (!picture) {
    showSnackBar(context, "Failed to crop image", SnackBarTone::error);
    if (done) done(std::nullopt);
    return nullptr;
  }
  auto* parent = dynamic_cast<Gtk::Window*>(context.get_toplevel());
  auto* dialog = new SolidProfileCropDialog(parent, picture, std::move(done));
  dialog->present();
  return dialog;
}

// `picture` must not be null. `_picture` is declared before `_view`, so it is already filled when
// the view reads its width and height; swapping the two members would break that.
SolidProfileCropDialog::SolidProfileCropDialog(Gtk::Window* parent, Glib::RefPtr<Gdk::Pixbuf> picture, Done done)
    : Gtk::Dialog("Crop Profile Picture", true),
      _picture(std::move(picture)),
      _view(std::make_unique<ProfileCropView>(square, _picture->get_width(), _picture->get_height())),
      _done(std::move(done)) {
  shown = this;
  if (parent) set_transient_for(*parent);
  set_resizable(false);
  set_type_hint(Gdk::WINDOW_TYPE_HINT_DIALOG);

  _content.set_margin_top(20);
  _content.set_margin_bottom(20);
  _content.set_margin_start(20);
  _content.set_margin_end(20);
  _content.pack_start(*heading("Crop Profile Picture", 16), false, false);

  _area.set_size_request(square, square);
  _area.set_can_focus(true);
  _area.set_margin_top(16);
  _area.set_margin_bottom(8);
  _area.get_accessible()->set_name("Picture to crop: drag or use the arrow keys to move, + and - to zoom");
  // A drawing area gets no button, motion or scroll events unless it asks for them.
  _area.add_events(Gdk::BUTTON_PRESS_MASK | Gdk::BUTTON_RELEASE_MASK | Gdk::POINTER_MOTION_MASK |
                   Gdk::SCROLL_MASK | Gdk::SMOOTH_SCROLL_MASK | Gdk::KEY_PRESS_MASK);
  _area.signal_draw().connect(sigc::mem_fun(*this, &SolidProfileCropDialog::onDraw));
  // `false` puts onKey() ahead of the default handler; the keys it returns true for go no further,
  // so the arrows move the picture and not the focus.
  _area.signal_key_press_event().connect(sigc::mem_fun(*this, &SolidProfileCropDialog::onKey), false);
  _area.signal_scroll_event().connect(sigc::mem_fun(*this, &SolidProfileCropDialog::onScroll));
  _area.signal_button_press_event().connect(sigc::mem_fun(*this, &SolidProfileCropDialog::onPress));
  _area.signal_button_release_event().connect([this](GdkEventButton*) {
    _dragFrom.reset();
    return true;
  });
  _area.signal_motion_notify_event().connect(sigc::mem_fun(*this, &SolidProfileCropDialog::onMotion));
  _content.pack_start(_area, false, false);

  auto* hint = Gtk::manage(new Gtk::Label("Pinch or scroll to zoom, drag to reposition"));
  hint->get_style_context()->add_class("dim-label");
  hint->set_margin_bottom(16);
  _content.pack_start(*hint, false, false);

  auto* buttons = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 8));
  buttons->set_halign(Gtk::ALIGN_END);
  _cancel = Gtk::manage(new Gtk::Button("Cancel"));
  _confirm = Gtk::manage(new Gtk::Button("Confirm"));
  _confirm->get_style_context()->add_class("suggested-action");
  buttons->pack_start(*_cancel, false, false);
  buttons->pack_start(*_confirm, false, false);
  _content.pack_start(*buttons, false, false);
  _cancel->signal_clicked().connect([this] { finish(std::nullopt); });
  _confirm->signal_clicked().connect([this] { confirm(); });

  _root.add(_content);
  get_content_area()->pack_start(_root, true, true);
  // GTK turns Escape and the window's close button into a response. The dialog's own buttons are
  // plain ones that send none, so any response counts as a cancel.
  signal_response().connect([this](int) { finish(std::nullopt); });
  show_all();
  _area.grab_focus();
}

SolidProfileCropDialog::~SolidProfileCropDialog() {
  if (shown == this) shown = nullptr;
}

bool SolidProfileCropDialog::onDraw(const Cairo::RefPtr<Cairo::Context>& cr) {
  const auto rect = _view->imageRect();
  cr->save();
  cr->rectangle(0, 0, square, square);
  cr->clip();
  cr->translate(rect.x, rect.y);
  cr->scale(rect.width / _picture->get_width(), rect.height / _picture->get_height());
  Gdk::Cairo::set_source_pixbuf(cr, _picture, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr->cobj()), CAIRO_FILTER_GOOD);
  cr->paint();
  cr->restore();

  // The scrim outside the circle, then the circle's outline.
  const double half = square / 2.0;
  const auto scrim = themeRoleColour(_content, "scrim");
  cr->set_fill_rule(Cairo::FILL_RULE_EVEN_ODD);
  cr->rectangle(0, 0, square, square);
  cr->arc(half, half, half, 0, 2 * std::numbers::pi);
  cr->set_source_rgba(scrim.get_red(), scrim.get_green(), scrim.get_blue(), 0.55);
  cr->fill();
  cr->arc(half, half, half - 0.75, 0, 2 * std::numbers::pi);
  cr->set_source_rgba(1, 1, 1, 0.8);
  cr->set_line_width(1.5);
  cr->stroke();
  if (_area.has_focus()) {
    // The keyboard focus: a ring just inside the square.
    const auto primary = themeRoleColour(_content, "primary");
    cr->rectangle(1, 1, square - 2, square - 2);
    cr->set_source_rgba(primary.get_red(), primary.get_green(), primary.get_blue(), 1);
    cr->set_line_width(2);
    cr->stroke();
  }
  return true;
}

bool SolidProfileCropDialog::onKey(GdkEventKey* event) {
  if (_working) return false;
  switch (event->keyval) {
    case GDK_KEY_Left: _view->panBy(-keyStep, 0); break;
    case GDK_KEY_Right: _view->panBy(keyStep, 0); break;
    case GDK_KEY_Up: _view->panBy(0, -keyStep); break;
    case GDK_KEY_Down: _view->panBy(0, keyStep); break;
    case GDK_KEY_plus:
    // On many layouts + is the shifted = key, so = zooms in without Shift.
    case GDK_KEY_equal:
    case GDK_KEY_KP_Add: _view->zoomBy(zoomStep); break;
    case GDK_KEY_minus:
    case GDK_KEY_KP_Subtract: _view->zoomBy(1 / zoomStep); break;
    // Unhandled keys go on to GTK, which needs Tab for the focus and Escape for closing.
    default: return false;
  }
  _area.queue_draw();
  return true;
}

bool SolidProfileCropDialog::onScroll(GdkEventScroll* event) {
  double dy = 0;
  if (event->direction == GDK_SCROLL_UP) dy = -1;
  else if (event->direction == GDK_SCROLL_DOWN) dy = 1;
  else if (event->direction == GDK_SCROLL_SMOOTH) dy = event->delta_y;
  if (dy == 0) return false;
  // Scrolling up gives dy = -1 and a factor of 1.1. Smooth deltas may be fractions: two of 0.5
  // give 1.1^-0.5 twice, the same as one full step down.
  _view->zoomBy(std::pow(zoomStep, -dy));
  _area.queue_draw();
  return true;
}

bool SolidProfileCropDialog::onPress(GdkEventButton* event) {
  _area.grab_focus();
  if (event->button == 1) _dragFrom = std::make_pair(event->x, event->y);
  return true;
}

bool SolidProfileCropDialog::onMotion(GdkEventMotion* event) {
  if (!_dragFrom || _working) return false;
  _view->panBy(event->x - _dragFrom->first, event->y - _dragFrom->second);
  // The start moves along with the pointer, so each event pans only by what is new: from 100 to
  // 110 and then 125 pans 10 and 15. With a fixed start the second pan would be 25.
  _dragFrom = std::make_pair(event->x, event->y);
  _area.queue_draw();
  return true;
}

void SolidProfileCropDialog::confirm() {
  if (_working) return;
  _working = true;
  _confirm->set_sensitive(false);
  _cancel->set_sensitive(false);
  try {
    finish(renderCroppedProfilePicture(_picture, *_view));
    return;
  } catch (const std::exception& e) {
    debugLog("SolidProfileCropDialog", std::string("Crop failed: ") + e.what());
  }
  _working = false;
  _confirm->set_sensitive(true);
  _cancel->set_sensitive(true);
  showSnackBar(_content, "Failed to crop image", SnackBarTone::error);
}

void SolidProfileCropDialog::finish(std::optional<std::string> png) {
  if (!_done) return;
  // Taking the callback out first makes a second call return at the check above, so the callback
  // runs once and only one deletion is queued. The explicit null is needed because a moved-from
  // std::function has no specified state.
  auto done = std::move(_done);
  _done = nullptr;
  hide();
  done(std::move(png));
  // Deleted once the handler that called this has returned.
  Glib::signal_idle().connect_once([this] { delete this; });
}

}  // namespace nightdial
