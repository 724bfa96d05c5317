#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Gtk {
class Window;
}

namespace nightdial {

/// One key the dialog asks for: its name in the answer and its label.
struct BackupKeyRequest {
  std::string name;
  std::string label;
};

/// The keys typed, by name; wiped when the map's holder lets it go.
using BackupKeys = std::map<std::string, std::string>;

/// Asks for security keys in a modal dialog titled `title` over `parent`:
/// the explanation, then one hidden-text field per key (the first takes
/// the focus, Enter moves to the next and continues from the last).
/// "Cancel" answers nothing; "Continue" checks that no field is empty
/// ("Please enter " + label + ".") and answers the texts.
void askForBackupKeys(Gtk::Window* parent, const std::string& title, const std::string& explanation,
                      const std::vector<BackupKeyRequest>& keys,
                      std::function<void(std::optional<BackupKeys>)> done);

/// Overwrites the texts' bytes, then empties the map.
void wipeBackupKeys(BackupKeys& keys);

}  // namespace nightdial
