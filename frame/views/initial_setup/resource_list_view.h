#pragma once

#include <gtkmm.h>

#include <string>
#include <vector>

namespace nightdial {

/// The resources to be created, one row each: an amber folder icon for an
/// entry ending in "/", a blue file icon for any other, then the entry. It
/// scrolls with a classic scroll bar (not an overlay one); the arrow keys move through
/// the rows.
class ResourceListView final : public Gtk::ScrolledWindow {
 public:
  explicit ResourceListView(const std::vector<std::string>& names);

  Gtk::ListBox& list() { return _list; }
  /// The entries as shown, in order.
  const std::vector<std::string>& names() const { return _names; }

 private:
  std::vector<std::string> _names;
  Gtk::ListBox _list;
};

}  // namespace nightdial
