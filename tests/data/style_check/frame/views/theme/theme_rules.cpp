// The theme may name colours and load style sheets.
const unsigned primary = 0xFF37618E;
const char* rule = "button { color: #37618e; box-shadow: rgba(0,0,0,0.3); }";
auto provider = Gtk::CssProvider::create();
