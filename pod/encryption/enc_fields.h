#pragma once

#include <optional>
#include <string>

namespace nightdial {

/// The encryption fields of a document: the subject they were found under,
/// its "iv" and "encData", and "inheritKeyFrom" when it names a folder.
struct EncFields {
  std::string subject;
  std::string iv;
  std::string encData;
  std::optional<std::string> inheritKeyFrom;
};

/// Looks for "iv" and "encData" (solidTerms) in the Turtle `text` of the
/// document at `url`: under the subject equal to `url` first, then under
/// any other subject in document order (logged, since documents of this
/// app always use their own URL). Nothing when neither has both, or when
/// the text is not Turtle (logged).
std::optional<EncFields> extractEncFields(const std::string& text, const std::string& url);

}  // namespace nightdial
