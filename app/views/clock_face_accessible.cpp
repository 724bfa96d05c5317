/*
 * Puts a clock face into words and serves them to assistive technologies through a GTK widget
 * accessible that implements AtkText. No text is kept here: callbacks that need it go from the
 * accessible to its widget and ask for `liveText`, so two calls in a row may see different
 * seconds. Offsets count characters, not bytes.
 */
#include "app/views/clock_face_accessible.h"

#include <gtk/gtk-a11y.h>
#include <gtkmm/widget.h>

#include "app/utils/time_format.h"

namespace nightdial {

std::string describeClockFace(const WallTime& time, const ClockFaceContent& content, bool second) {
  std::string words;
  if (content.analog || content.digital) words = formatTime(time, second, content.hour24);
  if (content.date) {
    // The separator is added only after a time, so a date alone has no leading comma. With no part
    // chosen the result is empty.
    if (!words.empty()) words += ", ";
    words += formatDate(time);
  }
  return words;
}

namespace {

struct ClockFaceAccessible {
  // The parent struct must come first, because GObject uses one pointer for both types.
  GtkWidgetAccessible parent;
};

struct ClockFaceAccessibleClass {
  GtkWidgetAccessibleClass parentClass;
};

SpokenClockFace* spokenFace(AtkText* text) {
  GtkWidget* widget = gtk_accessible_get_widget(GTK_ACCESSIBLE(text));
  if (!widget) return nullptr;  // the widget is gone
  // A widget of another kind gives null as well, which `liveText` turns into an empty string.
  return dynamic_cast<SpokenClockFace*>(Glib::wrap(widget));
}

std::string liveText(AtkText* text) {
  SpokenClockFace* face = spokenFace(text);
  return face ? face->liveText() : std::string();
}

gchar* getText(AtkText* text, gint start, gint end) {
  const std::string all = liveText(text);
  const glong count = g_utf8_strlen(all.c_str(), -1);
  if (start < 0) start = 0;
  // A negative end means the end of the text. With 8 characters, 5 to -1 becomes 5 to 8, and 12 to
  // 20 becomes the empty range 8 to 8.
  if (end < 0 || end > count) end = static_cast<gint>(count);
  if (start > end) start = end;
  // The result is a new allocation that the caller frees, so it outlives `all`.
  return g_utf8_substring(all.c_str(), start, end);
}

gint getCharacterCount(AtkText* text) { return static_cast<gint>(g_utf8_strlen(liveText(text).c_str(), -1)); }

gint getCaretOffset(AtkText*) { return 0; }

gunichar getCharacterAtOffset(AtkText* text, gint offset) {
  const std::string all = liveText(text);
  if (offset < 0 || offset >= g_utf8_strlen(all.c_str(), -1)) return 0;
  return g_utf8_get_char(g_utf8_offset_to_pointer(all.c_str(), offset));
}

// The text is one short line: a character is itself, every larger unit
// (word, sentence, line, paragraph) is read as the whole line, which is
// what a reader should say when asked for "the line" of a clock.
gchar* getStringAtOffset(AtkText* text, gint offset, AtkTextGranularity granularity, gint* startOffset,
                         gint* endOffset) {
  const std::string all = liveText(text);
  const gint count = static_cast<gint>(g_utf8_strlen(all.c_str(), -1));
  gint start = 0;
  gint end = count;
  if (granularity == ATK_TEXT_GRANULARITY_CHAR) {
    // Of 8 characters, offset 2 gives the range 2 to 3, and offset 8 the empty range 8 to 8.
    start = offset < 0 ? 0 : (offset > count ? count : offset);
    end = start < count ? start + 1 : start;
  }
  if (startOffset) *startOffset = start;
  if (endOffset) *endOffset = end;
  return g_utf8_substring(all.c_str(), start, end);
}

gchar* getTextAtOffset(AtkText* text, gint offset, AtkTextBoundary boundary, gint* startOffset, gint* endOffset) {
  return getStringAtOffset(text, offset,
                           boundary == ATK_TEXT_BOUNDARY_CHAR ? ATK_TEXT_GRANULARITY_CHAR : ATK_TEXT_GRANULARITY_LINE,
                           startOffset, endOffset);
}

void textInit(AtkTextIface* iface) {
  iface->get_text = getText;
  iface->get_character_count = getCharacterCount;
  iface->get_caret_offset = getCaretOffset;
  iface->get_character_at_offset = getCharacterAtOffset;
  iface->get_string_at_offset = getStringAtOffset;
  iface->get_text_at_offset = getTextAtOffset;
}

// The macro expects the class and instance init functions under exactly these prefixed names, and
// it defines the parent class pointer used below.
G_DEFINE_TYPE_WITH_CODE(ClockFaceAccessible, clock_face_accessible, GTK_TYPE_WIDGET_ACCESSIBLE,
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_TEXT, textInit))

void clock_face_accessible_initialize(AtkObject* object, gpointer data) {
  // This function replaces the parent's entry, so GTK's own setup runs only because it is called
  // here.
  ATK_OBJECT_CLASS(clock_face_accessible_parent_class)->initialize(object, data);
  atk_object_set_name(object, "Clock");
  atk_object_set_role(object, ATK_ROLE_IMAGE);
  // The widget is told last, when the name and role are already set, as it may set the description
  // at once.
  if (auto* face = dynamic_cast<SpokenClockFace*>(Glib::wrap(GTK_WIDGET(data)))) face->accessibleCreated(object);
}

void clock_face_accessible_class_init(ClockFaceAccessibleClass* klass) {
  ATK_OBJECT_CLASS(klass)->initialize = clock_face_accessible_initialize;
}

void clock_face_accessible_init(ClockFaceAccessible*) {}

}  // namespace

GType clockFaceAccessibleType() { return clock_face_accessible_get_type(); }

}  // namespace nightdial
