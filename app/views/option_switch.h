#pragma once

#include <gtkmm/box.h>
#include <gtkmm/switch.h>

#include <memory>

#include "app/models/clock_option.h"
#include "app/views/setting_row.h"
#include "platform/notifier.h"

namespace nightdial {

class MarkdownTooltip;

/// The Display page's switch row for one clock choice: the option's label
/// and description, and a switch that shows and sets the option's value in
/// the shared clock choices. While the option is the last clock face left,
/// its switch is greyed out and the row explains why in a tooltip; the row
/// is then still reached by Tab, and the focus shows the explanation.
///
/// Everything shown follows the shared choices: the row refreshes itself
/// whenever they notify.
class OptionSwitch : public Gtk::Box {
 public:
  explicit OptionSwitch(ClockOption option);
  ~OptionSwitch() override;
  OptionSwitch(const OptionSwitch&) = delete;
  OptionSwitch& operator=(const OptionSwitch&) = delete;

  ClockOption option() const { return _option; }
  Gtk::Switch& control() { return _switch; }
  const SettingRow& row() const { return _row; }
  /// The tooltip round the row while the option is the last clock face,
  /// else none.
  MarkdownTooltip* tooltip() const { return _tooltip.get(); }

  /// Why the last clock face cannot be switched off.
  static constexpr const char* keepAClockMessage =
      "\n**Keep a Clock**\n\nThis is the only clock showing. Turn on the other clock first, so there is\n"
      "always a clock on the screen.\n\n";

 private:
  void _refresh();
  void _wrap(bool inTooltip);
  void _onToggled();

  ClockOption _option;
  SettingRow _row;
  Gtk::Switch _switch;
  std::unique_ptr<MarkdownTooltip> _tooltip;
  bool _refreshing = false;
  Subscription _prefs;
};

}  // namespace nightdial
