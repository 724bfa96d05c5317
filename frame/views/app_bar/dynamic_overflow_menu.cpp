#include "frame/views/app_bar/dynamic_overflow_menu.h"

#include <algorithm>

#include "frame/services/solid_preferences.h"
#include "frame/views/about/solid_about.h"
#include "frame/views/app_bar/solid_about_button.h"
#include "frame/base/solid_app_bar_button_ids.h"
#include "frame/views/icons/material_icon.h"
#include "frame/views/markdown_markup.h"
#include "frame/views/theme/solid_theme_toggle_config.h"
#include "frame/views/theme/solid_theme_toggle_helpers.h"
#include "frame/views/theme/style_classes.h"
#include "platform/desktop_brightness.h"

namespace nightdial {
namespace {

/// The action's position for an id "action_<n>", or none.
std::optional<std::size_t> actionIndex(const std::string& id) {
  const std::string prefix = SolidAppBarButtonIds::actionPrefix;
  if (id.rfind(prefix, 0) != 0 || id.size() == prefix.size()) return std::nullopt;
  const std::string digits = id.substr(prefix.size());
  if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
  // Nine digits are at most 999999999, which fits even a 32-bit unsigned long, so std::stoul
  // cannot throw here. "action_12" gives 12, while "action_" and "action_1x" have already given
  // none.
  if (digits.size() > 9) return std::nullopt;
  return static_cast<std::size_t>(std::stoul(digits));
}

constexpr int entryIconSize = 20;

}  // namespace

DynamicOverflowMenu::DynamicOverflowMenu(SolidAppBarConfig config, ThemeMode themeMode,
                                         std::function<void()> onToggleTheme, SolidAboutConfig aboutConfig)
    : _config(std::move(config)),
      _themeMode(themeMode),
      _onToggleTheme(std::move(onToggleTheme)),
      _aboutConfig(std::move(aboutConfig)) {
  set_relief(Gtk::RELIEF_NONE);
  get_style_context()->add_class("image-button");
  add(*Gtk::manage(new MaterialIcon("more_vert", 24)));
  get_accessible()->set_name("More");
  set_tooltip_text("More");
  set_valign(Gtk::ALIGN_CENTER);
  signal_clicked().connect([this] { open(); });
  _popover = Gtk::manage(new Gtk::Popover(*this));
  _popover->set_position(Gtk::POS_BOTTOM);
  show_all();
}

DynamicOverflowMenu::~DynamicOverflowMenu() = default;

std::string DynamicOverflowMenu::themeEntryText(ThemeMode mode) {
  switch (mode) {
    case ThemeMode::dark: return "Switch to Light Mode";
    case ThemeMode::light: return "Switch to Dark Mode";
    case ThemeMode::system: break;
  }
  // In system mode the text depends on what the desktop shows at this moment, so it can differ
  // from one opening to the next.
  return desktopBrightness().brightness() == Brightness::light ? "Switch to Dark Mode" : "Switch to Light Mode";
}

std::string DynamicOverflowMenu::actionEntryText(const std::string& label) {
  // The label is the action's markdown tooltip, a bold name and a
  // paragraph; a menu entry shows the name.
  const std::string plain = markdownPlainText(label);
  const auto start = plain.find_first_not_of(" \t\n");
  if (start == std::string::npos) return "";
  const auto end = plain.find('\n', start);
  std::string line = plain.substr(start, end == std::string::npos ? std::string::npos : end - start);
  while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.pop_back();
  return line;
}

std::vector<DynamicOverflowMenu::Entry> DynamicOverflowMenu::entries() const {
  // Sorted as a copy, so the stored list keeps its own sequence. The sort is stable: items with
  // equal orders stay as they are stored.
  auto items = solidPreferencesNotifier().config().appBarActions;
  std::stable_sort(items.begin(), items.end(), [](const auto& a, const auto& b) { return a.order < b.order; });
  std::vector<Entry> out;
  for (const auto& item : items) {
    if (!item.isVisible || !item.showInOverflow) continue;
    if (item.id == SolidAppBarButtonIds::themeToggle) {
      out.push_back({item.id, themeEntryText(_themeMode)});
    } else if (item.id == SolidAppBarButtonIds::about) {
      out.push_back({item.id, "About"});
    } else if (auto n = actionIndex(item.id); n && *n < _config.actions.size()) {
      // An id beyond the app's list, such as "action_5" with three actions, never gets here and so
      // has no entry. entryIcon() relies on that.
      out.push_back({item.id, actionEntryText(item.label)});
    }
  }
  return out;
}

// `id` must come from entries(): past the two fixed ids, the position is used without a further
// test for none.
Gtk::Widget* DynamicOverflowMenu::entryIcon(const std::string& id) const {
  if (id == SolidAppBarButtonIds::themeToggle) {
    if (SolidThemeToggleHelpers::getNextThemeMode(_themeMode) == ThemeMode::system)
      return SolidThemeToggleHelpers::buildSystemModeIcon();
    const auto& modes = solidPreferencesNotifier().config().themeModeConfig;
    return Gtk::manage(new MaterialIcon(SolidThemeToggleConfig::getNextIcon(_themeMode, modes), entryIconSize));
  }
  if (id == SolidAppBarButtonIds::about) return Gtk::manage(new MaterialIcon(SolidAppBarButtonIds::aboutIcon, entryIconSize));
  const auto n = actionIndex(id);
  return Gtk::manage(new MaterialIcon(_config.actions.at(*n).icon, entryIconSize));
}

void DynamicOverflowMenu::open() {
  // These pointers refer to buttons inside the old column, so they are dropped before the column
  // goes. The cast on the next line reaches the container's remove(), which the popover's own base
  // class hides with one that takes no argument.
  _entryButtons.clear();
  if (_column) static_cast<Gtk::Container*>(_popover)->remove(*_column);  // destroys the old entries
  auto* column = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL));
  _column = column;
  column->set_border_width(4);
  for (const auto& entry : entries()) {
    auto* button = Gtk::manage(new Gtk::Button());
    button->set_relief(Gtk::RELIEF_NONE);
    button->set_size_request(-1, 48);
    button->get_style_context()->add_class(styleClass::overflowEntry);
    auto* row = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 8));
    row->pack_start(*entryIcon(entry.id), false, false);
    auto* label = Gtk::manage(new Gtk::Label(entry.text));
    label->set_xalign(0);
    row->pack_start(*label, true, true);
    button->add(*row);
    button->get_accessible()->set_name(entry.text);
    // The id is captured by value because `entry` belongs to a temporary list that is gone once
    // the loop ends.
    button->signal_clicked().connect([this, id = entry.id] { choose(id); });
    column->pack_start(*button, false, false);
    _entryButtons.push_back(button);
  }
  _popover->add(*column);
  column->show_all();
  _popover->popup();
  if (!_entryButtons.empty()) _entryButtons.front()->grab_focus();
}

void DynamicOverflowMenu::choose(const std::string& id) {
  if (_popover) _popover->popdown();
  if (id == SolidAppBarButtonIds::themeToggle) {
    // A local copy keeps the callback alive while it runs, even if the theme change rebuilds the
    // bar and destroys this menu. The action callback below is copied for the same reason.
    auto toggle = _onToggleTheme;
    if (toggle) toggle();
  } else if (id == SolidAppBarButtonIds::about) {
    SolidAbout::showDefaultAboutDialog(*this, _aboutConfig);
  } else if (auto n = actionIndex(id); n && *n < _config.actions.size()) {
    auto onPressed = _config.actions[*n].onPressed;
    if (onPressed) onPressed(*this);
  }
}

}  // namespace nightdial
