#pragma once

#include <gtkmm/stack.h>

#include <functional>
#include <memory>
#include <vector>

namespace nightdial {

/// Why a page leaves its navigator.
enum class PageRemoval {
  /// Popped: the page below shows again.
  popped,
  /// Replaced by a page pushed in its place.
  replaced,
  /// The navigator itself goes (its window is closed or the program ends):
  /// nothing is left to show, so a page keeps what it stored and restores
  /// nothing.
  closing,
};

/// One page of a Navigator. The page owns its widget. While the page is on
/// top the keyboard focus is inside it, so that its widget sees the keys
/// that its controls leave: on its first control, or, on a page without
/// any control, on the widget itself.
class Page {
 public:
  virtual ~Page() = default;
  virtual Gtk::Widget& widget() = 0;
  /// The page became the top page: when pushed, and again when the page
  /// above it was popped.
  virtual void onShown() {}
  /// The page left the navigator for the reason given. It is destroyed
  /// right after.
  virtual void onRemoved(PageRemoval reason) { (void)reason; }
};

/// The window's stack of pages in a Gtk::Stack; only the top page shows, and
/// pages switch at once, without a transition.
class Navigator {
 public:
  /// Run when the page it was pushed with is popped.
  using OnPopped = std::function<void()>;

  Navigator();
  /// Removes every page, the top one first, as closing.
  ~Navigator();
  Navigator(const Navigator&) = delete;
  Navigator& operator=(const Navigator&) = delete;

  /// The widget to put into the window.
  Gtk::Stack& widget() { return _stack; }

  /// Shows `page` above the others and gives it the keyboard focus (its
  /// first control; the page itself only when it holds none). While
  /// the navigator is being destroyed, pushes and pops do nothing.
  void push(std::unique_ptr<Page> page, OnPopped onPopped = {});
  /// Removes the top page and shows the one below it. The last page is
  /// never popped (the window would be left empty); answers whether a page
  /// was popped.
  bool pop();
  /// More than one page.
  bool canPop() const { return _pages.size() > 1; }
  /// Removes the top page (without running its popped callback) and shows
  /// `page` in its place.
  void pushReplacement(std::unique_ptr<Page> page, OnPopped onPopped = {});
  /// Shows `page` as the only page: every page below it is removed too, the
  /// top one first, as replaced (without their popped callbacks).
  void replaceAll(std::unique_ptr<Page> page);

  /// The top page, or none.
  Page* top() const { return _pages.empty() ? nullptr : _pages.back().page.get(); }
  std::size_t depth() const { return _pages.size(); }

  /// The navigator that holds `widget` (a page's widget or anything inside
  /// it), or none.
  static Navigator* of(Gtk::Widget& widget);

 private:
  struct Unref {
    void operator()(GtkWidget* widget) const { g_object_unref(widget); }
  };
  struct Entry {
    std::unique_ptr<Page> page;
    OnPopped onPopped;
    /// The control that had the focus when a page was pushed over this one.
    std::unique_ptr<GtkWidget, Unref> lastFocus{};
  };

  void add(Entry entry);
  void showTop();
  /// Puts the keyboard focus into the top page: the control it had when it
  /// was covered, else its first control, else the page itself when it has
  /// no control at all.
  void focusTop();
  void rememberFocus();
  static bool holdsControl(Gtk::Widget& widget);
  void remove(Entry& entry, PageRemoval reason);

  Gtk::Stack _stack;
  std::vector<Entry> _pages;
  bool _closing = false;
  sigc::connection _pendingFocus;
};

}  // namespace nightdial
