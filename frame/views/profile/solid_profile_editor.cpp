#include "frame/views/profile/solid_profile_editor.h"

#include <glibmm/fileutils.h>

#include <filesystem>

#include "frame/services/login/solid_login_status_notifier.h"
#include "frame/services/profile/profile_crop.h"
#include "frame/services/profile/solid_profile_service.h"
#include "frame/views/security_key/security_key_prompt.h"
#include "frame/views/file_chooser.h"
#include "frame/views/icons/material_icon.h"
#include "frame/views/profile/solid_profile_avatar.h"
#include "frame/views/profile/solid_profile_crop_dialog.h"
#include "frame/views/snack_bar.h"
#include "platform/log.h"
#include "platform/trim.h"

namespace nightdial {

namespace {

// The editor that is open now, or null. The constructor sets it, and it is cleared as soon as
// closing begins, not when the object is finally deleted.
SolidProfileEditor* shown = nullptr;

// The label comes in by reference so that a caller can pass a member, such as _photoLabel, and
// change its text later. The box and the icon are managed, so the container they are added to owns
// them.
Gtk::Box* iconAndLabel(const std::string& icon, int size, Gtk::Label& label) {
  auto* box = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 6));
  box->pack_start(*Gtk::manage(new MaterialIcon(icon, size)), false, false);
  box->pack_start(label, false, false);
  return box;
}

// Pango counts font sizes in 1/PANGO_SCALE of a point, so 20 points become 20 * 1024 = 20480. With
// points left at 0 no size attribute is added and the label keeps the size of its theme.
void setWeight(Gtk::Label& label, int weight, int points = 0) {
  Pango::AttrList attributes;
  auto w = Pango::Attribute::create_attr_weight(Pango::Weight(weight));
  attributes.insert(w);
  if (points > 0) {
    auto size = Pango::Attribute::create_attr_size(points * PANGO_SCALE);
    attributes.insert(size);
  }
  label.set_attributes(attributes);
}

// A missing name becomes an empty string, so a profile without a name and an entry left blank
// compare as equal and do not count as a change.
std::string trimmedName(const std::optional<std::string>& name) { return name ? trimmed(*name) : std::string(); }

}  // namespace

SolidProfileEditor* SolidProfileEditor::current() { return shown; }

SolidProfileEditor* SolidProfileEditor::show(Gtk::Widget& context) {
  if (shown) {
    shown->present();
    return shown;
  }
  auto* editor = new SolidProfileEditor(dynamic_cast<Gtk::Window*>(context.get_toplevel()));
  editor->_opener = context;
  editor->present();
  return editor;
}

SolidProfileEditor::SolidProfileEditor(Gtk::Window* parent) : Gtk::Dialog("Edit Profile", true) {
  shown = this;
  if (parent) set_transient_for(*parent);
  set_resizable(false);
  set_default_size(400, -1);
  const auto& notifier = solidProfileNotifier();
  _pending = notifier.hasAvatar() ? notifier.avatar() : std::nullopt;
  _privacy = notifier.privacy();

  _content.set_margin_top(24);
  // The buttons sit below the content, outside its message area: a
  // message never covers Save or Cancel.
  _content.set_margin_bottom(0);
  _content.set_margin_start(24);
  _content.set_margin_end(24);
  _content.set_size_request(352, -1);

  auto* title = Gtk::manage(new Gtk::Label("Edit Profile"));
  title->set_xalign(0);
  setWeight(*title, 600, 20);
  title->set_margin_bottom(24);
  _content.pack_start(*title, false, false);

  _picture.set_size_request(120, 120);
  _picture.set_halign(Gtk::ALIGN_CENTER);
  _picture.set_margin_bottom(12);
  _picture.signal_draw().connect([this](const Cairo::RefPtr<Cairo::Context>& cr) {
    SolidProfileAvatar::paint(cr, _picture, 120, _pendingPixbuf, false);
    return true;
  });
  _content.pack_start(_picture, false, false);

  auto* photoRow = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 8));
  photoRow->set_halign(Gtk::ALIGN_CENTER);
  photoRow->set_margin_bottom(20);
  _photo.set_relief(Gtk::RELIEF_NONE);
  _photo.add(*iconAndLabel("upload", 18, _photoLabel));
  _photo.signal_clicked().connect([this] { choosePicture(); });
  auto* removeLabel = Gtk::manage(new Gtk::Label("Remove"));
  _remove.set_relief(Gtk::RELIEF_NONE);
  _remove.add(*iconAndLabel("delete", 18, *removeLabel));
  _remove.get_accessible()->set_name("Remove");
  _remove.signal_clicked().connect([this] {
    _pending.reset();
    _removed = true;
    update();
  });
  for (auto* button : {&_photo, &_remove}) button->get_style_context()->add_class("destructive-action");
  photoRow->pack_start(_photo, false, false);
  photoRow->pack_start(_remove, false, false);
  _content.pack_start(*photoRow, false, false);

  auto* nameLabel = Gtk::manage(new Gtk::Label("Display Name"));
  nameLabel->set_xalign(0);
  nameLabel->set_mnemonic_widget(_name);
  _content.pack_start(*nameLabel, false, false);
  _name.set_text(notifier.displayName().value_or(""));
  _name.set_placeholder_text("Enter your display name");
  _name.set_icon_from_icon_name("contact-new-symbolic", Gtk::ENTRY_ICON_PRIMARY);
  _name.set_input_hints(Gtk::INPUT_HINT_UPPERCASE_WORDS);
  _name.get_accessible()->set_name("Display Name");
  _name.set_activates_default(true);
  _name.set_margin_bottom(16);
  _name.signal_changed().connect([this] { update(); });
  _content.pack_start(_name, false, false);

  // The privacy selector, while someone is logged in.
  auto* privacy = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0));
  privacy->set_margin_top(8);
  privacy->set_margin_bottom(8);
  privacy->set_margin_start(12);
  privacy->set_margin_end(12);
  auto* heading = Gtk::manage(new Gtk::Label("Profile visibility"));
  setWeight(*heading, 600);
  // The heading's icon follows the choice (see update()).
  auto* headingRow = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 6));
  _privacyIcon = Gtk::manage(new MaterialIcon(_privacy == SolidProfilePrivacy::public_ ? "public" : "lock", 18));
  headingRow->pack_start(*_privacyIcon, false, false);
  headingRow->pack_start(*heading, false, false);
  privacy->pack_start(*headingRow, false, false);
  auto* segments = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 0));
  segments->get_style_context()->add_class("linked");
  segments->set_margin_top(8);
  segments->set_margin_bottom(6);
  _public.join_group(_private);
  for (auto [button, text, icon] : {std::tuple{&_private, "Private", "lock"}, {&_public, "Public", "public"}}) {
    button->set_mode(false);
    auto* label = Gtk::manage(new Gtk::Label(text));
    button->add(*iconAndLabel(icon, 16, *label));
    button->get_accessible()->set_name(text);
    segments->pack_start(*button, true, true);
  }
  (_privacy == SolidProfilePrivacy::public_ ? _public : _private).set_active(true);
  _private.signal_toggled().connect([this] {
    _privacy = _private.get_active() ? SolidProfilePrivacy::private_ : SolidProfilePrivacy::public_;
    update();
  });
  privacy->pack_start(*segments, false, false);
  _privacyLine.set_xalign(0);
  _privacyLine.set_line_wrap(true);
  // A wrapping label asks for the width of its whole text: bounded, the
  // editor keeps its width whichever line the choice shows.
  _privacyLine.set_max_width_chars(40);
  privacy->pack_start(_privacyLine, false, false);
  _privacyBox.add(*privacy);
  _privacyBox.set_margin_bottom(24);
  _privacyBox.set_no_show_all(true);
  _content.pack_start(_privacyBox, false, false);

  _deviceLine.set_text(deviceOnlyLine);
  _deviceLine.get_style_context()->add_class("dim-label");
  _deviceLine.set_line_wrap(true);
  _deviceLine.set_max_width_chars(40);
  _deviceLine.set_justify(Gtk::JUSTIFY_CENTER);
  _deviceLine.set_margin_bottom(24);
  _deviceLine.set_no_show_all(true);
  _content.pack_start(_deviceLine, false, false);
  const bool loggedIn = SolidLoginStatusNotifier::instance().isLoggedIn();
  _privacyBox.set_visible(loggedIn);
  privacy->show_all();
  _deviceLine.set_visible(!loggedIn);

  auto* buttons = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 8));
  buttons->set_halign(Gtk::ALIGN_END);
  auto* saveBox = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 6));
  _spinner.set_size_request(18, 18);
  _spinner.set_no_show_all(true);
  saveBox->pack_start(_spinner, false, false);
  saveBox->pack_start(_saveLabel, false, false);
  _save.add(*saveBox);
  _save.get_accessible()->set_name("Save");
  _save.get_style_context()->add_class("suggested-action");
  _save.set_can_default(true);
  _cancel.signal_clicked().connect([this] { response(Gtk::RESPONSE_CANCEL); });
  _save.signal_clicked().connect([this] { save(); });
  buttons->pack_start(_cancel, false, false);
  buttons->pack_start(_save, false, false);
  buttons->set_margin_start(24);
  buttons->set_margin_end(24);
  buttons->set_margin_bottom(24);

  _root.add(_content);
  get_content_area()->pack_start(_root, true, true);
  get_content_area()->pack_start(*buttons, false, false);
  signal_response().connect([this](int) {
    if (_saving || _closing) return;
    // A second response before the deletion below has run (Cancel, then
    // Escape) must not delete the dialog twice.
    _closing = true;
    if (shown == this) shown = nullptr;
    hide();
    Glib::signal_idle().connect_once([this] { delete this; });
  });
  // Escape (the dialog's close) does nothing while saving.
  signal_delete_event().connect([this](GdkEventAny*) { return _saving; }, false);
  show_all();
  update();
  _name.grab_focus();
}

SolidProfileEditor::~SolidProfileEditor() {
  // By now a newer editor may have taken the pointer, so it is cleared only if it still names this
  // one.
  if (shown == this) shown = nullptr;
}

bool SolidProfileEditor::hasChanges() const {
  const auto& notifier = solidProfileNotifier();
  // Both sides are trimmed, so typing a space after "Ann" does not enable Save.
  if (trimmed(_name.get_text()) != trimmedName(notifier.displayName())) return true;
  if (_removed) return true;
  const auto current = notifier.hasAvatar() ? notifier.avatar() : std::nullopt;
  // Compares the encoded bytes, not the pixels. Two empty values are equal, so a profile without a
  // picture shows no change.
  if (_pending != current) return true;
  return SolidLoginStatusNotifier::instance().isLoggedIn() && _privacy != notifier.privacy();
}

bool SolidProfileEditor::saveNeedsKey() const {
  if (!SolidLoginStatusNotifier::instance().isLoggedIn()) return false;
  const auto& notifier = solidProfileNotifier();
  const bool privacyChanges = _privacy != notifier.privacy();
  if (privacyChanges) return true;
  if (_privacy != SolidProfilePrivacy::private_) return false;
  const auto current = notifier.hasAvatar() ? notifier.avatar() : std::nullopt;
  const bool writesPicture = !_removed && _pending && _pending != current;
  return writesPicture || trimmed(_name.get_text()) != trimmedName(notifier.displayName());
}

void SolidProfileEditor::update() {
  // Dropped first so that a picture that fails to decode does not leave the previous one on
  // screen. In that case _pending keeps its bytes and Remove stays available.
  _pendingPixbuf.reset();
  if (_pending) {
    try {
      _pendingPixbuf = decodeProfilePicture(*_pending);
    } catch (...) {
      debugLog("SolidProfileEditor", "the chosen picture cannot be shown");
    }
  }
  _picture.queue_draw();
  _photoLabel.set_text(_pending ? "Change Photo" : "Upload Photo");
  _photo.get_accessible()->set_name(_photoLabel.get_text());
  _remove.set_visible(_pending.has_value());
  _photo.set_sensitive(!_saving);
  _remove.set_sensitive(!_saving);
  _private.set_sensitive(!_saving);
  _public.set_sensitive(!_saving);
  _cancel.set_sensitive(!_saving);
  _name.set_sensitive(!_saving);
  _privacyLine.set_text(_privacy == SolidProfilePrivacy::public_ ? publicLine : privateLine);
  if (_privacyIcon) _privacyIcon->setName(_privacy == SolidProfilePrivacy::public_ ? "public" : "lock");
  // hasChanges() is evaluated on every call, so undoing an edit by hand disables Save again.
  _save.set_sensitive(!_saving && hasChanges());
  _spinner.set_visible(_saving);
  _saving ? _spinner.start() : _spinner.stop();
}

void SolidProfileEditor::showMessage(const std::string& text) {
  showSnackBar(_content, text, SnackBarTone::error);
}

void SolidProfileEditor::showNotice(const std::string& text) {
  showSnackBar(_content, text, SnackBarTone::inverse);
}

void SolidProfileEditor::choosePicture() {
  FileChoice choice;
  choice.title = "Choose a profile picture";
  choice.acceptLabel = "_Open";
  choice.filterName = "Images (png, jpg, jpeg)";
  choice.patterns = {"*.png", "*.jpg", "*.jpeg", "*.PNG", "*.JPG", "*.JPEG"};
  chooseFile(*this, choice, [this, alive = _lifetime.token()](std::string path) {
    if (!alive.expired() && !path.empty()) takePictureFile(path);
  });
}

void SolidProfileEditor::takePictureFile(const std::string& path) {
  std::error_code error;
  // The overload with an error code does not throw. A file whose size cannot be read is only
  // logged, and the pending picture stays as it was.
  const auto size = std::filesystem::file_size(path, error);
  if (error) {
    debugLog("SolidProfileEditor", "cannot read " + path + ": " + error.message());
    return;
  }
  // The size is checked before reading, so a huge file is never loaded.
  if (size > maxPictureBytes) return showMessage(tooLargeMessage);
  std::string bytes;
  try {
    bytes = Glib::file_get_contents(path);
  } catch (const Glib::Error& e) {
    debugLog("SolidProfileEditor", "cannot read " + path + ": " + std::string(e.what()));
    return;
  }
  // The file may have grown between the size query and the read, so the bytes actually loaded are
  // checked too. The limit itself is allowed: 2097152 bytes pass and 2097153 are refused.
  if (bytes.size() > maxPictureBytes) return showMessage(tooLargeMessage);
  SolidProfileCropDialog::show(*this, bytes, [this, alive = _lifetime.token()](std::optional<std::string> png) {
    // The token is tested before any member is touched, since the editor may be gone when the crop
    // dialog answers. An empty result leaves the pending picture and _removed alone.
    if (alive.expired() || !png) return;
    setPendingPicture(std::move(*png));
  });
}

void SolidProfileEditor::setPendingPicture(std::string png) {
  _pending = std::move(png);
  // A new picture cancels an earlier removal; otherwise saveStep() would delete the avatar instead
  // of saving this one.
  _removed = false;
  update();
}

void SolidProfileEditor::save() {
  if (_saving || !hasChanges()) return;
  _saving = true;
  update();
  if (!saveNeedsKey()) return saveStep(0);
  // Without the key in memory (its card was cancelled at the login) the
  // card asks for it over the editor; the save goes on once it is given.
  getKeyFromUserIfRequired(_content, nullptr, [this, alive = _lifetime.token()](bool held) {
    if (alive.expired()) return;
    if (held) return saveStep(0);
    _saving = false;
    update();
    showNotice(keyNeededMessage);
  });
}

// Step 0 stores the privacy, 1 the picture, 2 the name, and anything higher finishes. A step with
// nothing to store goes straight to the next. If only the name changed, 0 and 1 fall through, 2
// calls saveDisplayName(), and its callback runs saveStep(3), which ends in finishSave(nullptr).
void SolidProfileEditor::saveStep(int step) {
  auto& service = SolidProfileService::instance();
  const auto& notifier = solidProfileNotifier();
  // Continues the chain after a service call. It holds the step by value and checks the token
  // first, because the dialog may no longer exist when the service answers. An error ends the
  // chain, so later steps are not tried.
  auto next = [this, step, alive = _lifetime.token()](std::exception_ptr error) {
    if (alive.expired()) return;
    if (error) return finishSave(error);
    saveStep(step + 1);
  };
  switch (step) {
    case 0:
      if (SolidLoginStatusNotifier::instance().isLoggedIn() && _privacy != notifier.privacy())
        return service.setPrivacy(_privacy, next);
      return saveStep(1);
    case 1: {
      const auto current = notifier.hasAvatar() ? notifier.avatar() : std::nullopt;
      // The removal is tested before the pending picture, as _pending is empty in that case and
      // the next test would pass over it.
      if (_removed) return service.deleteAvatar(next);
      if (_pending && _pending != current) return service.saveAvatar(*_pending, next);
      return saveStep(2);
    }
    case 2: {
      const std::string name = trimmed(_name.get_text());
      // A cleared entry differs from a stored name and is saved as an empty string.
      if (name != trimmedName(notifier.displayName())) return service.saveDisplayName(name, next);
      return saveStep(3);
    }
    default:
      finishSave(nullptr);
  }
}

void SolidProfileEditor::finishSave(std::exception_ptr error) {
  _saving = false;
  if (error) {
    const std::string text = describeError(error);
    debugLog("SolidProfileEditor", "Profile save error: " + text);
    update();
    return showMessage("Failed to save profile: " + text);
  }
  // The editor closes: the window below says that the change was kept.
  showSnackBar(_opener, savedMessage, SnackBarTone::inverse, std::chrono::seconds(4));
  response(Gtk::RESPONSE_OK);
}

}  // namespace nightdial
