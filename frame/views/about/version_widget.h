#pragma once

#include <gtkmm.h>

#include <memory>
#include <string>

#include "frame/services/version/version_status.h"
#include "platform/notifier.h"

namespace nightdial {

class MarkdownTooltip;
class VersionCheckSession;

/// The version label: "Version " and the running version, after a check
/// against the app's published changelog also its date there ("Version
/// 0.1.0 - 20 Dec 2026"). Grey while checking, blue when it is the latest,
/// red and bold when a newer version is listed, blue again when the check
/// failed; its markdown tooltip says which. Each label checks once, when it
/// is made. A press (pointer, Enter or Space) opens the changelog. It never
/// grows wider than the space it is given: the text is cut with an ellipsis.
class VersionWidget : public Gtk::Box {
 public:
  static constexpr const char* tapHint = "**Tap** on the **Version** string to view the app's CHANGELOG.";

  VersionWidget(std::string version, std::string changelogUrl);
  /// A label that shows `session`'s check (started by whoever made it).
  explicit VersionWidget(std::shared_ptr<VersionCheckSession> session);
  ~VersionWidget() override;

  VersionWidget(const VersionWidget&) = delete;
  VersionWidget& operator=(const VersionWidget&) = delete;

  /// The label's text for a state.
  static std::string labelText(const std::string& version, VersionStatus status, const std::string& date);
  /// The tooltip for a state.
  static std::string tooltipText(const std::string& version, VersionStatus status, const std::string& latest);
  /// The style class whose colour the text takes for a status.
  static const char* colourClassOf(VersionStatus status);

  VersionStatus status() const;
  const VersionCheckResult& result() const;
  const std::shared_ptr<VersionCheckSession>& session() const { return _session; }
  Gtk::Button& button() { return _button; }
  Gtk::Label& label() { return _label; }
  MarkdownTooltip& tooltip() const { return *_tooltip; }

 private:
  void refresh();

  std::shared_ptr<VersionCheckSession> _session;
  Gtk::Button _button;
  Gtk::Label _label;
  MarkdownTooltip* _tooltip = nullptr;
  Subscription _subscription;
};

}  // namespace nightdial
