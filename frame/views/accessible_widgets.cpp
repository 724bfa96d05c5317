#include "frame/views/accessible_widgets.h"

#include <gtk/gtk-a11y.h>
#include <gtk/gtk.h>

#include <map>
#include <string>

namespace nightdial {
namespace {

constexpr const char* selectedKey = "nightdial-accessible-selected";
// What `selectedKey` holds: a widget never marked has no value at all.
constexpr gintptr notSelected = 1;
constexpr gintptr selected = 2;

GtkWidget* widgetOf(gpointer accessible) { return gtk_accessible_get_widget(GTK_ACCESSIBLE(accessible)); }

// Whether some scrolled view holds the widget: only then is GTK's own
// answer in doubt.
bool inScrolledView(GtkWidget* widget) { return gtk_widget_get_ancestor(widget, GTK_TYPE_VIEWPORT) != nullptr; }

// Whether any of the widget lies within each scrolled view round it, each
// view's visible part taken from where the view is.
bool withinScrolledViews(GtkWidget* widget) {
  const int width = gtk_widget_get_allocated_width(widget);
  const int height = gtk_widget_get_allocated_height(widget);
  for (GtkWidget* view = gtk_widget_get_ancestor(widget, GTK_TYPE_VIEWPORT); view != nullptr;
       view = gtk_widget_get_ancestor(gtk_widget_get_parent(view), GTK_TYPE_VIEWPORT)) {
    int x = 0;
    int y = 0;
    if (!gtk_widget_translate_coordinates(widget, view, 0, 0, &x, &y)) return false;
    if (x + width <= 0 || y + height <= 0 || x >= gtk_widget_get_allocated_width(view) ||
        y >= gtk_widget_get_allocated_height(view))
      return false;
    if (gtk_widget_get_parent(view) == nullptr) break;
  }
  return true;
}

bool showing(GtkWidget* widget) {
  return gtk_widget_get_visible(widget) && gtk_widget_get_mapped(widget) && gtk_widget_is_drawable(widget) &&
         withinScrolledViews(widget);
}

// Whether the keyboard focus is on a widget inside this one.
bool focusWithin(GtkWidget* widget) {
  GtkWidget* top = gtk_widget_get_toplevel(widget);
  if (!GTK_IS_WINDOW(top)) return false;
  GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(top));
  return focus != nullptr && focus != widget && gtk_widget_is_ancestor(focus, widget) && gtk_widget_has_focus(focus);
}

AtkObjectClass* parentClassOf(AtkObject* object) {
  // Mended types are never derived from again: the parent of the object's
  // class is GTK's own accessible class.
  return ATK_OBJECT_CLASS(g_type_class_peek_parent(G_OBJECT_GET_CLASS(object)));
}

AtkStateSet* refStateSet(AtkObject* object) {
  AtkStateSet* states = parentClassOf(object)->ref_state_set(object);
  GtkWidget* widget = widgetOf(object);
  if (states == nullptr || widget == nullptr) return states;
  if (inScrolledView(widget)) {
    if (showing(widget)) {
      atk_state_set_add_state(states, ATK_STATE_SHOWING);
    } else {
      atk_state_set_remove_state(states, ATK_STATE_SHOWING);
    }
  }
  // A drop-down's inner button is not in the tree; a box's controls are.
  if (GTK_IS_COMBO_BOX(widget) && focusWithin(widget)) atk_state_set_add_state(states, ATK_STATE_FOCUSED);
  const gintptr mark = GPOINTER_TO_INT(g_object_get_data(G_OBJECT(widget), selectedKey));
  if (mark != 0) {
    atk_state_set_add_state(states, ATK_STATE_SELECTABLE);
    if (mark == selected) atk_state_set_add_state(states, ATK_STATE_SELECTED);
  }
  return states;
}

AtkComponentIface* parentComponentOf(AtkComponent* component) {
  return static_cast<AtkComponentIface*>(g_type_interface_peek_parent(ATK_COMPONENT_GET_IFACE(component)));
}

void getExtents(AtkComponent* component, gint* x, gint* y, gint* width, gint* height, AtkCoordType coords) {
  GtkWidget* widget = widgetOf(component);
  AtkComponentIface* parent = parentComponentOf(component);
  if (widget == nullptr || !inScrolledView(widget) || (coords != ATK_XY_SCREEN && coords != ATK_XY_WINDOW)) {
    if (parent->get_extents) parent->get_extents(component, x, y, width, height, coords);
    return;
  }
  *width = gtk_widget_get_allocated_width(widget);
  *height = gtk_widget_get_allocated_height(widget);
  GtkWidget* top = gtk_widget_get_toplevel(widget);
  GdkWindow* window = gtk_widget_get_window(top);
  int inTopX = 0;
  int inTopY = 0;
  // Off screen the way GTK says it: at the lowest integers.
  if (!showing(widget) || window == nullptr || !gtk_widget_translate_coordinates(widget, top, 0, 0, &inTopX, &inTopY)) {
    *x = G_MININT;
    *y = G_MININT;
    return;
  }
  *x = inTopX;
  *y = inTopY;
  if (coords == ATK_XY_SCREEN) {
    int originX = 0;
    int originY = 0;
    gdk_window_get_origin(window, &originX, &originY);
    *x += originX;
    *y += originY;
  }
}

void getPosition(AtkComponent* component, gint* x, gint* y, AtkCoordType coords) {
  gint width = 0;
  gint height = 0;
  getExtents(component, x, y, &width, &height, coords);
}

void componentInit(gpointer iface, gpointer) {
  // The rest of the interface stays GTK's, copied from the parent type.
  auto* component = static_cast<AtkComponentIface*>(iface);
  component->get_extents = getExtents;
  component->get_position = getPosition;
}

void classInit(gpointer klass, gpointer) { ATK_OBJECT_CLASS(klass)->ref_state_set = refStateSet; }

void setMendedAccessibleType(gpointer klass, gpointer data) {
  auto gtkAccessibleType = reinterpret_cast<GType (*)()>(data);
  gtk_widget_class_set_accessible_type(GTK_WIDGET_CLASS(klass), mendedAccessibleType(gtkAccessibleType()));
}

}  // namespace

GType mendedAccessibleType(GType gtkAccessibleType) {
  // Types are made on the UI thread, once for each of GTK's.
  static auto* made = new std::map<GType, GType>();
  if (auto found = made->find(gtkAccessibleType); found != made->end()) return found->second;
  GTypeQuery query;
  g_type_query(gtkAccessibleType, &query);
  GTypeInfo info{};
  info.class_size = static_cast<guint16>(query.class_size);
  info.class_init = classInit;
  info.instance_size = static_cast<guint16>(query.instance_size);
  const std::string name = std::string("NightdialMended") + g_type_name(gtkAccessibleType);
  const GType type = g_type_register_static(gtkAccessibleType, name.c_str(), &info, GTypeFlags(0));
  const GInterfaceInfo component{componentInit, nullptr, nullptr};
  g_type_add_interface_static(type, ATK_TYPE_COMPONENT, &component);
  made->emplace(gtkAccessibleType, type);
  return type;
}

void setAccessibleSelected(Gtk::Widget& widget, bool isSelected) {
  GObject* object = G_OBJECT(widget.gobj());
  const gintptr before = GPOINTER_TO_INT(g_object_get_data(object, selectedKey));
  const gintptr now = isSelected ? selected : notSelected;
  if (before == now) return;
  g_object_set_data(object, selectedKey, GINT_TO_POINTER(now));
  // Only an accessible that exists has anyone to tell.
  if (AtkObject* accessible = gtk_widget_get_accessible(widget.gobj()); accessible && before != 0)
    atk_object_notify_state_change(accessible, ATK_STATE_SELECTED, isSelected);
}

MendedAccessibleClassInit::MendedAccessibleClassInit(GType (*gtkAccessibleType)())
    : Glib::ExtraClassInit(setMendedAccessibleType, reinterpret_cast<void*>(gtkAccessibleType)) {}

AccessibleButton::AccessibleButton()
    : Glib::ObjectBase("NightdialAccessibleButton"), MendedAccessibleClassInit(gtk_button_accessible_get_type) {}

AccessibleBox::AccessibleBox(Gtk::Orientation orientation, int spacing)
    : Glib::ObjectBase("NightdialAccessibleBox"),
      MendedAccessibleClassInit(gtk_container_accessible_get_type),
      Gtk::Box(orientation, spacing) {}

AccessibleEntry::AccessibleEntry()
    : Glib::ObjectBase("NightdialAccessibleEntry"), MendedAccessibleClassInit(gtk_entry_accessible_get_type) {}

AccessibleComboBoxText::AccessibleComboBoxText()
    : Glib::ObjectBase("NightdialAccessibleComboBoxText"),
      MendedAccessibleClassInit(gtk_combo_box_accessible_get_type) {
  // The accessible says FOCUSED while the inner button has the focus; it
  // tells of the change as the focus comes and goes.
  signal_set_focus_child().connect([this](Gtk::Widget* inner) {
    if (AtkObject* accessible = gtk_widget_get_accessible(GTK_WIDGET(gobj())))
      atk_object_notify_state_change(accessible, ATK_STATE_FOCUSED, inner != nullptr);
  });
}

}  // namespace nightdial
