// Feeds arbitrary bytes to the three Turtle readers. turtleToTripleMap must
// never fail; the other two may only refuse with TurtleParseError. Anything
// else (a crash, a sanitizer report, another exception) is a fault.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "pod/rdf/turtle_parser.h"
#include "pod/rdf/turtle_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  (void)nightdial::turtleToTripleMap(text);
  (void)nightdial::turtleToTripleMap(text, "http://localhost:3000/alice/nightdial/data/");
  try {
    (void)nightdial::parseTTLMap(text);
  } catch (const nightdial::TurtleParseError&) {
  }
  try {
    (void)nightdial::getEncFileContent(text);
  } catch (const nightdial::TurtleParseError&) {
  }
  return 0;
}
