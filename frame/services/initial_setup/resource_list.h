#pragma once

#include <string>
#include <vector>

namespace nightdial {

/// What the wizard lists as the resources it will create: the folder they
/// all sit in and the entries inside it, relative to that folder.
struct ResourceList {
  /// Ends with "/"; empty when nothing is missing.
  std::string base;
  /// Sorted alphabetically, without repeats; folders end with "/".
  std::vector<std::string> names;
};

/// The list for the missing folder and file URLs. The base is the shortest
/// URL when it is a folder (ends with "/"), else that URL without its last
/// two path segments. Every URL under the base and longer than it gives the
/// text after the base.
ResourceList buildResourceList(const std::vector<std::string>& folders, const std::vector<std::string>& files);

}  // namespace nightdial
