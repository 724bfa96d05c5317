#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace nightdial {

/// The subject of the profile documents when no WebID is known.
inline constexpr const char* profileFallbackSubject = "#me";

/// display-name.ttl: the WebID (or "#me") with FOAF name and vCard fn, both
/// the name as a plain literal; only the vcard prefix is bound.
std::string displayNameTurtle(const std::string& webId, const std::string& name);

/// avatar.ttl: the WebID (or "#me") with vCard hasPhoto pointing at the
/// IRI "data:image/png;base64," + the standard Base64 of `png`.
std::string avatarTurtle(const std::string& webId, std::string_view png);

/// The display name in a profile document: for FOAF name, then vCard fn,
/// the first subject (in document order) whose first value is a literal
/// that is not blank; the name comes back untrimmed. None when there is
/// no such value. Throws TurtleParseError when the text is not Turtle.
std::optional<std::string> extractDisplayName(std::string_view turtle);

/// The picture in an avatar document: the first subject whose vCard
/// hasPhoto value is not empty gives the address; a "data:" address with
/// ";base64," is decoded. None when there is no such value or the address
/// is not a Base64 data address. Throws TurtleParseError when the text is
/// not Turtle, and the CryptoError of a Base64 text that does not decode.
std::optional<std::string> extractAvatarBytes(std::string_view turtle);

}  // namespace nightdial
