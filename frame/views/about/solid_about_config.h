#pragma once

#include <string>

namespace nightdial {

/// What the About button and dialog show.
struct SolidAboutConfig {
  /// The application's name, possibly on two lines.
  std::string applicationName;
  /// A resource or file path of the icon shown in the dialog.
  std::string applicationIcon;
  double applicationIconSize = 64;
  std::string applicationLegalese;
  /// Markdown.
  std::string text;
};

}  // namespace nightdial
