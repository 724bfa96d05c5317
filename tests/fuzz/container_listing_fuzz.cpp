// Reads arbitrary bytes as a container's Turtle listing. The only allowed
// refusal is AccessFailedException; every member the reader keeps must be a
// direct child's name: not empty, no "/", no query or fragment.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "pod/base/pod_exceptions.h"
#include "pod/http/rest_container_listing.h"

namespace {

void checkName(const std::string& name) {
  if (name.empty() || name.find_first_of("/?#") != std::string::npos) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    const auto listing = nightdial::parseContainerListing(text, "http://localhost:3000/alice/nightdial/data/",
                                                          std::string("text/turtle"));
    for (const auto& name : listing.files) checkName(name);
    for (const auto& name : listing.subDirs) checkName(name);
  } catch (const nightdial::AccessFailedException&) {
  }
  return 0;
}
