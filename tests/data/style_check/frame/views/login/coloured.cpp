// A screen with colours of its own.
void paint() {
  setColour(argb(0xFFB2FF59));
  loadCss("color: #9e9e9e;");
  auto provider = Gtk::CssProvider::create();
  provider->load_from_data("* { box-shadow: 0 2px 4px rgba(0,0,0,0.3); }");
  // A link as written in markdown: "&#169;" is an entity, not a colour.
  const int mask = 0xFF;
  const long big = 0x1234567890;
}
