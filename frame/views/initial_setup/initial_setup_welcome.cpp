#include "frame/views/initial_setup/initial_setup_welcome.h"

#include <gtkmm.h>

#include <cmath>

#include "frame/services/initial_setup/initial_setup_texts.h"
#include "frame/views/icons/material_icon.h"
#include "frame/views/initial_setup/initial_setup_style.h"
#include "frame/views/msg_box.h"
#include "frame/views/selectable_label.h"
#include "frame/views/theme/theme_style_sheet.h"

namespace nightdial {
namespace {

constexpr int circleSize = 60;
constexpr int circleIconSize = 36;

// The green circle with its white icon.
class WelcomeBadge final : public Gtk::DrawingArea {
 public:
  // The size request is a minimum; centring keeps the badge from being stretched across the
  // column.
  explicit WelcomeBadge(std::string icon) : _icon(std::move(icon)) {
    set_size_request(circleSize, circleSize);
    set_halign(Gtk::ALIGN_CENTER);
  }

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override {
    const double side = std::min(get_allocated_width(), get_allocated_height());
    const double cx = get_allocated_width() / 2.0;
    const double cy = get_allocated_height() / 2.0;
    const Gdk::RGBA green = styleClassColour(*this, setupStyle::welcomeCircle);
    cr->arc(cx, cy, side / 2.0, 0, 2 * M_PI);
    cr->set_source_rgba(green.get_red(), green.get_green(), green.get_blue(), green.get_alpha());
    cr->fill();
    cr->save();
    cr->translate(cx - circleIconSize / 2.0, cy - circleIconSize / 2.0);
    drawMaterialIcon(cr, _icon, circleIconSize, styleClassColour(*this, setupStyle::welcomeIcon),
                     get_pango_context());
    cr->restore();
    return true;
  }

 private:
  std::string _icon;
};

Gtk::Label* titleLine(const std::string& text) {
  auto* label = Gtk::make_managed<Gtk::Label>(text);
  label->set_justify(Gtk::JUSTIFY_CENTER);
  label->set_halign(Gtk::ALIGN_CENTER);
  label->set_line_wrap(true);
  // Breaks between words where it can and inside a word only when the word alone is too wide, as a
  // long app name may be.
  label->set_line_wrap_mode(Pango::WRAP_WORD_CHAR);
  Pango::AttrList attributes;
  // Pango counts sizes in 1/1024 of a point, so 25 points is 25600.
  auto size = Pango::Attribute::create_attr_size(25 * PANGO_SCALE);
  // 500 lies between normal (400) and semibold (600).
  auto weight = Pango::Attribute::create_attr_weight(static_cast<Pango::Weight>(500));
  attributes.insert(size);
  attributes.insert(weight);
  label->set_attributes(attributes);
  return label;
}

}  // namespace

Gtk::Widget* initialSetupWelcome(const WidgetContext& context, const std::string& app, const std::string& webId,
                                 bool isUpdate, const std::string& server) {
  auto* block = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  block->set_name("initial-setup-welcome");

  auto* badge = Gtk::make_managed<WelcomeBadge>(isUpdate ? setupStyle::setupIcons::update : setupStyle::setupIcons::setUp);
  badge->get_accessible()->set_name(isUpdate ? "Update" : "Set up");
  block->pack_start(*badge, Gtk::PACK_SHRINK);

  auto* titles = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  titles->set_margin_top(16);
  titles->pack_start(*titleLine(initialSetupTexts::titleLine1), Gtk::PACK_SHRINK);
  titles->pack_start(*titleLine(isUpdate ? initialSetupTexts::updateTitleLine2 : initialSetupTexts::setupTitleLine2),
                     Gtk::PACK_SHRINK);
  titles->pack_start(*titleLine(initialStructureTitleLine3(app)), Gtk::PACK_SHRINK);
  block->pack_start(*titles, Gtk::PACK_SHRINK);

  if (!webId.empty()) {
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
    row->set_halign(Gtk::ALIGN_CENTER);
    row->set_margin_top(16);
    row->pack_start(*Gtk::make_managed<MaterialIcon>(setupStyle::setupIcons::person, 24), Gtk::PACK_SHRINK);
    auto* id = Gtk::make_managed<Gtk::Label>(webId);
    makeSelectable(*id);
    id->set_line_wrap(true);
    id->set_line_wrap_mode(Pango::WRAP_CHAR);
    id->get_style_context()->add_class(setupStyle::webId);
    id->get_accessible()->set_name("WebID " + webId);
    row->pack_start(*id, Gtk::PACK_SHRINK);
    block->pack_start(*row, Gtk::PACK_SHRINK);
  }

  auto* message = buildMsgBox(context, isUpdate ? initialUpdateMsg(app) : initialStructureMsg(app, server));
  message->set_margin_top(24);
  block->pack_start(*message, Gtk::PACK_SHRINK);
  block->show_all();
  return block;
}

}  // namespace nightdial
