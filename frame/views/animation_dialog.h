#pragma once

#include <functional>
#include <memory>
#include <string>

#include "frame/base/widget_context.h"

namespace Gtk {
class Button;
class Window;
}  // namespace Gtk

namespace nightdial {

class LoadingAnimation;

/// The open busy dialog, as its opener holds it. Copies share the dialog.
class AnimationDialogHandle {
 public:
  struct State;
  AnimationDialogHandle() = default;
  explicit AnimationDialogHandle(std::shared_ptr<State> state) : _state(std::move(state)) {}

  /// Closes the dialog (the opener's work is done). Does not call
  /// `onCancelled`. Closing a closed dialog does nothing.
  void close() const;
  /// Whether the dialog is still open.
  bool isOpen() const;
  /// Runs `fn` once the dialog has closed, however it closed (at once when
  /// it is already closed).
  void whenClosed(std::function<void()> fn) const;

  /// The dialog's parts, for tests.
  Gtk::Window* window() const;
  Gtk::Button* cancelButton() const;
  LoadingAnimation* animation() const;

 private:
  std::shared_ptr<State> _state;
};

/// Opens a modal busy dialog over the window of `context`: a 200 × 290 box
/// (its content scrolls when it does not fit), centred with an outer space
/// of 50, holding the loading animation for `animationIndex`, `message` in
/// white 20-point type and a raised "Cancel" button. A click outside does
/// not close it. Cancel (or Escape, which is the same action) closes it and
/// then calls `onCancelled`, when given, only if the context's screen is
/// still shown. A dialog that is not `cancellable` has no Cancel button
/// and ignores Escape and the window manager's close: only its opener
/// closes it.
AnimationDialogHandle showAnimationDialog(const WidgetContext& context, int animationIndex, const std::string& message,
                                          std::function<void()> onCancelled = {}, bool cancellable = true);

}  // namespace nightdial
