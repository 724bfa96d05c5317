#pragma once

#include <gdkmm/pixbuf.h>

#include <string>

namespace nightdial {

/// Where a picture sits in the crop dialog's square: scaled to cover the
/// square, then zoomed (0.5 to 4) about the square's centre and moved by
/// the pan. A picture larger than the square cannot be moved past its
/// edges; a smaller one stays centred on that axis.
class ProfileCropView {
 public:
  static constexpr double minZoom = 0.5;
  static constexpr double maxZoom = 4;

  ProfileCropView(double square, double imageWidth, double imageHeight);

  double square() const { return _square; }
  double zoom() const { return _zoom; }
  double panX() const { return _panX; }
  double panY() const { return _panY; }

  /// Multiplies the zoom, kept within minZoom..maxZoom.
  void zoomBy(double factor);
  void setZoom(double zoom);
  /// Moves the picture by (dx, dy) square pixels.
  void panBy(double dx, double dy);

  /// The picture's rectangle in square coordinates.
  struct Rect {
    double x, y, width, height;
  };
  Rect imageRect() const;

 private:
  void clampPan();
  double _square;
  double _imageWidth;
  double _imageHeight;
  double _zoom = 1;
  double _panX = 0;
  double _panY = 0;
};

/// Decodes PNG or JPEG bytes (turned upright by their EXIF orientation).
/// Throws Glib::Error (or std::runtime_error) for bytes that are no picture.
Glib::RefPtr<Gdk::Pixbuf> decodeProfilePicture(const std::string& bytes);

/// What the square shows, drawn onto a `size` × `size` canvas with the best
/// filtering and clipped to the inscribed circle, encoded as PNG: the
/// corners outside the circle are transparent.
std::string renderCroppedProfilePicture(const Glib::RefPtr<Gdk::Pixbuf>& picture, const ProfileCropView& view,
                                        int size = 512);

}  // namespace nightdial
