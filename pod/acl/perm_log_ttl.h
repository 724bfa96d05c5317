#pragma once

#include <string>

namespace nightdial {

/// The Turtle of a new, empty permissions log at `fileUrl`: the title
/// "Permissions Log" and the type FOAF PersonalProfileDocument, with the
/// one prefix binding `terms`.
std::string genPermLogTTLStr(const std::string& fileUrl);

}  // namespace nightdial
