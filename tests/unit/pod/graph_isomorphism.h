#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "pod/rdf/rdf_term.h"

namespace nightdial::testing {

/// A blank-node mapping (label in `a` → label in `b`) under which the two
/// graphs are equal as sets of triples, or nothing when the graphs are not
/// isomorphic. Colour refinement narrows the candidates; a backtracking
/// search settles what it cannot tell apart. Meant for test-sized graphs.
std::optional<std::map<std::string, std::string>> findIsomorphism(const std::vector<RdfTriple>& a,
                                                                   const std::vector<RdfTriple>& b);

}  // namespace nightdial::testing
