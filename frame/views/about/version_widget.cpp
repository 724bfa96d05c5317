#include "frame/views/about/version_widget.h"

#include <cmath>

#include "frame/services/version/changelog_date.h"
#include "frame/services/version/version_check_session.h"
#include "frame/views/about/changelog_dialog.h"
#include "frame/views/markdown_tooltip.h"
#include "frame/views/theme/about_style.h"
#include "frame/views/theme/theme_style_sheet.h"

namespace nightdial {

VersionWidget::VersionWidget(std::string version, std::string changelogUrl)
    : VersionWidget(std::make_shared<VersionCheckSession>(std::move(version), std::move(changelogUrl))) {}

VersionWidget::VersionWidget(std::shared_ptr<VersionCheckSession> session)
    : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 0), _session(std::move(session)) {
  // An ellipsized label can shrink below its text's width, so a long version does not widen the
  // layout.
  _label.set_ellipsize(Pango::ELLIPSIZE_END);
  _label.set_xalign(0.5);
  _button.add(_label);
  _button.set_relief(Gtk::RELIEF_NONE);
  _button.set_valign(Gtk::ALIGN_CENTER);
  // The button's own input window takes the pointer; the hand shows there.
  _button.signal_realize().connect(
      [this] {
        // Connected to run after the default realize handler, which creates this window; before
        // that there is nothing to set a cursor on.
        if (GdkWindow* window = gtk_button_get_event_window(_button.gobj()))
          gdk_window_set_cursor(window, Gdk::Cursor::create(get_display(), "pointer")->gobj());
      },
      true);
  // The changelog is read at the click, so the dialog gets what the session holds then, not what
  // it held when the label was made.
  _button.signal_clicked().connect(
      [this] { showChangelogDialog(*this, _session->result().changelog, _session->changelogUrl()); });
  _tooltip = Gtk::make_managed<MarkdownTooltip>(_button, "");
  _tooltip->set_valign(Gtk::ALIGN_CENTER);
  pack_start(*_tooltip, true, true);
  // refresh() writes to _tooltip, so it must come after the tooltip is made. It shows a result the
  // session may already hold, as no notice has reached this widget yet.
  refresh();
  show_all();
  _subscription = _session->listen([this] { refresh(); });
}

// Members are destroyed in reverse order of declaration: _subscription goes first, while the
// label, button and session that refresh() uses still exist.
VersionWidget::~VersionWidget() = default;

// The date appears only for the statuses current and outdated, and only if there is one: an empty
// date gives plain "Version 0.1.0", and an unknown status ignores the date.
std::string VersionWidget::labelText(const std::string& version, VersionStatus status, const std::string& date) {
  const bool dated = (status == VersionStatus::current || status == VersionStatus::outdated) && !date.empty();
  return "Version " + version + (dated ? " - " + formatChangelogDate(date) : std::string());
}

std::string VersionWidget::tooltipText(const std::string& version, VersionStatus status, const std::string& latest) {
  const std::string head = "\n    **Version " + version + "**\n\n    ";
  if (status == VersionStatus::checking) {
    // Nothing is known, and there is nothing to show on a tap, until the
    // changelog has answered.
    return head + "Checking the CHANGELOG from the app\n    repository for a newer version\u2026\n\n    ";
  }
  if (status == VersionStatus::unknown) {
    return head +
           "The CHANGELOG could not be checked, so it is not known whether a newer version is available. Check "
           "your network connection, or the changelog location this app is configured with." +
           " " + tapHint + "\n\n    ";
  }
  const std::string verdict = status == VersionStatus::outdated
                                  ? "there is a new version available " + latest +
                                        ". You should consider updating to the latest version."
                                  : std::string("this is the latest version available.");
  return head + "According to the CHANGELOG from the app\n    repository " + verdict + " " + tapHint + "\n\n    ";
}

const char* VersionWidget::colourClassOf(VersionStatus status) {
  // A newer version is the one state that asks the user to act.
  switch (status) {
    case VersionStatus::checking:
      return aboutClass::versionChecking;
    case VersionStatus::outdated:
      return aboutClass::versionOutdated;
    case VersionStatus::current:
    case VersionStatus::unknown:
      break;
  }
  return aboutClass::versionCurrent;
}

VersionStatus VersionWidget::status() const { return _session->result().status; }

const VersionCheckResult& VersionWidget::result() const { return _session->result(); }

void VersionWidget::refresh() {
  const VersionCheckResult& result = _session->result();
  const std::string& version = _session->version();
  const std::string text = labelText(version, result.status, result.date);
  _label.set_text(text);
  const Gdk::RGBA colour = styleClassColour(_label, colourClassOf(result.status));
  const auto channel = [](double value) { return static_cast<guint16>(std::lround(value * 0xFFFF)); };
  Pango::AttrList attributes;
  auto size = Pango::Attribute::create_attr_size(16 * PANGO_SCALE);
  auto weight = Pango::Attribute::create_attr_weight(result.status == VersionStatus::outdated ? Pango::WEIGHT_BOLD
                                                                                                 : Pango::WEIGHT_NORMAL);
  auto foreground = Pango::Attribute::create_attr_foreground(channel(colour.get_red()), channel(colour.get_green()),
                                                              channel(colour.get_blue()));
  attributes.insert(size);
  attributes.insert(weight);
  attributes.insert(foreground);
  _label.set_attributes(attributes);
  _button.get_accessible()->set_name(text);
  _tooltip->setMessage(tooltipText(version, result.status, result.latestVersion));
}

}  // namespace nightdial
