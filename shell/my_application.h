#pragma once

#include <gtk/gtk.h>

G_DECLARE_FINAL_TYPE(MyApplication, my_application, MY, APPLICATION, GtkApplication)

/// Creates Nightdial's application object.
MyApplication* my_application_new();

/// The command line without the program name, as handed to the app; NULL
/// until the command line has been handled.
gchar** my_application_get_entry_arguments(MyApplication* self);
