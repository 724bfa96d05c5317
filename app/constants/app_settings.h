#pragma once

#include <string>

namespace nightdial::appSettings {

/// The app's published addresses and texts. Each is a setting with an
/// environment override; nothing here is contacted unless the user opens it.
std::string changelogUrl();   // NIGHTDIAL_CHANGELOG_URL
std::string sourceCodeUrl();  // NIGHTDIAL_SOURCE_URL
std::string authorUrl();      // NIGHTDIAL_AUTHOR_URL
std::string legalese();       // NIGHTDIAL_LEGALESE
std::string creditText();     // NIGHTDIAL_CREDIT_TEXT

}  // namespace nightdial::appSettings
