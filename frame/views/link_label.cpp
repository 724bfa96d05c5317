#include "frame/views/link_label.h"

#include <gtkmm/label.h>

#include <string>
#include <string_view>

namespace nightdial {
namespace {

constexpr const char* hookedKey = "nightdial-link-label";

// Names a link's accessible after the text the link shows in its label.
void nameLink(GtkLabel* label, AtkObject* child) {
  if (child == nullptr || !ATK_IS_HYPERLINK_IMPL(child)) return;
  AtkHyperlink* link = atk_hyperlink_impl_get_hyperlink(ATK_HYPERLINK_IMPL(child));
  if (link == nullptr) return;
  // GTK gives the link's ends as byte offsets into the label's text.
  const std::string_view text = gtk_label_get_text(label);
  const gint start = atk_hyperlink_get_start_index(link);
  const gint end = atk_hyperlink_get_end_index(link);
  if (start >= 0 && start < end && static_cast<std::size_t>(end) <= text.size()) {
    const std::string words(text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start)));
    if (g_utf8_validate(words.data(), static_cast<gssize>(words.size()), nullptr))
      atk_object_set_name(child, words.c_str());
  }
  g_object_unref(link);
}

// GTK makes a label's links anew whenever it parses its text again (a new
// text, or the label put on a screen): each is named as it comes.
void linkAdded(AtkObject*, guint, gpointer child, gpointer label) {
  nameLink(GTK_LABEL(label), ATK_OBJECT(child));
}

void dropLinks(GtkWidget* widget, gpointer) {
  // This runs before GTK's own handler, which detaches the accessible.
  // Each link's accessible is said to be gone, so that the accessibility
  // bridge stops serving it even while a reader still holds it; with no
  // text the label has no links, and its accessible lets theirs go.
  AtkObject* accessible = gtk_widget_get_accessible(widget);
  const gint count = accessible ? atk_object_get_n_accessible_children(accessible) : 0;
  for (gint i = 0; i < count; ++i) {
    AtkObject* child = atk_object_ref_accessible_child(accessible, i);
    if (child == nullptr) continue;
    if (ATK_IS_HYPERLINK_IMPL(child)) atk_object_notify_state_change(child, ATK_STATE_DEFUNCT, TRUE);
    g_object_unref(child);
  }
  gtk_label_set_text(GTK_LABEL(widget), "");
}

}  // namespace

void setLinkMarkup(Gtk::Label& label, const std::string& markup) {
  GtkLabel* raw = label.gobj();
  AtkObject* accessible = gtk_widget_get_accessible(GTK_WIDGET(raw));
  if (g_object_get_data(G_OBJECT(raw), hookedKey) == nullptr) {
    g_object_set_data(G_OBJECT(raw), hookedKey, GINT_TO_POINTER(1));
    g_signal_connect(raw, "destroy", G_CALLBACK(dropLinks), nullptr);
    if (accessible) g_signal_connect(accessible, "children-changed::add", G_CALLBACK(linkAdded), raw);
  }
  label.set_markup(markup);
  // The links the accessible already holds (made with it, without a word).
  const gint count = accessible ? atk_object_get_n_accessible_children(accessible) : 0;
  for (gint i = 0; i < count; ++i) {
    AtkObject* child = atk_object_ref_accessible_child(accessible, i);
    nameLink(raw, child);
    if (child) g_object_unref(child);
  }
}

}  // namespace nightdial
