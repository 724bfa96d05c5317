/*
 * Supplies the texts and addresses that Home puts into its About dialog and app bar, each looked
 * up by setting name with a built-in value passed alongside. Nothing is cached here, so each call
 * asks the settings again.
 */
#include "app/constants/app_settings.h"

#include "platform/settings.h"

namespace nightdial::appSettings {

std::string changelogUrl() {
  return settings::value("NIGHTDIAL_CHANGELOG_URL", "https://github.com/fenwright/nightdial/blob/main/CHANGELOG.md");
}

std::string sourceCodeUrl() { return settings::value("NIGHTDIAL_SOURCE_URL", "https://github.com/fenwright/nightdial"); }

std::string authorUrl() { return settings::value("NIGHTDIAL_AUTHOR_URL", "https://fenwright.com"); }

std::string legalese() { return settings::value("NIGHTDIAL_LEGALESE", "Copyright © 2026 Fenwright"); }

std::string creditText() {
  // The literals join into one string; the space ending the first keeps "hands," and "nothing"
  // apart.
  return settings::value("NIGHTDIAL_CREDIT_TEXT",
                         "The clock face follows the classic analog desk clock: sixty ticks, three hands, "
                         "nothing else.");
}

}  // namespace nightdial::appSettings
