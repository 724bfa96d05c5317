#pragma once

#include <gtkmm.h>

#include <cstddef>
#include <optional>
#include <string>

#include "frame/services/profile/solid_profile_notifier.h"
#include "frame/base/widget_context.h"
#include "platform/async.h"
#include "platform/notifier.h"

namespace nightdial {

class MaterialIcon;
class SolidProfileAvatar;

/// Edits the profile: the picture (chosen from a PNG or JPEG file and
/// cropped, or removed), the display name and, while logged in, whether
/// the profile is private or public in the Pod. Save stores what changed
/// through the profile service and closes; a failure is shown and the
/// dialog stays. Modal over the window of `context`.
class SolidProfileEditor : public Gtk::Dialog {
 public:
  static constexpr std::size_t maxPictureBytes = 2097152;
  static constexpr const char* deviceOnlyLine = "Saved on this device. Log in to keep a profile on your Pod.";
  static constexpr const char* privateLine = "Encrypted on your Pod; only you can read it.";
  static constexpr const char* publicLine = "Stored as plaintext linked data; readable by anyone with the URL.";
  static constexpr const char* tooLargeMessage = "Image must be smaller than 2 MB";
  /// Shown in the window below once a save went through.
  static constexpr const char* savedMessage = "Profile saved.";
  /// Shown when the security key a save needs was not given.
  static constexpr const char* keyNeededMessage =
      "Profile not saved: a private profile is encrypted with your security key, which was not given.";

  static SolidProfileEditor* show(Gtk::Widget& context);
  /// The editor shown now, if any.
  static SolidProfileEditor* current();

  Gtk::Entry& nameEntry() { return _name; }
  Gtk::Button& photoButton() { return _photo; }
  Gtk::Button& removeButton() { return _remove; }
  Gtk::Button& saveButton() { return _save; }
  Gtk::Button& cancelButton() { return _cancel; }
  Gtk::RadioButton& privateChoice() { return _private; }
  Gtk::RadioButton& publicChoice() { return _public; }
  /// Whether the privacy selector is shown (someone is logged in).
  bool showsPrivacy() const { return _privacyBox.get_visible(); }
  Gtk::Label& privacyLine() { return _privacyLine; }
  /// The icon beside the privacy heading: "lock" or "public", as chosen.
  const MaterialIcon* privacyIcon() const { return _privacyIcon; }
  const std::optional<std::string>& pendingPicture() const { return _pending; }
  bool saving() const { return _saving; }

  /// Whether anything differs from the profile shown.
  bool hasChanges() const;
  /// Whether saving the changes needs the security key: something is
  /// written to the Pod encrypted, or an encrypted profile is made public
  /// (its documents are read to publish them).
  bool saveNeedsKey() const;
  /// Takes a chosen file's bytes: too large gives the message, else the
  /// crop dialog opens.
  void takePictureFile(const std::string& path);
  /// Sets the pending picture as the crop dialog's result does.
  void setPendingPicture(std::string png);
  void save();

  ~SolidProfileEditor() override;

 private:
  explicit SolidProfileEditor(Gtk::Window* parent);
  void update();
  void choosePicture();
  void showMessage(const std::string& text);
  void showNotice(const std::string& text);
  void saveStep(int step);
  void finishSave(std::exception_ptr error);

  Gtk::Overlay _root;
  Gtk::Box _content{Gtk::ORIENTATION_VERTICAL, 0};
  Gtk::DrawingArea _picture;
  Gtk::Button _photo;
  Gtk::Label _photoLabel;
  Gtk::Button _remove;
  Gtk::Entry _name;
  Gtk::Frame _privacyBox;
  Gtk::RadioButton _private;
  Gtk::RadioButton _public;
  Gtk::Label _privacyLine;
  Gtk::Label _deviceLine;
  Gtk::Button _cancel{"Cancel"};
  Gtk::Button _save;
  Gtk::Spinner _spinner;
  Gtk::Label _saveLabel{"Save"};

  std::optional<std::string> _pending;
  Glib::RefPtr<Gdk::Pixbuf> _pendingPixbuf;
  bool _removed = false;
  bool _saving = false;
  bool _closing = false;
  MaterialIcon* _privacyIcon = nullptr;
  SolidProfilePrivacy _privacy;
  WidgetContext _opener;
  Lifetime _lifetime;
};

}  // namespace nightdial
