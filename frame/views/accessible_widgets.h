#pragma once

#include <glib-object.h>
#include <glibmm/extraclassinit.h>
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/comboboxtext.h>
#include <gtkmm/entry.h>

namespace nightdial {

/// An accessible type derived from GTK's `gtkAccessibleType` (the accessible
/// type of a widget class) that mends three things GTK's own reports wrong
/// or leaves out:
///
/// - Where the widget is, inside a scrolled view. GTK takes the widget's
///   place within the nearest window for its place within the scrolled
///   content, which holds only for a widget straight on the content; inside
///   a container with a window of its own (a markdown tooltip) it reports a
///   widget in plain view as not showing, far off screen, once the view has
///   scrolled, and one scrolled out of view as showing. Here SHOWING and the
///   extents follow the widget's real place in every scrolled view round it.
/// - The focus inside a control made of inner widgets: a drop-down keeps the
///   focus on an inner button that is not in the accessible tree, so that
///   nothing in the tree reported the focus. It reports FOCUSED itself then.
/// - The selected destination of a set of pages: a widget marked with
///   `setAccessibleSelected` is SELECTABLE, and SELECTED while it is the
///   current one.
GType mendedAccessibleType(GType gtkAccessibleType);

/// Marks `widget` (one whose accessible is a mended one) as the selected
/// item of its set, or not, and tells assistive technologies of a change.
void setAccessibleSelected(Gtk::Widget& widget, bool selected);

/// Sets the accessible type of a gtkmm widget class: the mended form of
/// `gtkAccessibleType` (passed as its GType getter).
class MendedAccessibleClassInit : public Glib::ExtraClassInit {
 protected:
  explicit MendedAccessibleClassInit(GType (*gtkAccessibleType)());
};

/// A button whose accessible is mended (see `mendedAccessibleType`).
class AccessibleButton : public MendedAccessibleClassInit, public Gtk::Button {
 public:
  AccessibleButton();
};

/// A box whose accessible is mended (see `mendedAccessibleType`): one that
/// holds controls inside a tooltip's window in a scrolled view, which a
/// reader would otherwise skip with all it holds as not showing.
class AccessibleBox : public MendedAccessibleClassInit, public Gtk::Box {
 public:
  explicit AccessibleBox(Gtk::Orientation orientation = Gtk::ORIENTATION_HORIZONTAL, int spacing = 0);
};

/// A text field whose accessible is mended (see `mendedAccessibleType`).
class AccessibleEntry : public MendedAccessibleClassInit, public Gtk::Entry {
 public:
  AccessibleEntry();
};

/// A drop-down whose accessible is mended (see `mendedAccessibleType`):
/// it reports FOCUSED while its inner button has the focus.
class AccessibleComboBoxText : public MendedAccessibleClassInit, public Gtk::ComboBoxText {
 public:
  AccessibleComboBoxText();
};

}  // namespace nightdial
