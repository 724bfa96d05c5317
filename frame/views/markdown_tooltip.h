#pragma once

#include <gtkmm/eventbox.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "platform/timer.h"

namespace Gtk {
class GestureMultiPress;
class Label;
class Window;
}  // namespace Gtk

namespace nightdial {

class TooltipLabel;

/// Wraps `child` and explains it with a markdown text in a popup of its own.
/// GTK's tooltips cannot wait a second, hold links or take taps, so this
/// watches the pointer itself: once it has rested on the child for 1 second
/// the text shows beside the child (below it unless told otherwise), inside
/// the monitor's work area. It stays while the pointer is on the child, up
/// to 5 seconds, or on the popup itself; leaving both hides it after a short
/// grace, long enough to move onto the popup to reach a link. A click or a
/// key press on the child hides it, and it comes back only after the
/// pointer has left and rested again. Only one shows at a time in the
/// program. A tap on the popup closes it unless the message holds a
/// markdown link; a tap on a link opens its address with the URL launcher.
/// The plain text is also the child's accessible description, for screen
/// readers.
///
/// It is a container: add the tooltip where the child would go. Like any
/// widget it can be managed (Gtk::make_managed) by the container it is in.
class MarkdownTooltip final : public Gtk::EventBox {
 public:
  MarkdownTooltip(Gtk::Widget& child, std::string message);
  ~MarkdownTooltip() override;

  MarkdownTooltip(const MarkdownTooltip&) = delete;
  MarkdownTooltip& operator=(const MarkdownTooltip&) = delete;

  /// How long the pointer has to rest on the child before the text shows.
  static constexpr std::chrono::milliseconds waitDuration{1000};
  /// How long the text stays at most while the pointer rests on the child.
  static constexpr std::chrono::milliseconds showDuration{5000};
  /// How long the text stays after the pointer has left the child or the
  /// popup, so that the pointer can cross from one to the other.
  static constexpr std::chrono::milliseconds leaveGrace{300};

  /// Where the popup sits, so that it covers nothing the user is reaching
  /// for: below a bar at the top, above a bar at the bottom, to the right
  /// of a rail at the left. When there is no room on that side it takes the
  /// opposite one.
  enum class Placement { below, above, right };
  void setPlacement(Placement placement) { _placement = placement; }
  Placement placement() const { return _placement; }
  /// The text shown for an empty message.
  static constexpr const char* comingSoon = "Tooltip Coming Soon.";

  /// The wrapped widget (null once it has been taken out).
  Gtk::Widget* child() { return get_child(); }
  const std::string& message() const { return _message; }
  /// Changes the text; a shown popup shows the new one.
  void setMessage(std::string message);

  /// The markdown actually shown: the re-flowed message, or the
  /// coming-soon text.
  std::string shownMarkdown() const;
  /// Whether taps on the popup go to its links instead of closing it.
  bool holdsLink() const { return _holdsLink; }

  /// Whether the popup is on screen.
  bool tooltipShown() const;
  /// Shows the popup at once (keyboard help, tests).
  void showTooltip();
  /// Hides the popup and forgets any pending show.
  void hideTooltip();
  /// Whether a click or key press has put the tooltip off until the pointer
  /// leaves the child.
  bool suppressed() const { return _suppressed; }

  /// The popup and its text, once the popup was first shown (for tests).
  Gtk::Window* popupWindow() const { return _popup.get(); }
  Gtk::Label* popupLabel() const;
  /// The link addresses of the shown text, in order.
  const std::vector<std::string>& links() const { return _links; }

 private:
  bool onEnter(GdkEventCrossing* event);
  bool onLeave(GdkEventCrossing* event);
  bool onMotion(GdkEventMotion* event);
  void onChildPress();
  bool onWindowKey(GdkEventKey* event);
  void onLimit();
  void startGrace();
  bool onPopupRelease(GdkEventButton* event);
  bool onLinkActivated(const Glib::ustring& uri);
  void armRestTimer();
  void buildPopup();
  void refreshPopup();
  void placePopup();
  void updateAccessibleText();

  std::string _message;
  bool _holdsLink = false;
  Placement _placement = Placement::below;
  bool _hovering = false;
  bool _onPopup = false;
  bool _waitingForRest = false;
  bool _suppressed = false;
  std::vector<std::string> _links;
  std::unique_ptr<Gtk::Window> _popup;
  TooltipLabel* _label = nullptr;
  Gtk::Widget* _panel = nullptr;
  TimerHandle _restTimer;
  TimerHandle _graceTimer;
  TimerHandle _limitTimer;
  sigc::connection _windowKeys;
  Glib::RefPtr<Gtk::GestureMultiPress> _press;
};

}  // namespace nightdial
