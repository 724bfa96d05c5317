/*
 * Keeps a decoded copy of the profile's avatar and draws it as a round picture, with or without a
 * button around it. A notice from the shared notifier runs refresh(), which decodes the bytes into
 * `_picture` and queues a redraw; onDraw() then passes that pixbuf to paint(), so drawing never
 * decodes. An absent or undecodable avatar leaves `_picture` empty, which paint() takes as the
 * sign to draw the icon.
 */
#include "frame/views/profile/solid_profile_avatar.h"

#include <gdkmm/general.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "frame/services/profile/profile_crop.h"
#include "frame/services/profile/solid_profile_notifier.h"
#include "frame/views/icons/material_icon.h"
#include "frame/views/theme/theme_style_sheet.h"
#include "platform/log.h"

namespace nightdial {

namespace {

void circle(const Cairo::RefPtr<Cairo::Context>& cr, double cx, double cy, double radius) {
  cr->arc(cx, cy, radius, 0, 2 * std::numbers::pi);
}

void setColour(const Cairo::RefPtr<Cairo::Context>& cr, const Gdk::RGBA& colour) {
  cr->set_source_rgba(colour.get_red(), colour.get_green(), colour.get_blue(), colour.get_alpha());
}

}  // namespace

SolidProfileAvatar::SolidProfileAvatar(int size, std::function<void()> onTap, bool showEditBadge)
    : _size(size), _badge(showEditBadge), _onTap(std::move(onTap)) {
  _area.set_size_request(size, size);
  _area.signal_draw().connect(sigc::mem_fun(*this, &SolidProfileAvatar::onDraw));
  if (_onTap) {
    _button = std::make_unique<Gtk::Button>();
    _button->set_relief(Gtk::RELIEF_NONE);
    _button->get_style_context()->add_class("circular");
    _button->get_accessible()->set_name("Profile picture");
    _button->add(_area);
    _button->signal_clicked().connect([this] {
      if (_onTap) _onTap();
    });
    add(*_button);
  } else {
    add(_area);
  }
  set_halign(Gtk::ALIGN_CENTER);
  set_valign(Gtk::ALIGN_CENTER);
  // The listener captures `this`. `_subscription` is the last member declared, so it is destroyed
  // before the area and the picture that refresh() touches.
  _subscription = solidProfileNotifier().listen([this] { refresh(); });
  refresh();
  show_all();
}

void SolidProfileAvatar::refresh() {
  const auto& notifier = solidProfileNotifier();
  // Cleared first, so that neither a removed avatar nor a failed decode leaves the former picture
  // on screen.
  _picture.reset();
  if (notifier.hasAvatar()) {
    try {
      _picture = decodeProfilePicture(*notifier.avatar());
    } catch (const Glib::Error& e) {
      debugLog("SolidProfileAvatar", "the avatar cannot be shown: " + std::string(e.what()));
    } catch (const std::exception& e) {
      debugLog("SolidProfileAvatar", std::string("the avatar cannot be shown: ") + e.what());
    }
  }
  _area.queue_draw();
}

bool SolidProfileAvatar::onDraw(const Cairo::RefPtr<Cairo::Context>& cr) {
  paint(cr, _area, _size, _picture, _badge);
  return true;
}

void SolidProfileAvatar::paint(const Cairo::RefPtr<Cairo::Context>& cr, Gtk::Widget& widget, int size,
                               const Glib::RefPtr<Gdk::Pixbuf>& picture, bool showEditBadge) {
  const double half = size / 2.0;
  cr->save();
  circle(cr, half, half, half);
  cr->clip();
  setColour(cr, themeRoleColour(widget, "primaryContainer"));
  cr->paint();
  if (picture) {
    // The picture covers the circle, centred.
    const double scale = std::max(double(size) / picture->get_width(), double(size) / picture->get_height());
    // For a size of 100 and a 200 × 100 picture the scale is max(0.5, 1) = 1 and the shift is
    // (-50, 0), so 50 units are cut off at each side.
    cr->translate(half - picture->get_width() * scale / 2, half - picture->get_height() * scale / 2);
    cr->scale(scale, scale);
    Gdk::Cairo::set_source_pixbuf(cr, picture, 0, 0);
    // The filter belongs to the source pattern, so it has to be set after the pixbuf has become
    // the source.
    cairo_pattern_set_filter(cairo_get_source(cr->cobj()), CAIRO_FILTER_GOOD);
    cr->paint();
  } else {
    const int iconSize = static_cast<int>(std::lround(size * 0.55));
    auto icon = renderMaterialIcon("person", iconSize, themeRoleColour(widget, "onPrimaryContainer"),
                                   widget.get_scale_factor());
    cr->translate(half - iconSize / 2.0, half - iconSize / 2.0);
    cr->scale(1.0 / widget.get_scale_factor(), 1.0 / widget.get_scale_factor());
    cr->set_source(icon, 0, 0);
    cr->paint();
  }
  // Drops the round clip along with the shift and scale; the badge reaches outside the circle and
  // would be cut by it.
  cr->restore();

  if (showEditBadge) {
    const double iconSize = std::lround(size * 0.22);
    // At a size of 100 the icon is 22 and the radius 11 + 3 + 1.5 = 15.5, so the centre lies at
    // 84.5 and the badge just touches the right and bottom edges.
    const double radius = iconSize / 2 + 3 + 1.5;
    const double cx = size - radius;
    const double cy = size - radius;
    circle(cr, cx, cy, radius);
    setColour(cr, themeRoleColour(widget, "surface"));
    cr->fill();
    circle(cr, cx, cy, radius - 1.5);
    setColour(cr, themeRoleColour(widget, "primary"));
    cr->fill();
    auto camera = renderMaterialIcon("camera_alt", static_cast<int>(iconSize), themeRoleColour(widget, "onPrimary"),
                                     widget.get_scale_factor());
    cr->save();
    cr->translate(cx - iconSize / 2, cy - iconSize / 2);
    cr->scale(1.0 / widget.get_scale_factor(), 1.0 / widget.get_scale_factor());
    cr->set_source(camera, 0, 0);
    cr->paint();
    cr->restore();
  }
}

}  // namespace nightdial
