#pragma once

#include <functional>
#include <string>
#include <vector>

namespace Gtk {
class Window;
}

namespace nightdial {

/// What a file dialog asks for.
struct FileChoice {
  bool save = false;
  std::string title;
  std::string acceptLabel;
  /// The filter's name and its patterns ("*.png"); none: every file.
  std::string filterName;
  std::vector<std::string> patterns;
  /// The name a save dialog suggests.
  std::string suggestedName;
};

/// Asks for a file in the platform's dialog (the desktop portal's where one
/// is used): modal and transient for `parent`, so that it takes input over
/// a modal dialog, and opening in the folder last chosen in this run (else
/// the user's documents folder, else the home folder). `done` gets the path,
/// or an empty string when the user cancelled.
void chooseFile(Gtk::Window& parent, const FileChoice& choice, std::function<void(std::string)> done);

/// The folder a file dialog opens in.
std::string fileChooserStartFolder();

}  // namespace nightdial
