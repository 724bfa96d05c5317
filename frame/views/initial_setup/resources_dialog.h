#pragma once

#include <gtkmm.h>

#include <memory>
#include <string>
#include <vector>

#include "frame/base/widget_context.h"

namespace nightdial {

class ResourceListView;

/// The list of the resources the set-up will create, in a modal card of
/// 600 × 500 (smaller on a smaller window) over the window of the screen
/// that opens it: the title "Resources to be created" with a close button,
/// "Within: " + the folder they are created in, a divider and the list.
/// Escape and the close button close it. One at a time.
class ResourcesDialog final : public Gtk::Window {
 public:
  static constexpr int cardWidth = 600;
  static constexpr int cardHeight = 500;

  /// Opens the dialog over the window of `context`; answers it, or null when
  /// the context's screen is not shown.
  static ResourcesDialog* show(const WidgetContext& context, const std::string& base,
                               const std::vector<std::string>& names);
  /// The dialog open now, if any.
  static ResourcesDialog* current();

  const std::string& base() const { return _base; }
  Gtk::Button& closeButton() { return _close; }
  Gtk::Label& withinLabel() { return _within; }
  ResourceListView& listView() { return *_listView; }
  /// Closes the dialog (it is deleted on the next turn of the main loop).
  void dismiss();

  ~ResourcesDialog() override;

 private:
  ResourcesDialog(Gtk::Window& parent, std::string base, const std::vector<std::string>& names);

  std::string _base;
  Gtk::Box _card{Gtk::ORIENTATION_VERTICAL, 12};
  Gtk::Box _header{Gtk::ORIENTATION_HORIZONTAL, 8};
  Gtk::Label _title;
  Gtk::Button _close;
  Gtk::Label _within;
  Gtk::Separator _divider;
  ResourceListView* _listView = nullptr;
};

}  // namespace nightdial
