#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace nightdial {

using FormFields = std::vector<std::pair<std::string, std::string>>;

/// Percent-encodes a text for a query or a form body: the unreserved
/// characters (letters, digits, "-", ".", "_", "~") stay, every other byte
/// becomes "%" and two upper-case hexadecimal digits (a space is "%20").
std::string formEscape(std::string_view text);

/// "name=value&name=value", each part escaped as above.
std::string formEncode(const FormFields& fields);

/// The URL with the fields added to its query ("?" or "&" as needed),
/// before any fragment.
std::string appendQuery(const std::string& url, const FormFields& fields);

/// The fields of a query or form text ("a=1&b=x%20y"); "+" reads as a
/// space, as in HTML forms.
FormFields formDecode(std::string_view text);

}  // namespace nightdial
