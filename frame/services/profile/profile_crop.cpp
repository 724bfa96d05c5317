/*
 * Turns picture bytes into a round PNG. Decoding gives an upright picture, the view works out from
 * a picture's size where it lies in the crop square, and rendering maps that rectangle to output
 * pixels. Zoom and pan changes both end in clampPan, so imageRect describes an allowed position
 * whenever it is drawn.
 */
#include "frame/services/profile/profile_crop.h"

#include <gdk/gdk.h>
#include <cairomm/context.h>
#include <cairomm/surface.h>
#include <gdkmm/pixbufloader.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace nightdial {

// Sizes below 1 are raised to 1, so imageRect never divides by zero.
ProfileCropView::ProfileCropView(double square, double imageWidth, double imageHeight)
    : _square(square), _imageWidth(std::max(imageWidth, 1.0)), _imageHeight(std::max(imageHeight, 1.0)) {}

void ProfileCropView::setZoom(double zoom) {
  _zoom = std::clamp(zoom, minZoom, maxZoom);
  clampPan();
}

void ProfileCropView::zoomBy(double factor) { setZoom(_zoom * factor); }

void ProfileCropView::panBy(double dx, double dy) {
  _panX += dx;
  _panY += dy;
  clampPan();
}

ProfileCropView::Rect ProfileCropView::imageRect() const {
  // The larger ratio makes both sides reach the square: a 400 × 200 picture in a square of 100
  // gets 0.5, so at zoom 1 it is 200 × 100 and starts at x = -50.
  const double cover = std::max(_square / _imageWidth, _square / _imageHeight) * _zoom;
  const double width = _imageWidth * cover;
  const double height = _imageHeight * cover;
  return {(_square - width) / 2 + _panX, (_square - height) / 2 + _panY, width, height};
}

void ProfileCropView::clampPan() {
  const Rect rect = imageRect();
  // Half the overhang is how far the picture can move before its edge enters the square. Without
  // overhang the range is 0 to 0, which puts the pan back to the centre after zooming out.
  const double spareX = std::max(0.0, (rect.width - _square) / 2);
  const double spareY = std::max(0.0, (rect.height - _square) / 2);
  _panX = std::clamp(_panX, -spareX, spareX);
  _panY = std::clamp(_panY, -spareY, spareY);
}

Glib::RefPtr<Gdk::Pixbuf> decodeProfilePicture(const std::string& bytes) {
  auto loader = Gdk::PixbufLoader::create();
  loader->write(reinterpret_cast<const guint8*>(bytes.data()), bytes.size());
  // The loader finishes decoding only on close(), which throws for incomplete data, so the picture
  // is fetched afterwards.
  loader->close();
  auto picture = loader->get_pixbuf();
  if (!picture) throw std::runtime_error("the file holds no picture");
  auto upright = picture->apply_embedded_orientation();
  return upright ? upright : picture;
}

std::string renderCroppedProfilePicture(const Glib::RefPtr<Gdk::Pixbuf>& picture, const ProfileCropView& view,
                                        int size) {
  auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, size, size);
  auto cr = Cairo::Context::create(surface);
  cr->set_operator(Cairo::OPERATOR_CLEAR);
  cr->paint();
  cr->set_operator(Cairo::OPERATOR_OVER);
  cr->arc(size / 2.0, size / 2.0, size / 2.0, 0, 2 * std::numbers::pi);
  cr->clip();

  // Drawing straight at the output scale is the capture at 512 wide and
  // its scaling in one step, so the picture is resampled only once.
  const double factor = size / view.square();
  const auto rect = view.imageRect();
  // The offset is in output pixels, so it must come before the scale, after which one unit is one
  // picture pixel.
  cr->translate(rect.x * factor, rect.y * factor);
  cr->scale(rect.width * factor / picture->get_width(), rect.height * factor / picture->get_height());
  gdk_cairo_set_source_pixbuf(cr->cobj(), picture->gobj(), 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr->cobj()), CAIRO_FILTER_BEST);
  cr->paint();
  surface->flush();

  std::string png;
  surface->write_to_png_stream([&png](const unsigned char* data, unsigned int length) {
    png.append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
  });
  return png;
}

}  // namespace nightdial
