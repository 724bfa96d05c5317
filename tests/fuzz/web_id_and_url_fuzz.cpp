// The address parsers on arbitrary text: Url (parse, resolve, the path
// encoders), WebIdParts, the Pod path helpers, the host:port splitter, the
// issuer named in a WebID profile and the query/form codec.
// Besides not crashing, each must keep its own promises: a URL's normal form
// parses back to itself, encoding a segment twice changes nothing and leaves
// only unreserved characters and escapes, a split port lies in 1..65535, and
// the Pod helpers refuse only with PodPathError, decoded form fields
// encode and decode back to themselves, and on short ASCII texts that are
// no JSON the issuer is the one the pattern `solid:oidcIssuer\s+<([^>]+)>`
// (any case) finds, read by std::regex.
#include <fuzzer/FuzzedDataProvider.h>

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string>

#include <nlohmann/json.hpp>

#include "auth/oidc/form_encoding.h"
#include "auth/session/host_and_port.h"
#include "auth/web_id_utils.h"
#include "frame/services/login/web_id_parts.h"
#include "platform/url.h"
#include "pod/base/paths.h"

namespace {

using namespace nightdial;

[[noreturn]] void fault(const char* what, const std::string& text) {
  std::fprintf(stderr, "%s: [%s]\n", what, text.c_str());
  std::abort();
}

void checkUrl(const Url& url) {
  const auto again = Url::parse(url.text());
  if (!again) fault("a URL's normal form does not parse", url.text());
  if (again->text() != url.text()) fault("a URL's normal form is not stable", url.text() + "] -> [" + again->text());
  if (url.path().empty() || url.path()[0] != '/') fault("a URL's path does not begin with /", url.text());
  (void)url.origin();
  (void)url.pathSegments();
  (void)url.withoutQueryAndFragment();
}

bool isHex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

void checkEncodedSegment(const std::string& segment) {
  const std::string once = encodePathSegment(segment);
  if (encodePathSegment(once) != once) fault("encoding a segment twice changed it", segment);
  for (std::size_t i = 0; i < once.size(); ++i) {
    const char c = once[i];
    if (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.' || c == '_' || c == '~') continue;
    if (c == '%' && i + 2 < once.size() + 0 && isHex(once[i + 1]) && isHex(once[i + 2])) {
      i += 2;
      continue;
    }
    fault("an encoded segment holds a reserved byte", once);
  }
}

// std::regex recurses once per character it takes, so only short texts
// are compared; outside ASCII the two may disagree on case and space.
void checkIssuerAgainstPattern(const std::string& text, const std::string& issuer) {
  if (text.size() > 256 || nlohmann::json::accept(text)) return;
  for (const char c : text)
    if (static_cast<unsigned char>(c) >= 0x80 || c == '\0') return;
  static const std::regex pattern(R"(solid:oidcIssuer\s+<([^>]+)>)", std::regex::icase);
  std::smatch match;
  const std::string expected = std::regex_search(text, match, pattern) ? match[1].str() : "";
  if (issuer != expected) fault("the issuer differs from the pattern's", text + "] -> [" + issuer + "] vs [" + expected);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const std::string first = input.ConsumeRandomLengthString(512);
  const std::string second = input.ConsumeRemainingBytesAsString();

  const auto url = Url::parse(first);
  if (url) {
    checkUrl(*url);
    if (const auto resolved = url->resolve(second)) checkUrl(*resolved);
  }
  checkEncodedSegment(first);
  (void)encodePath(second);
  (void)percentDecode(first);

  if (const auto parts = WebIdParts::tryParse(first)) {
    (void)parts->hostWithUsername();
    (void)parts->serverUri();
    (void)parts->profileCardUrl();
  }
  (void)formatWebIdForDisplay(first);

  try {
    (void)generateWebIdFromResourceUrl(first);
  } catch (const PodPathError&) {
  }
  try {
    (void)extractResourcePathFromUrl(first, second.size() % 2 == 0);
  } catch (const PodPathError&) {
  }
  try {
    (void)getFileUrl(second, first);
  } catch (const PodPathError&) {
  }

  if (const auto split = splitHostAndPort(first, 443)) {
    if (split->port < 1 || split->port > 65535) fault("a split port is out of range", first);
    if (split->host.empty()) fault("a split host is empty", first);
  }

  const std::string issuer = WebIdUtils::issuerInProfile(second);
  checkIssuerAgainstPattern(second, issuer);
  const FormFields fields = formDecode(second);
  if (formDecode(formEncode(fields)) != fields) fault("form fields do not survive encoding", second);
  (void)appendQuery(first, fields);
  return 0;
}
