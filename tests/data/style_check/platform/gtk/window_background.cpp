// A window manager painting the colour its caller names.
GtkCssProvider* background = gtk_css_provider_new();
